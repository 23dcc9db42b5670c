/*
 * Decides whether a mission can be flown and repairs what can be repaired. CheckMissionFile judges
 * the file's size first, then walks the vehicle records: an impossible start value refuses the
 * whole mission with a message in `error`, while a code out of range is moved to the nearest
 * allowed one and only logged. The mission is changed in place, so after a refusal the records
 * before the bad one may already be clamped.
 */
#include "sim/mission/mission_check.h"

#include <cmath>
#include <cstdio>

#include "platform/base/log.h"
#include "sim/mission/mission_data.h"

namespace {

// Far beyond any theatre (about 1900 miles), and far inside what the readouts and the terrain
// lookups can take.
constexpr double kMaxCoordinate = 1.0e7;  // ft
constexpr double kMaxSpeed = 5000.0;      // mph
constexpr double kMaxAngle = 720.0;       // degrees

// One start value with its inclusive bounds, and the names that the refusal message prints.
struct Limit {
    const char* field;
    double value;
    double low, high;
    const char* unit;
};

// The first start value of a vehicle record that no flight can start from, or null.
const Limit* FirstAbsurd(const CMissionFlight& r, Limit (&limits)[7]) {
    // The array belongs to the caller because the returned pointer refers into it.
    limits[0] = {"PositionNorth", r.PositionNorth, -kMaxCoordinate, kMaxCoordinate, "ft"};
    limits[1] = {"PositionEast", r.PositionEast, -kMaxCoordinate, kMaxCoordinate, "ft"};
    limits[2] = {"PositionDown", r.PositionDown, -kMaxCoordinate, kMaxCoordinate, "ft"};
    limits[3] = {"InitialSpeed", r.InitialSpeed, 0.0, kMaxSpeed, "mph"};
    limits[4] = {"Heading", r.Heading, -kMaxAngle, kMaxAngle, "degrees"};
    limits[5] = {"Pitch", r.Pitch, -kMaxAngle, kMaxAngle, "degrees"};
    limits[6] = {"Roll", r.Roll, -kMaxAngle, kMaxAngle, "degrees"};
    // The finite test is needed beside the bounds, since a NaN is neither below the low nor above
    // the high one. A heading of 720 passes, 720.5 does not.
    for (const Limit& l : limits)
        if (!std::isfinite(l.value) || l.value < l.low || l.value > l.high) return &l;
    return nullptr;
}

// Clamps a code into [low, high]; notes what it did.
void ClampCode(int record, const char* field, int32_t& code, int32_t low, int32_t high, std::string& notes) {
    if (code >= low && code <= high) return;
    const int32_t taken = code < low ? low : high;
    // The note must be written before the code is overwritten. Skill level 9 in record 4 reads
    // "record 4 SkillLevel 9 taken as 3".
    notes += std::string(notes.empty() ? "" : ", ") + "record " + std::to_string(record) + " " + field + " " +
             std::to_string(code) + " taken as " + std::to_string(taken);
    code = taken;
}

}  // namespace

bool CheckMissionFile(CMissionData& mission, const std::string& path, uint64_t fileSize, std::string* error) {
    if (fileSize < kMissionFileSize) {
        *error = "The mission file " + path + " is " + std::to_string(fileSize) + " bytes long; a mission file holds " +
                 std::to_string(kMissionFileSize) + ".";
        return false;
    }
    if (fileSize > kMissionFileSize)
        platform::LogLine("the mission file %s is %s bytes long; the %s bytes after its %s are not read", path.c_str(),
                          std::to_string(fileSize).c_str(), std::to_string(fileSize - kMissionFileSize).c_str(),
                          std::to_string(kMissionFileSize).c_str());
    std::string clamped;
    for (int i = 0; i < kMissionVehicles; ++i) {
        CMissionFlight& r = mission.flights[i];
        // Empty slots are skipped before any check, so leftover values in them cannot refuse the
        // mission.
        if (r.PilotKind < 0 || r.VisualType <= -1) continue;
        Limit limits[7];
        if (const Limit* bad = FirstAbsurd(r, limits)) {
            char value[64];
            // The %g form shortens large values: the coordinate bounds print as -1e+07 and 1e+07.
            std::snprintf(value, sizeof value, "%g", bad->value);
            char range[96];
            std::snprintf(range, sizeof range, "%g to %g %s", bad->low, bad->high, bad->unit);
            *error = "The mission file " + path + " cannot be flown: vehicle record " + std::to_string(i) + " has " +
                     bad->field + " " + value + " (it must be from " + range + ").";
            return false;
        }
        // Negative pilot kinds are empty slots; above 1 every kind is a computer pilot's.
        ClampCode(i, "PilotKind", r.PilotKind, 0, 1, clamped);
        ClampCode(i, "Side", r.Side, 0, 1, clamped);
        ClampCode(i, "SkillLevel", r.SkillLevel, 0, 3, clamped);
    }
    // The notes of all records are gathered into one log line, written only when the mission is
    // accepted.
    if (!clamped.empty())
        platform::LogLine("the mission file %s has codes out of range: %s", path.c_str(), clamped.c_str());
    return true;
}
