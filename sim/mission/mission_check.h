#pragma once
#include <cstdint>
#include <string>

class CMissionData;

// The loading's checks of a mission document read from the file `path`, `fileSize` bytes long.
// A file shorter than the layout, or a vehicle whose start position, speed or attitude is not
// finite or lies beyond any theatre, cannot be flown: false, with a text that names the file,
// the record and the field. Bytes past the layout and side, pilot kind and skill codes out of
// their ranges are logged, each kind once per file; the codes are clamped into their ranges.
bool CheckMissionFile(CMissionData& mission, const std::string& path, uint64_t fileSize, std::string* error);
