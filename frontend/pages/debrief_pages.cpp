// The two debriefing pages: the main page (36) with the pilot's status, six comment lines and
// the mission's kills and money, and the summary (37) with the credits, fines and six repair
// lines.
#include <cstdio>
#include <span>

#include "frontend/pages/career_layout.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"

namespace {

// Elements e.. of one group, most significant digit first; returns the next free slot.
int32_t BuildWheelGroup(CMenuPage* page, int32_t e, const WheelGroup& group, FrameStrip& strip) {
    const std::span<const char* const> places =
        group.digits == 5 ? std::span<const char* const>(kWheelPlaces5) : std::span<const char* const>(kWheelPlaces2);
    const int32_t left = group.right - kDigitW * int32_t(places.size());
    for (size_t d = 0; d < places.size(); ++d) {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "%s%s", group.prefix, places[d]);
        BuildTableElement(page, e++, Wheel(name, left + kDigitW * int32_t(d), group.y), strip);
    }
    return e;
}

int32_t BuildWheelGroups(CMenuPage* page, int32_t e, std::span<const WheelGroup> groups, FrameStrip& strip) {
    for (const WheelGroup& group : groups) e = BuildWheelGroup(page, e, group, strip);
    return e;
}

// Six elements "<prefix>1" to "<prefix>6" that share the six lines of text as frames and the
// six screen lines as positions, so that any text can stand on any line.
void BuildTextLines(CMenuPage* page, int32_t first, const char* prefix) {
    for (int32_t k = 0; k < kDebriefLines; ++k) {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "%s%d", prefix, k + 1);
        const int32_t e = first + k;
        BeginElement(page, e, name, DebriefLineAt(0).x, DebriefLineAt(0).y);
        for (int32_t i = 0; i < kDebriefLines; ++i) AddFrame(page, e, DebriefLineCell(i));
        for (int32_t i = 1; i < kDebriefLines; ++i) AddPosition(page, e, DebriefLineAt(i).x, DebriefLineAt(i).y);
        page->visible[e] = 0;
    }
}

// The buttons of both pages and their four hot-spots; the fourth leads to the other page.
FrameStrip BeginDebriefPage(CMenuPage* page, int32_t pageId, const char* other, int32_t otherTarget) {
    BuildPageHeader(page, pageId);
    FrameStrip strip(kDebriefStripTop);
    BuildTableElements(page, 0, kDebriefButtons, strip);
    const SpotArt spots[4] = {{0, "Refly w/o saving", 0},
                              {1, "Rtn to State Rm w/o saving", 10},
                              {2, "Save Msn", 10},
                              {3, other, otherTarget, nullptr, kDebriefOtherPage}};
    AddTableSpots(page, spots, kDebriefButtons);
    return strip;
}

}  // namespace

void InitDebriefMainPage(CMenuPage* page, CGameWorld*) {
    FrameStrip strip = BeginDebriefPage(page, 36, "Summary", 37);
    BuildTableElement(page, 4, kDebriefStatus, strip);
    BuildTextLines(page, 5, "comments ");
    int32_t e = BuildWheelGroups(page, 11, kDebriefMainKills, strip);
    BuildTableElement(page, e++, kDebriefNegative, strip);
    BuildWheelGroups(page, e, kDebriefMainMoney, strip);
}

void InitDebriefSummaryPage(CMenuPage* page, CGameWorld*) {
    FrameStrip strip = BeginDebriefPage(page, 37, "DeBrief", 36);
    int32_t e = BuildWheelGroups(page, 4, std::span(kSummaryBefore).first(13), strip);
    BuildTextLines(page, e, "repair msg ");
    e = BuildWheelGroups(page, e + kDebriefLines, std::span(kSummaryBefore).subspan(13), strip);
    BuildTableElement(page, e++, kSummaryNegative, strip);
    BuildTableElement(page, e++, kSummaryBonusLabel, strip);
    BuildWheelGroup(page, e, kSummaryEndCredits, strip);
}
