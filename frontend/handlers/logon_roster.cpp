// The logon page (7): the roster of the pilot file's eight slots drawn into the page's working
// surface, a new pilot's name typed into an empty row, the removal of a pilot, and the logon.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "app/report/message_report.h"
#include "app/surfaces/surface_drawing.h"
#include "frontend/files/pilot_file.h"
#include "frontend/handlers/element_states.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_elements.h"
#include "frontend/pages/page_surfaces.h"
#include "frontend/pages/screen_dispatch.h"
#include "platform/base/settings.h"
#include "platform/video/code_page.h"

namespace {

constexpr int32_t kRetiredRecordPage = 19;
constexpr int32_t kSwitchDelayMs = 1500;
// The training pages' event that names the chosen exercise; the logon then leaves it to them.
constexpr int32_t kPendingExerciseEvent = 2;
constexpr int32_t kFirstRowSpot = 7;  // "row1 box"; the row is the hot-spot index - 6
constexpr int32_t kLongestTypedName = 11;
constexpr int32_t kRowStep = 22;
constexpr int32_t kTextHeight = 18, kTextWidth = 10;
constexpr int32_t kTextRed = 250, kTextGreen = 255, kTextBlue = 255;
constexpr int32_t kFramePressed = 2, kFrameAvailable = 1, kFrameOff = 0;
// "msg window" panels.
constexpr int32_t kMsgIdle = 0, kMsgPilotChosen = 1, kMsgTypeName = 2, kMsgConfirmRemoval = 3;
constexpr int32_t kBackspace = 8, kEnter = 13;

// The name-entry record's words after its text.
constexpr int kEntryLength = 0, kEntryRow = 5;

// The roster's columns within a row of the working surface, and their text's rows.
struct Column {
    int32_t left, right;
};
constexpr Column kNameColumn{6, 115}, kAircraftColumn{117, 251}, kMissionColumn{253, 305}, kRankColumn{307, 396};
constexpr int32_t kTextTop = 2, kTextBottom = 19;

// What the page holds from its draw until it is left: the scanned roster and the typed name.
struct LogonData : CMenuPage::ScreenData {
    PilotRoster roster;
    NameEntry entry;
};

LogonData* Data(CMenuPage* page) { return dynamic_cast<LogonData*>(page->screenData.get()); }

const char* AircraftName(int32_t aircraft) {
    switch (aircraft) {
        case 0: return "Ворур Одод";
        case 1: return "Vorur Odod B";
        case 2: return "Vorur Odod 2";
        case 3: return "Райд Зире";
        case 4: return "Ride Zire D";
        default: return "Super R. Z.";
    }
}

const char* RankName(int32_t rank) {
    switch (rank) {
        case 0: return "3ий класс";
        case 1: return "2ой класс";
        case 2: return "1ый класс";
        case 3: return "Senior";
        default: return "Chief";
    }
}

// A name field as the file holds it: up to 19 bytes, terminated or not.
std::string_view FieldName(const char (&name)[kPilotNameSize]) {
    return std::string_view(name, strnlen(name, kPilotNameSize - 1));
}

bool IsDeveloperPilot(std::string_view name) {
    std::istringstream words(platform::Settings::Get().Value(platform::kSettingDeveloperPilots));
    for (std::string word; words >> word;)
        if (word == name) return true;
    return false;
}

platform::Surface* SlotSurface(CMenuPage* page, const char* element) {
    const int32_t e = PageElement(page, element);
    if (e < 0) return nullptr;
    const int32_t slot = page->frameSurface[e][0];
    return slot > 0 && slot < kPageSurfaceSlots ? page->surfaces[slot].get() : nullptr;
}

// Loads the associated surface of the element's first frame when it is not loaded yet.
bool EnsureSurface(CMenuPage* page, const char* element) {
    const int32_t e = PageElement(page, element);
    if (e < 0) return false;
    const int32_t slot = page->frameSurface[e][0];
    if (slot <= 0 || slot >= kPageSurfaceSlots) return false;
    return page->surfaces[slot] || dd_load_assc_surf(page, slot);
}

class Roster {
public:
    explicit Roster(CMenuPage* page)
        : page_(page), work_(SlotSurface(page, "row pos1")), blank_(SlotSurface(page, "blank pos1")) {}

    // Copies the blank row over row 1 to 8 of the working surface.
    void Blank(int32_t row) {
        const int32_t e = RowElement(row);
        if (e < 0) return;
        const int32_t left = page_->srcLeft[e][0], top = page_->srcTop[e][0];
        // The first row's rectangle is taller than the step: kept to the step, its blank would
        // cut into the second row's text.
        const int32_t bottom = std::min(page_->srcBottom[e][0], top + kRowStep);
        BltFastRetry(blank_, work_, left, top, page_->srcRight[e][0], bottom, left, top);
        page_->dirty[e] = 1;
    }

    void DrawPilot(int32_t row, const PilotRoster& roster) {
        const int32_t i = row - 1;
        Blank(row);
        const std::string_view name = FieldName(roster.names[i]);
        if (name.empty()) return;
        DrawText(row, kNameColumn, std::string(name));
        DrawText(row, kAircraftColumn, platform::Utf8ToCp1251(AircraftName(roster.aircraft[i])));
        DrawText(row, kMissionColumn, roster.retired[i] ? "Ret." : std::to_string(roster.totalMissionNumber[i]));
        DrawText(row, kRankColumn, platform::Utf8ToCp1251(RankName(roster.rank[i])));
    }

    void DrawTyped(int32_t row, const char* typed) {
        Blank(row);
        DrawText(row, kNameColumn, typed);
    }

private:
    int32_t RowElement(int32_t row) const {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "row pos%d", row);
        return PageElement(page_, name);
    }

    void DrawText(int32_t row, const Column& column, const std::string& text) {
        const int32_t e = RowElement(row);
        if (e < 0) return;
        const int32_t top = page_->srcTop[e][0];
        SurfaceDrawText(work_, column.left, top + kTextTop, column.right, top + kTextBottom, text.c_str(), kTextHeight,
                        kTextWidth, 0, kTextRed, kTextGreen, kTextBlue, 0);
        page_->dirty[e] = 1;
    }

    CMenuPage* page_;
    platform::Surface* work_;
    platform::Surface* blank_;
};

void SetFrame(CMenuPage* page, const char* name, int32_t frame) { MarkElement(page, name, frame); }

void SetEnabled(CMenuPage* page, const char* name, int32_t enabled) {
    const int32_t e = PageElement(page, name);
    if (e < 0) return;
    page->enabled[e] = enabled;
    page->dirty[e] = 1;
}

// Every button off and every light hidden, the message window on its panel.
void ResetButtons(CMenuPage* page, int32_t message) {
    for (const char* button : {"remove btn", "confirm btn", "confirm remove btn"}) SetFrame(page, button, kFrameOff);
    for (const char* light : {"remove lite", "confirm lite", "confirm remove lite"})
        SetElementVisible(page, light, false);
    SetFrame(page, "msg window", message);
}

// The row's buttons once it holds a pilot: logon and removal available.
void OfferPilot(CMenuPage* page) {
    SetFrame(page, "confirm btn", kFrameAvailable);
    SetFrame(page, "remove btn", kFrameAvailable);
    SetEnabled(page, "remove lite", 1);
    SetFrame(page, "msg window", kMsgPilotChosen);
    SetFrame(page, "confirm remove btn", kFrameOff);
}

void StartEntry(CMenuPage* page, LogonData& data, int32_t row) {
    InitNameEntry(&data.entry);
    data.entry.state = 1;
    data.entry.words[kEntryRow] = row;
    ResetButtons(page, kMsgTypeName);
}

// Ends a name entry: its row is blanked and the typed text dropped.
void EndEntry(CMenuPage* page, LogonData* data) {
    if (!data || !data->entry.state) return;
    Roster(page).Blank(data->entry.words[kEntryRow]);
    ClearNameEntry(&data->entry);
    data->entry.state = 0;
}

// Leaving the page: the entry ends and the roster and record go.
void Leave(CMenuPage* page) {
    EndEntry(page, Data(page));
    page->screenData.reset();
    PlayMenuSound(kSoundMenuChoice);
}

void Draw(CMenuPage* page) {
    auto data = std::make_unique<LogonData>();
    InitNameEntry(&data->entry);
    PlayerFile(&data->roster, GetPilotSaveFlag());
    Roster roster(page);
    for (int32_t row = 1; row <= kPilotSlots; ++row) roster.DrawPilot(row, data->roster);
    page->screenData = std::move(data);
    ResetButtons(page, kMsgIdle);
    SetElementVisible(page, "hilited pos", false);
    page->transitionLock = 0;
}

void ChooseRow(CMenuPage* page, LogonData& data, int32_t row) {
    Menu().logonRow = row;
    if (const int32_t bar = PageElement(page, "hilited pos"); bar >= 0) {
        page->positionIndex[bar] = row - 1;
        page->visible[bar] = 1;
        page->dirty[bar] = 1;
    }
    const bool sameEntry = data.entry.state && data.entry.words[kEntryRow] == row;
    if (!sameEntry) EndEntry(page, &data);
    if (FieldName(data.roster.names[row - 1]).empty()) {
        if (!sameEntry) StartEntry(page, data, row);
    } else {
        OfferPilot(page);
    }
    SetCdAnimState(page);
}

void RemovePilot(CMenuPage* page, LogonData& data, int32_t row) {
    PlayMenuSound(kSoundMenuClick);
    char names[kPilotSlots][kPilotNameSize];
    std::memcpy(names, data.roster.names, sizeof names);
    std::memset(names[row - 1], 0, kPilotNameSize);
    // A slot the file did not take keeps its pilot on the roster too.
    if (!alterPlayer(names, GetPilotSaveFlag(), row - 1)) return;
    std::memcpy(data.roster.names, names, sizeof names);
    data.roster.rank[row - 1] = 0;
    Roster(page).Blank(row);
    StartEntry(page, data, row);
    SetCdAnimState(page);
}

void LogOn(CMenuPage* page, LogonData& data, int32_t row, const HotSpotHit* hit, CGameWorld* world) {
    CPlayerData* pilot = GetCurrentPilot();
    if (!pilot) return;
    const std::string name(FieldName(data.roster.names[row - 1]));
    pilot->SetPilotName(name.c_str());
    // A pilot that did not load would keep its old slot, and its next save would overwrite
    // another pilot's record.
    if (!LoadData(*pilot, row - 1)) return;
    if (IsDeveloperPilot(name)) world->developerMode = 1;
    page->screenData.reset();
    PlayMenuSound(kSoundMenuClick);
    const bool retired = IsCurrentPilotRetired(*world);
    const int32_t event = FindMenuEvent(kPendingExerciseEvent);
    if (event < 0) {
        SetFrame(page, "confirm btn", kFramePressed);
        SetElementVisible(page, "confirm lite", false);
        SetCdAnimState(page);
        page->transitionLock = 1;
        page->switchDelay = kSwitchDelayMs;
        SwitchToPage(page, retired ? kRetiredRecordPage : hit->target);
        return;
    }
    if (retired) page->nextPageId = kRetiredRecordPage;
    page->confirmBlink = 1;
    RemoveMenuEvent(event);
}

void Click(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    if (page->transitionLock || !hit) return;
    if (HitNamed(hit, "prev")) {
        Leave(page);
        SwitchBack(page);
        return;
    }
    if (HitNamed(hit, "main") || HitNamed(hit, "config") || HitNamed(hit, "exit")) {
        Leave(page);
        if (HitNamed(hit, "main")) {
            SetCdAnimState(page);
            page->switchDelay = kSwitchDelayMs;
            page->transitionLock = 1;
        }
        SwitchToPage(page, hit->target);
        return;
    }
    LogonData* data = Data(page);
    if (!data) return;
    // Two of the row hot-spots lie below the eight rows the roster has.
    const int32_t spotRow = hit->index - (kFirstRowSpot - 1);
    if (std::strncmp(hit->name, "row", 3) == 0 && spotRow >= 1 && spotRow <= kPilotSlots) {
        ChooseRow(page, *data, spotRow);
        return;
    }
    const int32_t row = Menu().logonRow;
    if (row < 1 || row > kPilotSlots) return;
    if (HitNamed(hit, "remove lite") && ElementFrame(page, "remove btn") == kFrameAvailable) {
        PlayMenuSound(kSoundMenuClick);
        SetFrame(page, "remove btn", kFramePressed);
        SetEnabled(page, "remove lite", 0);
        SetElementVisible(page, "confirm remove btn", true);
        SetFrame(page, "confirm remove btn", kFrameAvailable);
        SetFrame(page, "msg window", kMsgConfirmRemoval);
        SetCdAnimState(page);
    } else if (HitNamed(hit, "confirm remove lite") && ElementFrame(page, "confirm remove btn") == kFrameAvailable) {
        RemovePilot(page, *data, row);
    } else if (HitNamed(hit, "confirm lite") && !FieldName(data->roster.names[row - 1]).empty()) {
        LogOn(page, *data, row, hit, world);
    }
}

void ShowLight(CMenuPage* page, const char* name) {
    SetElementVisible(page, name, true);
    SetFrame(page, name, 1);
}

void Hover(CMenuPage* page, const HotSpotHit* hit) {
    if (page->transitionLock || !hit) return;
    if (OnNavigationStrip(hit)) SetFrame(page, hit->name, 1);
    if (ElementFrame(page, "confirm btn") != kFrameAvailable) return;
    if (HitNamed(hit, "confirm lite") || HitNamed(hit, "remove lite")) ShowLight(page, hit->name);
    if (HitNamed(hit, "confirm remove lite") && ElementFrame(page, "remove btn") == kFramePressed)
        ShowLight(page, hit->name);
}

bool Typeable(int32_t c) { return (c >= 'A' && c <= 'z') || (c >= '0' && c <= '9') || c == ' '; }

void Key(CMenuPage* page, int32_t c) {
    LogonData* data = Data(page);
    if (!data || !data->entry.state) return;
    NameEntry& entry = data->entry;
    int32_t& length = entry.words[kEntryLength];
    const int32_t row = entry.words[kEntryRow];
    if (Typeable(c)) {
        if (length < kLongestTypedName) {
            entry.text[length++] = char(c);
            entry.text[length] = 0;
        } else if (c != ' ') {
            PlayMenuSound(kSoundMenuChoice);
        }
    } else if (c == kBackspace) {
        if (length > 0) entry.text[--length] = 0;
    } else if (c == kEnter && length > 0) {
        char names[kPilotSlots][kPilotNameSize];
        std::memcpy(names, data->roster.names, sizeof names);
        std::memset(names[row - 1], 0, kPilotNameSize);
        std::memcpy(names[row - 1], entry.text, size_t(length));
        // Not written, the name stays typed: the row must not offer a pilot the file lacks.
        if (alterPlayer(names, GetPilotSaveFlag(), row - 1)) {
            std::memcpy(data->roster.names, names, sizeof names);
            entry.state = 0;
            SetEnabled(page, "remove lite", 1);
            for (const char* name : {"remove btn", "confirm btn", "msg window"}) SetFrame(page, name, kFrameAvailable);
        }
    }
    Roster(page).DrawTyped(row, entry.text);
}

}  // namespace

int sel_SA_LOGON(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world) {
    if (!EnsureSurface(page, "row pos1")) {
        MessageReport("1001-sel_SA_LOGON load work surface failed");
        return 0;
    }
    if (!EnsureSurface(page, "blank pos1")) {
        MessageReport("1002-sel_SA_LOGON load Blank surface failed");
        return 0;
    }
    switch (message) {
        case kMenuDraw: Draw(page); break;
        case kMenuClick: Click(page, hit, world); break;
        case kMenuHover: Hover(page, hit); break;
        case kMenuKey: Key(page, value); break;
        default: break;
    }
    return 1;
}
