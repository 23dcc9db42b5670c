#pragma once
// The campaign table, a text file of ours (data/Missions/USA/campaign.txt): where each campaign
// mission is flown and what its brief map marks. The data kit draws the brief maps from it, so
// the map of a mission and the mission never disagree. One statement a line, '#' to the end of a
// line a comment:
//
//   mission AREA K N PLACE NORTH EAST   campaign mission N (1, 2, ... in order), the K-th of the
//                                       area AREA (K counts from 1 in each area, an area's
//                                       missions together); its brief map centres on the point
//                                       NORTH and EAST feet from PLACE
//   goal PLACE NORTH EAST               a goal mark of the mission above, at most 8
//
// PLACE is a place of the mission sources: an island by its name, "runway<base id>" or "world".
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/mission/mission_source.h"

namespace kit {

inline constexpr size_t kMaxCampaignGoals = 8;

struct CampaignMark {
    double north = 0.0, east = 0.0;  // world feet
};

struct CampaignMission {
    std::string area;
    int32_t inArea = 0;  // K
    int32_t number = 0;  // N, over the whole campaign
    CampaignMark centre;
    std::vector<CampaignMark> goals;
};

// Reads the table; false with `error` naming the line that is wrong.
bool ParseCampaignTable(const std::string& text, const MissionSourceContext& context, std::vector<CampaignMission>& out,
                        std::string& error);

}  // namespace kit
