// The air-to-air training set-up page (22): three enemy groups, each an aircraft type and a
// level, kept in the world's twelve opponent slots (four per group).
#include <cstdio>
#include <cstring>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "frontend/handlers/element_states.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/handlers/training_setup_navigation.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

// The page edits the world's opponent slots through its own controls: what an element shows is
// turned into an aircraft id or a level and written to all four slots of its group. On entry the
// slots set the controls, except for a group whose aircraft was just picked in the list, where the
// menu event sets both. Each later click writes its change at once. StoreGroups, which is handed
// to the shared navigation, can write all groups again from what the page shows.
constexpr const char* kGroups[3] = {"grp A", "grp B", "grp C"};
constexpr int32_t kSlotsPerGroup = 4, kLevels = 4, kAircraftFrames = 20;
constexpr int32_t kListEvent = 1;
constexpr int32_t kNoLevelLit = 1;  // the level word stored for a group with no lit button

// Group 1 with "AC" gives "grp B AC". Callers pass the text of the temporary on within the same
// expression, since it is gone afterwards.
std::string Control(int32_t g, const char* part) { return std::string(kGroups[g]) + " " + part; }

// The group (0 to 2) whose control the name is, with the control's part after the group's
// name; -1 for another name.
int32_t GroupOf(const char* name, const char** part) {
    for (int32_t g = 0; g < 3; ++g) {
        const size_t n = std::strlen(kGroups[g]);
        // The blank after the group's name is part of the test, so a longer word that only begins
        // like a group is refused. The part points into the name given and lives no longer than
        // it.
        if (std::strncmp(name, kGroups[g], n) == 0 && name[n] == ' ') {
            *part = name + n + 1;
            return g;
        }
    }
    return -1;
}

int32_t GroupIndex(const char* group) {
    for (int32_t g = 0; g < 3; ++g)
        if (std::strcmp(group, kGroups[g]) == 0) return g;
    return -1;
}

// Button n of 1 to 4 for "lev 1" to "lev 4", else 0.
int32_t LevelButton(const char* part) {
    int32_t n = 0;
    char extra = 0;
    // The extra character must fail to match: "lev 3" fills one value and gives 3, "lev 3x" fills
    // two and gives 0, and "lev 5" is out of range.
    return std::sscanf(part, "lev %d%c", &n, &extra) == 1 && n >= 1 && n <= kLevels ? n : 0;
}

std::string LevelName(int32_t g, int32_t n) { return Control(g, ("lev " + std::to_string(n)).c_str()); }

// A lit level button is shown at frame 1 and takes no clicks; the others are hidden and live.
void LightLevel(CMenuPage* page, int32_t g, int32_t lit) {
    for (int32_t n = 1; n <= kLevels; ++n) {
        const std::string name = LevelName(g, n);
        const int32_t e = PageElement(page, name.c_str());
        if (e < 0) continue;
        page->dirty[e] = 1;
        page->visible[e] = n == lit;
        page->enabled[e] = n != lit;
        if (n == lit) page->currentFrame[e] = 1;
    }
}

// The level word of the group's lit button; a hovered button is shown but still live.
int32_t LitLevel(const CMenuPage* page, int32_t g) {
    // Both flags are needed: a hovered button is visible but enabled, and only the lit one is
    // visible and disabled. Buttons count from 1 and level words from 0, so "lev 3" gives 2.
    for (int32_t n = 1; n <= kLevels; ++n) {
        const int32_t e = PageElement(page, LevelName(g, n).c_str());
        if (e >= 0 && page->visible[e] && !page->enabled[e]) return n - 1;
    }
    return kNoLevelLit;
}

int32_t AircraftFrame(const CMenuPage* page, int32_t g) { return ElementFrame(page, Control(g, "AC").c_str()); }

// Reads the page, not the slots, so it is correct only after Enter has set the controls. A group
// without a lit button is stored with level word 1.
void StoreGroups(CMenuPage* page, CGameWorld* world) {
    for (int32_t g = 0; g < 3; ++g) {
        SetAir2AirGroupType(page, world, AircraftFrame(page, g), kGroups[g]);
        SetAir2AirGroupLevel(page, world, LitLevel(page, g), kGroups[g]);
    }
}

// The reply from the list holds the aircraft id first and the group, counted from 1, second. Group
// 0 matches none, so without a reply every group is taken from its slots.
void Enter(CMenuPage* page, CGameWorld* world) {
    int32_t listType = 0, listGroup = 0;
    if (const int32_t slot = FindMenuEvent(kListEvent); slot >= 0) {
        listType = GetMenuEventValueA(slot);
        listGroup = GetMenuEventValueB(slot);
        RemoveMenuEvent(slot);
    }
    const TrainingA2A& slots = world->trainingA2A;
    for (int32_t g = 0; g < 3; ++g) {
        int32_t frame = 0;
        if (listGroup == g + 1) {
            frame = FrameForAircraftId(page->pageId, listType);
            SetAir2AirGroupType(page, world, frame, kGroups[g]);
        } else {
            // A group's four slots are written alike, so the first one stands for all; group 1
            // begins at slot 4.
            frame = FrameForAircraftId(page->pageId, int32_t(slots.types[kSlotsPerGroup * g]));
        }
        MarkElement(page, Control(g, "AC").c_str(), frame);
        const uint32_t level = slots.levels[kSlotsPerGroup * g];
        // Level word 2 lights button 3. The comparison is unsigned, so a word above 3 lights no
        // button.
        LightLevel(page, g, level < uint32_t(kLevels) ? int32_t(level) + 1 : 0);
    }
}

void StepAircraft(CMenuPage* page, CGameWorld* world, int32_t g, const char* arrow, int32_t step) {
    PlayMenuSound(kSoundMenuButton);
    const std::string name = Control(g, arrow);
    // A hidden arrow still sounds but does not step.
    if (!IsElementShown(page, name.c_str())) return;
    PlayPress(page, (name + " action").c_str());
    // The remainder of a negative number is negative, so 20 is added before the second one: back
    // from frame 0 leads to 19, and on from 19 to 0.
    const int32_t frame = ((AircraftFrame(page, g) + step) % kAircraftFrames + kAircraftFrames) % kAircraftFrames;
    MarkElement(page, Control(g, "AC").c_str(), frame);
    SetAir2AirGroupType(page, world, frame, kGroups[g]);
}

void ClickGroup(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world, int32_t g, const char* part) {
    if (std::strcmp(part, "AC list") == 0) {
        PlayMenuSound(kSoundMenuButton);
        // The request carries the group in its first value and 0 in its second, where a reply has
        // the group. If it is still there when the page is entered again, it changes no group.
        AddMenuEvent(kListEvent, kGroups[g], g + 1, 0);
        SwitchToPage(page, hit->target);
    } else if (std::strcmp(part, "lt arrow") == 0) {
        StepAircraft(page, world, g, part, -1);
    } else if (std::strcmp(part, "rt arrow") == 0) {
        StepAircraft(page, world, g, part, 1);
    } else if (const int32_t n = LevelButton(part)) {
        PlayMenuSound(kSoundMenuButton);
        LightLevel(page, g, n);
        SetAir2AirGroupLevel(page, world, n - 1, kGroups[g]);
    }
}

void Click(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    const char* part = nullptr;
    // Group controls are tried first; any other hot-spot goes to the shared navigation together
    // with the function that stores the groups.
    if (const int32_t g = GroupOf(hit->name, &part); g >= 0) {
        ClickGroup(page, hit, world, g, part);
        return;
    }
    NavigateTrainingSetup(page, hit, world, kModeAirToAirTraining, "Air2Air", StoreGroups);
}

void Hover(CMenuPage* page, const HotSpotHit* hit) {
    for (const char* name : {"config", "prev", "main", "exit", "launch tube btn", "config AC btn"})
        if (HitNamed(hit, name)) MarkElement(page, name, 1);
    const char* part = nullptr;
    const int32_t g = GroupOf(hit->name, &part);
    if (g < 0) return;
    const bool control =
        std::strcmp(part, "AC list") == 0 || std::strcmp(part, "lt arrow") == 0 || std::strcmp(part, "rt arrow") == 0;
    if (LevelButton(part)) {
        // The button is shown without being disabled, so LitLevel does not take the hovered level
        // for the chosen one.
        ShowElementFrame(page, hit->name, 1);
    } else if (control) {
        MarkElement(page, hit->name, 1);
    } else if (std::strcmp(part, "map") != 0) {
        return;
    }
    ShowGroupMapHilite(page, kGroups[g]);
}

}  // namespace

void SetAir2AirGroupType(CMenuPage* page, CGameWorld* world, int32_t frame, const char* group) {
    const int32_t g = GroupIndex(group);
    const int32_t type = AircraftIdForFrame(page->pageId, frame);
    // A frame the page lacks names no aircraft; the mission would get a type it cannot fly.
    if (g < 0 || type < 0) return;
    // Group 2 fills slots 8 to 11, so all four opponents of a group fly the same type.
    for (int32_t s = 0; s < kSlotsPerGroup; ++s) world->trainingA2A.types[kSlotsPerGroup * g + s] = uint32_t(type);
}

void SetAir2AirGroupLevel(CMenuPage*, CGameWorld* world, int32_t level, const char* group) {
    const int32_t g = GroupIndex(group);
    // An unknown group name is ignored. The level is stored as given, with no range check; callers
    // here pass 0 to 3.
    if (g < 0) return;
    for (int32_t s = 0; s < kSlotsPerGroup; ++s) world->trainingA2A.levels[kSlotsPerGroup * g + s] = uint32_t(level);
}

int sel_TrainAir2Air(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world) {
    // Drawing comes before the test of the hit, so the controls are set even when the message
    // brings no hot-spot.
    if (message == kMenuDraw) Enter(page, world);
    if (!hit) return 1;
    if (message == kMenuHover) Hover(page, hit);
    if (message == kMenuClick) Click(page, hit, world);
    return 1;
}
