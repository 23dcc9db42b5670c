// The modem and serial pages of a two-player game: the host's page (30), where the host sets
// the distances and both pick their aircraft, and the joining player's page (43).
#include <cstdio>

#include "frontend/pages/menu_page.h"
#include "frontend/pages/network_layout.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"

namespace {

// A player's column from slot e: with arrows, the arrow pair before each picture row. Returns
// the next free slot; the arrows' hot-spots go from slot spot on.
int32_t BuildPlayerColumn(CMenuPage* page, int32_t e, const char* side, const PlayerColumn& column, bool arrows,
                          int32_t spot, FrameStrip& strip) {
    struct Picture {
        const char* suffix;
        int32_t frames;
    };
    constexpr Picture kPictures[3][2] = {{{"", 10}, {nullptr, 0}}, {{" USA", 3}, {" Daduz", 3}},
                                         {{" USA", 4}, {" Daduz", 3}}};
    for (int32_t row = 0; row < 3; ++row) {
        char name[kElementNameSize];
        if (arrows) {
            const ArtRect sides[2] = {column.LeftArrow(row), column.RightArrow(row)};
            for (int32_t a = 0; a < 2; ++a) {
                std::snprintf(name, sizeof name, "%s %s %s btn", side, kPlayerRowParts[row], a ? "rt" : "lt");
                // Cut below the page: the two pages share the background, and each shows only
                // its own player's arrows.
                BuildTableElement(page, e++, ElementArt{name, sides[a], 2, kStrip, kEn, 0, a ? ">" : "<"}, strip);
                AddRectSpot(page, spot, name, name, sides[a], 0);
                ++spot;
            }
        }
        for (const Picture& picture : kPictures[row]) {
            if (!picture.suffix) continue;
            std::snprintf(name, sizeof name, "%s %s%s", side, kPlayerRowParts[row], picture.suffix);
            BuildTableElement(page, e++, ElementArt{name, column.Picture(row), picture.frames, kStrip, kHid}, strip);
        }
    }
    return e;
}

// Elements 0 and 1 with hot-spots 0 and 1: "main" and the launch button, which the handler
// enables when both players are ready.
void BeginModemPage(CMenuPage* page, int32_t pageId, FrameStrip& strip) {
    BuildPageHeader(page, pageId);
    BuildTableElement(page, 0, kModemMain, strip);
    BuildButton(page, 1, kLaunchTube);
    page->enabled[1] = 0;
    AddRectSpot(page, 0, kModemMain.name, kModemMain.name, kModemMain.rest, 4);
    AddButtonSpot(page, 1, kLaunchTube, 0);
}

void BuildReady(CMenuPage* page, int32_t e, const char* side, const PlayerColumn& column, bool enabled,
                FrameStrip& strip) {
    char name[kElementNameSize];
    std::snprintf(name, sizeof name, "%s ready", side);
    BuildTableElement(page, e, ElementArt{name, column.Ready(), 3, kRest, uint16_t(enabled ? kEn : 0), 0, "Готов"},
                      strip);
}

// The chat box's clean copy below the page and its working area on the background, where the
// handler writes the chat; both elements stay hidden, the background shows the text.
void BuildChat(CMenuPage* page, int32_t e, int32_t spot, FrameStrip& strip) {
    BuildTableElement(page, e, ElementArt{"chat box blank", kModemChat, 1, kStrip, kHid}, strip);
    BuildTableElement(page, e + 1, ElementArt{"chat box work", kModemChat, 1, kRest, kHid}, strip);
    AddRectSpot(page, spot, "chat box", "chat box", kModemChat, 0);
}

}  // namespace

// Hot-spot slot 4 repeats the launch button (slot 1 wins); slots 13 to 19 stay empty.
void InitModemHostPage(CMenuPage* page, CGameWorld*) {
    FrameStrip strip(kModemHostStripTop);
    BeginModemPage(page, 30, strip);
    BuildTableElements(page, 2, kModemSettings, strip);
    // The separation button plays frames 1 to 2 when started; the presses play frame 0 once.
    page->loopStart[2] = 1;
    page->lastFrame[2] = 2;
    for (int32_t e : {3, 6}) {
        page->loopStart[e] = 0;
        page->lastFrame[e] = 0;
    }
    BuildReady(page, 8, "host", kHostColumn, true, strip);
    BuildPlayerColumn(page, 9, "host", kHostColumn, true, 6, strip);
    BuildReady(page, 20, "join", kJoinColumn, true, strip);
    BuildPlayerColumn(page, 21, "join", kJoinColumn, false, 0, strip);
    BuildChat(page, 26, 12, strip);
    constexpr SpotArt kSettingSpots[2] = {{2, "separation btn", 0}, {3, "altitude btn", 0}};
    AddTableSpots(page, kSettingSpots, kModemSettings);
    AddButtonSpot(page, 4, kLaunchTube, 0);
    AddRectSpot(page, 5, "host ready", "host ready", kHostColumn.Ready(), 0);
}

// Slots 10 to 12 stay empty.
void InitModemJoinPage(CMenuPage* page, CGameWorld*) {
    FrameStrip strip(kModemJoinStripTop);
    BeginModemPage(page, 43, strip);
    BuildTableElement(page, 2, kModemSettings[2], strip);
    BuildTableElement(page, 3, kModemSettings[5], strip);
    BuildReady(page, 4, "host", kHostColumn, false, strip);
    BuildPlayerColumn(page, 5, "host", kHostColumn, false, 0, strip);
    BuildReady(page, 10, "join", kJoinColumn, true, strip);
    BuildPlayerColumn(page, 11, "join", kJoinColumn, true, 3, strip);
    BuildChat(page, 22, 9, strip);
    AddRectSpot(page, 2, "join ready", "join ready", kJoinColumn.Ready(), 0);
}
