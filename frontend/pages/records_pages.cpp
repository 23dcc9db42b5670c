// The pilot's records (12, 19), air victories (15, 20) and awards (32, 45), each for the
// active pilot and for a retired one. The retired versions return to the logon page instead
// of the campaign and lead to their own retired pages.
#include "frontend/pages/career_layout.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"

namespace {

// Which version of a career page: its return button and the pages its painted buttons reach.
struct CareerVersion {
    ElementArt back;
    int32_t backTarget;
    int32_t records, victories, awards;
};
constexpr CareerVersion kActive{kCampaignReturn, 10, 12, 15, 32};
constexpr CareerVersion kRetired{kLogonReturn, 7, 19, 20, 45};

FrameStrip BeginCareerPage(CMenuPage* page, int32_t pageId, const CareerVersion& version) {
    BuildPageHeader(page, pageId);
    FrameStrip strip(kCareerStripTop);
    BuildTableElement(page, 0, version.back, strip);
    AddRectSpot(page, 0, version.back.name, version.back.name, version.back.rest, version.backTarget);
    return strip;
}

void BuildRecordsPage(CMenuPage* page, int32_t pageId, const CareerVersion& version) {
    FrameStrip strip = BeginCareerPage(page, pageId, version);
    BuildTableElements(page, 1, kRecordsFields, strip);
    AddRectSpot(page, 1, "air vics", "air vics", kCareerSecond, version.victories);
    AddRectSpot(page, 2, "ribbons&medals", "ribbons&medals", kCareerThird, version.awards);
}

void BuildVictoriesPage(CMenuPage* page, int32_t pageId, const CareerVersion& version) {
    FrameStrip strip = BeginCareerPage(page, pageId, version);
    BuildTableElements(page, 1, kVictoryTotal, strip);
    for (int32_t i = 0; i < kVictoryTypes; ++i)
        for (int32_t d = 0; d < 3; ++d) {
            const ElementArt wheel = Wheel(kVictoryWheelNames[i][d], kVictoryX + kDigitW * d,
                                           kVictoryRowY + kVictoryRowStep * i, kKeyPink);
            BuildTableElement(page, 4 + 3 * i + d, wheel, strip);
        }
    AddRectSpot(page, 1, "records", "records", kCareerSecond, version.records);
    AddRectSpot(page, 2, "ribbons&medals", "ribbons&medals", kCareerThird, version.awards);
}

// The five zoom hot-spots all light "zoom pics"; "records" is labelled "record", which names
// no element.
void BuildAwardsPage(CMenuPage* page, int32_t pageId, const CareerVersion& version) {
    FrameStrip strip = BeginCareerPage(page, pageId, version);
    BuildTableElements(page, 1, kAwardsElements, strip);
    AddRectSpot(page, 1, "records", "record", kCareerSecond, version.records);
    AddRectSpot(page, 2, "air vics", "air vics", kCareerThird, version.victories);
    const SpotArt zooms[5] = {
        {3, "rank", 0, "zoom pics", FindElementArt(kAwardsElements, "rank")->rest},
        {4, "ribbons", 0, "zoom pics", FindElementArt(kAwardsElements, "ribbons")->rest},
        {5, "medals", 0, "zoom pics", kMedalsSpot},
        {6, "CEO star", 0, "zoom pics", FindElementArt(kAwardsElements, "CEO mdl")->rest},
        {7, "pilot wings", 0, "zoom pics", FindElementArt(kAwardsElements, "Chest mdl")->rest},
    };
    AddTableSpots(page, zooms, kAwardsElements);
}

}  // namespace

void InitRecordsPage(CMenuPage* page, CGameWorld*) { BuildRecordsPage(page, 12, kActive); }
void InitRetiredRecordsPage(CMenuPage* page, CGameWorld*) { BuildRecordsPage(page, 19, kRetired); }
void InitAirVictoriesPage(CMenuPage* page, CGameWorld*) { BuildVictoriesPage(page, 15, kActive); }
void InitRetiredAirVictoriesPage(CMenuPage* page, CGameWorld*) { BuildVictoriesPage(page, 20, kRetired); }
void InitAwardsPage(CMenuPage* page, CGameWorld*) { BuildAwardsPage(page, 32, kActive); }

// Slot 8 repeats slot 0's button; slot 0 wins the hit test.
void InitRetiredAwardsPage(CMenuPage* page, CGameWorld*) {
    BuildAwardsPage(page, 45, kRetired);
    AddRectSpot(page, 8, kRetired.back.name, kRetired.back.name, kRetired.back.rest, kRetired.backTarget);
}
