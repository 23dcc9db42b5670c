/*
 * Loads a mission file whole and copies out its base data alone, returning false and leaving out
 * untouched when the file cannot be opened.
 */
#include "tests/sim/aircraft/test_mission_bases.h"

#include <fstream>
#include <memory>

#include "platform/base/paths.h"
#include "sim/mission/mission_data.h"

namespace fixtures {

bool ReadMissionBases(const std::string& gamePath, MissionBaseData& out) {
    std::ifstream in(platform::ResolveGamePath(gamePath), std::ios::binary);
    if (!in) return false;
    auto mission = std::make_unique<CMissionData>();
    mission->ReadMissionData(in);
    out = mission->BaseData();
    return true;
}

}  // namespace fixtures
