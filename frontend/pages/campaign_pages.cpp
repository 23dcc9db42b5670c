// The campaign state room (10), the mission brief (9) and the mail room (33).
#include <cstdio>

#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"

namespace {

// The campaigns by the first three letters of their names, with their mission counts; the
// brief surfaces number the missions through all of them.
struct CampaignMissions {
    const char* tag;
    int32_t missions;
};
// The order and the counts fix the numbering: the campaigns take missions 1-3, 4-7, 8-10, 11-12,
// 13-15, 16-18, 19-22, 23-26 and 27, so changing one count renumbers every campaign after it.
constexpr CampaignMissions kCampaignMissions[] = {{"Gua", 3}, {"Flo", 4}, {"Isa", 3}, {"Rus", 2}, {"Geo", 3},
                                                  {"Ren", 3}, {"Vel", 4}, {"Kol", 4}, {"Cho", 1}};

}  // namespace

// A file's position is the video index it gets on the campaign page, so entries can't be reordered
// freely. The campaign films start at 10 and follow the order of kCampaignMissions: Florida,
// second there, is 11.
const char* const kCampaignVideoFiles[kCampaignVideos] = {
    "Anim_OpeningRemarks.AVI",         "Anim_StarburstForVideo.AVI",      "Anim_CrossofHonor.AVI",
    "Anim_SilverSword.AVI",            "Anim_GoldenMedallionOfCourage.AVI", "Anim_CEOawardForExcellence.AVI",
    "Anim_ChiefPilot.AVI",             "Anim_Pilot2ndClass.AVI",          "Anim_Pilot1stClass.AVI",
    "Anim_SeniorPilot.AVI",            "Anim_GuadalcanalCampaign.AVI",    "Anim_FloridaCampaign.AVI",
    "Anim_IsabelCampaign.AVI",         "Anim_RussellCampaign.AVI",        "Anim_NewGeorgiaCampaign.AVI",
    "Anim_RendovaCampaign.AVI",        "Anim_VellaLavellaCampaign.AVI",   "Anim_KolombangaraCampaign.AVI",
    "Anim_ChoiseulCampaign.AVI",
};

// Walks the campaigns with a running first mission number until the range holding the mission is
// found. Mission 9 passes 1-3 and 4-7, lands in 8-10 and gives "Isa_2_9": second of its campaign,
// ninth overall. Returns 0 and leaves out untouched for a number outside 1 to 27.
int32_t MissionBriefSurfaceName(int32_t mission, char* out, size_t size) {
    int32_t first = 1;
    for (const CampaignMissions& campaign : kCampaignMissions) {
        if (mission < first + campaign.missions) {
            // True only in the first round, for missions below 1; later rounds start where the
            // previous range ended.
            if (mission < first) break;
            std::snprintf(out, size, "MenuArtWork\\Pic_MissionBrief_Text_%s_%d_%d.BMP", campaign.tag,
                          mission - first + 1, mission);
            return 1;
        }
        first += campaign.missions;
    }
    return 0;
}

void InitMissionBriefPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 9);
    for (int32_t k = 1; k <= kBriefMissions; ++k) {
        char member[kSurfaceNameSize];
        // The result is not checked, so kBriefMissions must stay within the table's 27 missions
        // for the name to be written.
        MissionBriefSurfaceName(k, member, sizeof member);
        SetPageSurface(page, k, member);
    }
    for (int32_t i = 0; i < 4; ++i) BuildButton(page, i, kMissionBriefButtons[i]);
    // Frame k - 1 of each picture belongs to mission k.
    struct Picture {
        const char* name;
        ArtRect source;
        ArtPoint at;
    };
    const Picture pictures[3] = {{"brief text", kBriefText, {0, 0}},
                                 {"mission map", kBriefMissionMap, {0, 0}},
                                 {"location map", kBriefLocationMap, kBriefLocationAt}};
    for (int32_t p = 0; p < 3; ++p) {
        // Elements 0 to 3 are the buttons, so the pictures take 4 to 6.
        const int32_t e = 4 + p;
        BeginElement(page, e, pictures[p].name, pictures[p].at.x, pictures[p].at.y);
        for (int32_t k = 1; k <= kBriefMissions; ++k) AddFrame(page, e, pictures[p].source, k);
        // Only the brief text shows at first; both maps start hidden.
        page->visible[e] = p == 0;
    }
    // Only the third button names a page, the campaign room.
    constexpr int32_t kTargets[4] = {0, 0, 10, 0};
    for (int32_t i = 0; i < 4; ++i) AddButtonSpot(page, i, kMissionBriefButtons[i], kTargets[i]);
}

void InitCampaignPage(CMenuPage* page, CGameWorld* world) {
    BuildPageHeader(page, 10);
    page->hasVideo = 1;
    page->fullScreenVideo = 0;
    page->videoX = kCampaignVideoAt.x;
    page->videoY = kCampaignVideoAt.y;
    for (int32_t i = 0; i < kCampaignVideos; ++i) SetVideoPath(page, i, world, kCampaignVideoFiles[i]);

    BuildNavStrip(page, 0);
    BuildButton(page, 4, kLaunchTube);
    for (int32_t r = 0; r < 7; ++r) {
        // Room r owns animation element 5 + r, lit button element 12 + r and hot-spot 5 + r: room
        // 2 has elements 7 and 14 and spot 7. Spot and button numbers therefore differ.
        const int32_t e = 5 + r;
        const CampaignRoomArt& room = kCampaignRooms[r];
        BeginElement(page, e, room.anim, room.animAt.x, room.animAt.y);
        for (int32_t c = 0; c < 2 * kRoomCells; ++c) AddFrame(page, e, RoomCell(r, c));
        page->visible[e] = 0;
        page->layer[e] = 1;
        page->frameDelay[e] = 100;
        BuildButton(page, 12 + r, room.lite);
    }
    BeginElement(page, 19, "have mail", kHaveMailAt.x, kHaveMailAt.y);
    AddFrame(page, 19, kHaveMailCell);
    page->visible[19] = 0;
    page->colorKey[19] = ElementColorKey{1, 0, 0, 0};

    AddNavSpots(page, 0, 4);
    AddButtonSpot(page, 4, kLaunchTube, 0);
    for (int32_t r = 0; r < 7; ++r) AddButtonSpot(page, 5 + r, kCampaignRooms[r].lite, kCampaignRooms[r].target);
}

void InitMailRoomPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 33);
    BuildNavStrip(page, 0);
    AddNavSpots(page, 0, 4);
    // This spot is a bare rectangle with no button element built for it; it takes number 4, after
    // the navigation spots.
    AddRectSpot(page, 4, "view again", "view again", kViewAgainSpot, 0);
}
