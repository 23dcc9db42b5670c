#pragma once
// The airbases and base points of a built mission file, read apart from the aircraft's headers
// (the mission document and the pilot name their vehicle count alike).
#include <string>

#include "app/kernel/airbase_record.h"

namespace fixtures {

// False when the tree has no such mission.
bool ReadMissionBases(const std::string& gamePath, MissionBaseData& out);

}  // namespace fixtures
