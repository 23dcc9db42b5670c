#pragma once
// Where the com panel's pictures lie in the com-panel and map views' artwork and land on the
// overlay surface: layout A for the first cockpit families, B for the later ones; and the names of
// the campaign missions' brief maps.
#include <cstdint>
#include <string>

#include "platform/base/geometry.h"

struct ComPanelLamp {
    platform::Point at{};
    platform::Rect on{}, off{};
};

enum ComPanelLampIndex : int32_t { kLampChannel1, kLampChannel2, kLampFriendly, kLampGlobal, kLampIndividual, kLamps };

struct ComPanelLayout {
    platform::Rect comBackground{};
    platform::Point comAt{};
    platform::Rect mapBackground{};
    platform::Point mapAt{};
    // Channel 1, channel 2, friendly, global and the individual mark; the mark's "off" is the
    // artwork's own picture under it.
    ComPanelLamp lamps[kLamps]{};
    platform::Rect nameClean{};
    platform::Rect nameWork{};
    platform::Point nameAt{};
    platform::Rect textClean{};
    platform::Rect textWork{};
    platform::Point textAt{};
    platform::Rect mapPicture{};  // in the brief map bitmap
};

// Layout A (false) or B (true).
ComPanelLayout ComPanelLayoutFor(bool layoutB);
// Whether a cockpit type has layout A (0 to 7), B (10 to 14), or neither.
enum class ComPanelFamily { kA, kB, kUnexpected };
ComPanelFamily ComPanelFamilyOf(int32_t cockpitType);

// The brief maps: 380 x 860, the map in their rows 480 to 859.
inline constexpr int32_t kBriefMapWidth = 380, kBriefMapHeight = 860;
inline constexpr int32_t kCampaignMissions = 27;
// The campaign's areas in mission order and the missions each holds.
struct CampaignArea {
    const char* name;
    int32_t missions;
};
inline constexpr CampaignArea kCampaignAreas[9] = {{"Gua", 3}, {"Flo", 4}, {"Isa", 3}, {"Rus", 2}, {"Geo", 3},
                                                   {"Ren", 3}, {"Vel", 4}, {"Kol", 4}, {"Cho", 1}};
// The brief map of campaign mission n ("RealTimeArtwork\Maps\Pic_MissionBrief_Text_Flo_2_5.BMP"
// for 5), or the general one for any n outside 1 to 27.
std::string MissionBriefMapName(int32_t missionNumber);
inline constexpr const char* kGeneralBriefMap = "RealTimeArtwork\\Maps\\Pic_MissionBrief.BMP";
