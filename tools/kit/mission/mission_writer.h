#pragma once
// Mission files (".ssv"): the fixed image of 206894 bytes the game reads field by field. The
// builder starts with every record at the value the game's document gives it, so what is not
// set reads back as the game's default. Feet, degrees, seconds; north, east, down.
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// A message posted by a computer pilot or by the mission director: (group, id, p1, p2, 0).
// A negative group means none.
struct MissionMessage {
    int32_t group = -1;
    int32_t id = -1;
    int32_t p1 = 0;
    int32_t p2 = 0;
};

struct MissionWaypoint {
    int32_t maneuver = -1;  // 0 to 6; negative: none
    int32_t word1 = -1;
    int32_t word2 = -1;
    float limit = 1000000.0f;
    double params[11] = {};
    MissionMessage arrivalA;  // posted when the pilot reaches the waypoint
    MissionMessage arrivalB;
};

struct MissionRoutePoint {
    float param = -1.0f;
    double north = 0.0, east = 0.0, down = 0.0;
    MissionMessage message;
};

inline constexpr int kMissionLinkPairs = 8;

struct MissionVehicle {
    int32_t invulnerable = 0;
    int32_t side = -1;       // 0 USA, 1 Daduz
    int32_t pilotKind = -1;  // 0 the player, above 0 computer-flown, negative none
    int32_t skillLevel = -1;
    int32_t visualType = -1;
    // The link entries as they stand on disk: an index and a block of three words each. Place
    // link pairs through MissionWriter::PlaceLinkPair rather than here.
    int32_t linkIndex[4] = {-1, -1, -1, -1};
    int32_t linkBlock[4][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    int32_t formationSlot = 1;
    int32_t targetIndex = -1;
    int32_t linkWord14 = -1;
    int32_t linkWord15 = -1;
    int32_t pilotLinkIndex = -1;
    float initialSpeed = 0.2f;  // miles per hour
    int32_t headerWord21 = 0;
    int32_t wingStoreType = 0;
    int32_t centerStoreType = 0;
    float roll = 0.0f, pitch = 0.0f, heading = 0.0f;
    double north = 0.0, east = 0.0, down = 0.0;
    int32_t headerWord18 = 0;
    int32_t fadLevel = 0;  // automatic-flight level times 4
    int32_t gearDown = 0;
    int32_t formationMode = 0;
    std::vector<MissionWaypoint> waypoints;  // at most 10
    std::vector<MissionRoutePoint> route;    // at most 100; their number is the point count
    uint32_t tailTable[20] = {};             // the tail rows (a, b, c, d) as raw words in disk order
    int32_t groupId = 0;
};

// An airbase area: the values of an airbase file entry without its heading (the world gives
// mission areas heading 360). A zero width or length leaves the record out of the world.
struct MissionAirbase {
    int32_t owner = -1;
    int32_t kind = 0;
    int32_t baseId = 0;
    int32_t approach = 0;  // the runway word; 0 for an area without a runway
    int32_t width = 100;
    int32_t length = 0;
    int32_t approachDistance = 0;
    int32_t centre[3] = {};
    int32_t taxiPoint[3] = {};
    int32_t pointB[3] = {};
    int32_t pointC[3] = {};
};

inline constexpr int kMissionGoalLists = 10;

struct MissionGoal {
    int32_t actor = -1;  // -1 anyone
    int32_t subject = -1;
    int32_t kind = -1;
    int32_t words[3] = {-1, -1, -1};
    // Per list: 1 = not in the list, 2 = must be met, 0 = must not be met.
    int32_t lists[kMissionGoalLists] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

struct MissionTimedMessage {
    float time = 10000.0f;  // seconds since the director's first step
    int32_t group = -1;
    int32_t id = -1;
    int32_t p1 = -1;
    uint32_t p2 = 0xBF800000u;  // raw 32 bits; the director reads an index here as a float
};

struct MissionTargetArea {
    float north = 0.0f, east = 0.0f;
    float radiusMiles = 0.0f;
};

struct MissionSettings {
    float word0 = -1.0f, word1 = -1.0f;
    int32_t word2 = 1, word3 = 0;
    int32_t eyepoint = -1;
    float word5 = 390.0f;
    std::string gunDataName = "SkyrendData//TargetData//StationaryGunData";
    std::string name2;
    std::vector<MissionTargetArea> targetAreas;  // at most 10
};

struct MissionBasePoint {
    int32_t north = 0, east = 0, down = 0;
    int32_t radiusMiles = 0;
    int32_t side = 0;
};

class MissionWriter {
public:
    static constexpr int kVehicles = 32;
    static constexpr int kAirbases = 100;
    static constexpr int kAuxRecords = 200;
    static constexpr int kGoals = 50;
    static constexpr int kTimedMessages = 10;
    static constexpr int kBasePoints = 10;
    static constexpr size_t kFileSize = 206894;

    // Vehicle record 0 to 31 (an index outside is clamped, so a caller checks it first).
    MissionVehicle& Vehicle(int index);
    // Places link pair k (0 to 7) of a vehicle: the words the aircraft reads as (vehicle index,
    // link slot) are shared by neighbouring pairs, so a pair that would change a word another
    // pair placed is refused with false and the reason.
    bool PlaceLinkPair(int vehicle, int k, int32_t vehicleIndex, int32_t linkSlot, std::string& error);

    std::vector<MissionAirbase> airbases;       // at most 100
    std::vector<uint32_t> auxWords;             // three per record, at most 600
    std::vector<MissionGoal> goals;             // at most 50
    std::vector<MissionTimedMessage> messages;  // at most 10
    MissionSettings settings;
    std::vector<MissionBasePoint> basePoints;  // at most 10

    // The file image; false with the reason when a list is too long, a name does not fit its
    // field with its terminator, a value is not finite, or a placed link pair gives a pair that
    // shares its words a link of its own.
    bool Build(std::vector<uint8_t>& out, std::string& error) const;
    bool Write(const std::string& path, std::string& error) const;

private:
    bool CheckLinkPairs(int vehicle, std::string& error) const;

    MissionVehicle vehicles_[kVehicles];
    // Which vehicle words (6 to 16 of the eight pairs) a placed pair has fixed, and the pairs placed.
    bool placed_[kVehicles][11] = {};
    bool pairPlaced_[kVehicles][kMissionLinkPairs] = {};
};

}  // namespace kit
