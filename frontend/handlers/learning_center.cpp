// The learning centre (6) and its data pages: the weapon data page (8) with its three views
// of the 34 subjects, the weapon list (34) that picks a subject, and the aircraft list (35)
// that picks a type for the air-to-air training page. Choices pass between them as menu
// events: type 6 carries a subject and its view, type 1 an aircraft type and the caller's
// group.
#include <initializer_list>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "frontend/handlers/element_states.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

constexpr int32_t kSubjects = 34;
constexpr int32_t kSubjectEvent = 6, kAircraftEvent = 1;
constexpr int32_t kWindowSwitchDelayMs = 1000;
constexpr int32_t kPressedFrame = 2;
// The views by number: 0 the photograph, 1 the specifications, 2 the chart.
constexpr const char* kViews[3] = {"weapon pics", "weapon info", "plane chart"};
constexpr const char* kViewLites[3] = {"photo lite", "specs lite", "chart lite"};

bool NamedAnyOf(const HotSpotHit* hit, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (HitNamed(hit, name)) return true;
    return false;
}

int32_t ViewOfLite(const HotSpotHit* hit) {
    for (int32_t v = 0; v < 3; ++v)
        if (HitNamed(hit, kViewLites[v])) return v;
    return -1;
}

int32_t& DataItem() { return Menu().weaponDataItem; }

// One view shown at the subject, the other two hidden.
void ShowView(CMenuPage* page, int32_t view) {
    for (int32_t v = 0; v < 3; ++v) SetElementVisible(page, kViews[v], v == view);
    ShowElementFrame(page, kViews[view], DataItem());
}

void RemoveEvents(int32_t type) {
    for (int32_t slot = FindMenuEvent(type); slot >= 0; slot = FindMenuEvent(type)) RemoveMenuEvent(slot);
}

void EnterWeaponData(CMenuPage* page) {
    const int32_t slot = FindMenuEvent(kSubjectEvent);
    if (slot < 0) {
        ShowElementFrame(page, kViews[0], DataItem());
        return;
    }
    // The list sends its hot-spot index, one past the subject; the subject is held to the 34
    // there are, whatever the event holds.
    DataItem() = ((GetMenuEventValueA(slot) - 1) % kSubjects + kSubjects) % kSubjects;
    const int32_t view = GetMenuEventValueB(slot);
    ShowView(page, view == 0 || view == 1 ? view : 2);
    RemoveMenuEvent(slot);
}

// Every view takes the new subject, so a view shown later (or two shown at once after the
// list was left) never shows the last one.
void StepSubject(CMenuPage* page, int32_t step) {
    PlayMenuSound(kSoundMenuButton);
    DataItem() = ((DataItem() + step) % kSubjects + kSubjects) % kSubjects;
    for (const char* view : kViews) {
        const int32_t e = PageElement(page, view);
        if (e < 0) continue;
        page->currentFrame[e] = DataItem();
        page->dirty[e] = 1;
    }
}

void ClickWeaponData(CMenuPage* page, const HotSpotHit* hit) {
    if (FollowNavigationStrip(page, hit)) return;
    if (HitNamed(hit, "learn ctr btn")) {
        PlayMenuSound(kSoundMenuClick);
        SwitchKeepingBack(page, hit->target);
    } else if (const int32_t view = ViewOfLite(hit); view >= 0) {
        if (IsElementShown(page, kViews[view])) return;
        PlayMenuSound(kSoundMenuClick);
        ShowView(page, view);
    } else if (HitNamed(hit, "lt arrow btn")) {
        StepSubject(page, -1);
    } else if (HitNamed(hit, "rt arrow btn")) {
        StepSubject(page, 1);
    } else if (HitNamed(hit, "AC list")) {
        PlayMenuSound(kSoundMenuClick);
        for (int32_t v = 0; v < 3; ++v)
            if (IsElementShown(page, kViews[v])) AddMenuEvent(kSubjectEvent, "", DataItem(), v);
        SwitchToPage(page, hit->target);
    }
}

// The list pages light "btn N" for the hot-spot N places after their first subject.
void HoverList(CMenuPage* page, const HotSpotHit* hit) {
    if (HitNamed(hit, "exit lite")) {
        MarkElement(page, "exit lite", 1);
        return;
    }
    const int32_t n = hit->index - FindHotSpot(page, "vorur odod");
    MarkElement(page, ("btn " + std::to_string(n)).c_str(), 1);
}

}  // namespace

int sel_LearningCenter(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    if (!hit) return 1;
    const bool window = NamedAnyOf(hit, {"weapon win", "train win"});
    if (message == kMenuHover && (window || OnNavigationStrip(hit))) MarkElement(page, hit->name, 1);
    if (message != kMenuClick) return 1;
    if (NamedAnyOf(hit, {"config", "main"})) {
        PlayMenuSound(kSoundMenuClick);
        SwitchToPage(page, hit->target);
    } else if (HitNamed(hit, "prev")) {
        PlayMenuSound(kSoundMenuClick);
        SwitchBack(page);
    } else if (HitNamed(hit, "exit")) {
        PlayMenuSound(kSoundMenuClick);
        RequestAppQuit();
    } else if (window) {
        PlayMenuSound(kSoundMenuButton);
        MarkElement(page, hit->name, kPressedFrame);
        page->switchDelay = kWindowSwitchDelayMs;
        SwitchToPage(page, hit->target);
    }
    return 1;
}

int sel_WeaponData(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    if (message == kMenuDraw) EnterWeaponData(page);
    if (!hit) return 1;
    if (message == kMenuHover) {
        if (NamedAnyOf(hit,
                       {"config", "prev", "main", "exit", "lt arrow btn", "rt arrow btn", "learn ctr btn", "AC list"}))
            MarkElement(page, hit->name, 1);
        if (const int32_t view = ViewOfLite(hit); view >= 0 && !IsElementShown(page, kViews[view]))
            MarkElement(page, hit->name, 1);
    }
    if (message == kMenuClick) ClickWeaponData(page, hit);
    return 1;
}

int sel_WeaponList(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    if (!hit) return 1;
    if (message == kMenuHover) HoverList(page, hit);
    if (message != kMenuClick) return 1;
    PlayMenuSound(kSoundMenuClick);
    // Page 8 may have queued one event per shown view; only one answer may go back, or page 8
    // would read a leftover as the choice.
    const int32_t slot = FindMenuEvent(kSubjectEvent);
    const int32_t view = slot >= 0 ? GetMenuEventValueB(slot) : 0;
    RemoveEvents(kSubjectEvent);
    if (!HitNamed(hit, "exit lite")) AddMenuEvent(kSubjectEvent, "", hit->index, view);
    SwitchBack(page);
    return 1;
}

int sel_ACList(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    if (!hit) return 1;
    if (message == kMenuHover) HoverList(page, hit);
    if (message != kMenuClick) return 1;
    PlayMenuSound(kSoundMenuClick);
    const int32_t slot = FindMenuEvent(kAircraftEvent);
    const int32_t group = slot >= 0 ? GetMenuEventValueA(slot) : 0;
    if (slot >= 0) RemoveMenuEvent(slot);
    if (!HitNamed(hit, "exit lite"))
        AddMenuEvent(kAircraftEvent, "", AircraftIdForFrame(page->pageId, hit->index), group);
    SwitchBack(page);
    return 1;
}
