/*
 * Builds the com panel's rectangles for layout A or B, sorts cockpit types into the two families
 * and turns a mission number into its brief map's file name.
 */
#include "cockpit/layout/com_panel_layout.h"

ComPanelLayout ComPanelLayoutFor(bool b) {
    ComPanelLayout l;
    l.comBackground = {1, 553, 134, b ? 594 : 592};
    l.comAt = {70, b ? 120 : 91};
    l.mapBackground = {1, b ? 596 : 594, 134, b ? 637 : 633};
    l.mapAt = {70, b ? 162 : 133};
    // Lamps land 35 rows apart but lie 33 apart in the artwork: lamp 2 goes to {74, 281} from row
    // 467.
    for (int32_t i = 0; i < 4; ++i)
        l.lamps[i] = {{74, 211 + 35 * i}, {124, 401 + 33 * i, 245, 432 + 33 * i}, {1, 401 + 33 * i, 122, 432 + 33 * i}};
    const platform::Point mark = b ? platform::Point{93, 62} : platform::Point{86, 24};
    const int32_t markWidth = b ? 101 : 110;
    l.lamps[kLampIndividual] = {mark, {1, 548, 1 + markWidth, 551}, {mark.x, mark.y, mark.x + markWidth, mark.y + 3}};
    l.nameClean = b ? platform::Rect{93, 47, 194, 60} : platform::Rect{94, 9, 195, 22};
    l.nameWork = {1, 533, 102, 546};
    l.nameAt = {l.nameClean.left, l.nameClean.top};
    // The clean area, the work area and the map picture are all 379 by 379, so one can be copied
    // onto another without scaling.
    l.textClean = {240, 10, 619, 389};
    l.textWork = {259, 401, 638, 780};
    l.textAt = {240, 10};
    l.mapPicture = {0, 480, 379, 859};
    return l;
}

ComPanelFamily ComPanelFamilyOf(int32_t cockpitType) {
    if (cockpitType >= 0 && cockpitType <= 7) return ComPanelFamily::kA;
    if (cockpitType >= 10 && cockpitType <= 14) return ComPanelFamily::kB;
    return ComPanelFamily::kUnexpected;
}

std::string MissionBriefMapName(int32_t n) {
    int32_t first = 1;
    // `first` is the number of the area's first mission. For 27 the eight earlier areas add up to
    // 26, so "Cho" starts at 27 and the name ends in Cho_1_27.
    for (const CampaignArea& area : kCampaignAreas) {
        if (n >= first && n < first + area.missions)
            return std::string("RealTimeArtwork\\Maps\\Pic_MissionBrief_Text_") + area.name + "_" +
                   std::to_string(n - first + 1) + "_" + std::to_string(n) + ".BMP";
        first += area.missions;
    }
    return kGeneralBriefMap;
}
