#pragma once
// The mission document: everything a flight is built from, read in one pass from a mission
// file (".ssv"). The file has no header and no version: it is a fixed image of
// kMissionFileSize bytes, little-endian, read field by field. A file cut short leaves every
// field past its end at the default given here; bytes past the image are never read.
// World axes: north, east, down; feet, degrees and seconds unless a field says otherwise.
#include <cstdint>
#include <istream>

#include "app/kernel/airbase_record.h"
#include "sim/mission/mission_vehicles.h"

inline constexpr int kMissionWaypoints = 10;
inline constexpr int kMissionRoutePoints = 100;
inline constexpr int kMissionTailRows = 5;
inline constexpr int kMissionAuxRecords = 200;
inline constexpr int kMissionGoals = 50;
inline constexpr int kMissionGoalLists = 10;
inline constexpr int kMissionTimedMessages = 10;
inline constexpr int kMissionTargetAreas = 10;
inline constexpr int kMissionNameLength = 255;  // bytes of a name field on disk
inline constexpr int kMissionLinkPairs = 8;

// Sizes and offsets of the file image.
inline constexpr size_t kMissionFlightSize = 6020;
inline constexpr size_t kMissionAirbaseSize = 76;
inline constexpr size_t kMissionAuxSize = 12;
inline constexpr size_t kMissionGoalSize = 64;
inline constexpr size_t kMissionTimedMessageSize = 20;
inline constexpr size_t kMissionSettingsSize = 654;
inline constexpr size_t kMissionBasePointSize = 20;
inline constexpr size_t kMissionAirbasesAt = kMissionVehicles * kMissionFlightSize;
inline constexpr size_t kMissionAuxAt = kMissionAirbasesAt + kMissionAirbaseCount * kMissionAirbaseSize;
inline constexpr size_t kMissionGoalsAt = kMissionAuxAt + kMissionAuxRecords * kMissionAuxSize;
inline constexpr size_t kMissionTimedMessagesAt = kMissionGoalsAt + kMissionGoals * kMissionGoalSize;
inline constexpr size_t kMissionSettingsAt = kMissionTimedMessagesAt + kMissionTimedMessages * kMissionTimedMessageSize;
inline constexpr size_t kMissionBasePointsAt = kMissionSettingsAt + kMissionSettingsSize;
inline constexpr size_t kMissionFileSize = kMissionBasePointsAt + kMaxBasePoints * kMissionBasePointSize;
static_assert(kMissionFileSize == 206894);

// A message a computer pilot posts when it reaches a waypoint, in the order stored; a
// negative group means none.
struct CMissionArrivalMessage {
    int32_t p2 = 0;
    int32_t p1 = 0;
    int32_t group = -1;
    int32_t id = -1;

    bool operator==(const CMissionArrivalMessage&) const = default;
};

struct CMissionWaypoint {
    int32_t Maneuver = -1;  // 0 to 6; negative: none
    int32_t WaypointWord1 = -1;
    int32_t WaypointWord2 = -1;
    float WaypointLimit = 1000000.0f;
    double ManeuverParam[11] = {};
    CMissionArrivalMessage ArrivalMessageA;
    CMissionArrivalMessage ArrivalMessageB;

    void Read(std::istream& in);
    bool operator==(const CMissionWaypoint&) const = default;
};

// The route, held column by column; the point numbers are not in the file.
struct CMissionRoute {
    CMissionRoute();

    int32_t RoutePointCount = 0;  // the pilot takes that many points, 0 to 100
    float RouteParam[kMissionRoutePoints];
    double RouteNorth[kMissionRoutePoints] = {};
    double RouteEast[kMissionRoutePoints] = {};
    double RouteDown[kMissionRoutePoints] = {};
    int32_t RouteMessageP2[kMissionRoutePoints] = {};
    int32_t RouteMessageP1[kMissionRoutePoints] = {};
    int32_t RouteMessageId[kMissionRoutePoints];
    int32_t RouteMessageGroup[kMissionRoutePoints];
    float PointNumber[kMissionRoutePoints];  // 0.0 to 99.0

    void Read(std::istream& in);
    bool operator==(const CMissionRoute&) const = default;
};

// One of the eight (vehicle index, pilot link slot) pairs the aircraft links in its second
// set-up pass; the vehicle index is used when 0 to 24, the slot when 1 to 7.
struct MissionLinkPair {
    int32_t vehicleIndex;
    int32_t linkSlot;
};

// One vehicle and its start state. On disk the link entries are four (index, 12-byte block)
// pairs whose blocks overlap the words after them in memory; of the blocks only the first word
// of the second and of the third survives, and those are the only block words kept.
struct CMissionFlight {
    int32_t Invulnerable = 0;  // non-zero: takes no damage
    int32_t GearDown = 0;      // gear, flaps and the third part start extended when non-zero
    int32_t Side = -1;         // 0 USA, 1 Daduz
    int32_t PilotKind = -1;    // 0 the player, above 0 computer-flown, negative an empty slot
    int32_t SkillLevel = -1;   // 0 to 3
    int32_t FlapsFull = -1;    // not on disk: 1 = full flaps whenever the gear is down
    int32_t VisualType = -1;   // -1 or less: no vehicle
    int32_t LinkIndex[4] = {-1, -1, -1, -1};
    int32_t LinkBlock1Word = -1;  // first word of the second link block
    int32_t LinkBlock2Word = -1;  // first word of the third link block
    int32_t FormationSlot = 1;
    int32_t TargetIndex = -1;
    int32_t LinkWord14 = -1;
    int32_t LinkWord15 = -1;
    int32_t PilotLinkIndex = -1;
    int32_t FormationMode = 0;
    int32_t HeaderWord18 = 0;
    int32_t FadLevel = 0;       // automatic-flight level times 4
    float InitialSpeed = 0.2f;  // miles per hour
    int32_t HeaderWord21 = 0;
    float Roll = 0.0f;
    float Pitch = 0.0f;
    float Heading = 0.0f;
    double PositionNorth = 0.0;
    double PositionEast = 0.0;
    double PositionDown = 0.0;  // altitude = -down
    int32_t WingStoreType = 0;  // as on disk; the stores take a negative type as none
    int32_t CenterStoreType = 0;
    CMissionWaypoint Waypoint[kMissionWaypoints];
    CMissionRoute Route;
    // The tail table, five rows of (a, b, c, d) held as four columns.
    int32_t TailA[kMissionTailRows] = {};
    int32_t TailB[kMissionTailRows] = {};
    int32_t TailC[kMissionTailRows] = {};
    float TailD[kMissionTailRows] = {};
    int32_t GroupId = 0;
    int32_t OwnedHere = 1;  // not on disk: 1 = this machine simulates the vehicle

    void Read(std::istream& in);
    // Pair k (0 to 7) as the link words give it.
    MissionLinkPair LinkPair(int k) const;
    bool operator==(const CMissionFlight&) const = default;
};

// An airbase area of the mission; the world turns those with a width and a length into
// airbase records heading 360.
struct CMissionAirbase : MissionAirbaseEntry {
    CMissionAirbase() {
        owner = -1;
        width = 100;
    }
    void Read(std::istream& in);
    bool operator==(const CMissionAirbase&) const = default;
};

// Read and kept; nothing in the flight uses them.
struct CMissionAuxRecord {
    int32_t words[3] = {};
    void Read(std::istream& in);
    bool operator==(const CMissionAuxRecord&) const = default;
};

// The goal records as sixteen columns of kMissionGoals.
struct CMissionGoals {
    CMissionGoals();

    int32_t GoalActor[kMissionGoals];  // vehicle index whose action counts; -1 anyone
    int32_t GoalSubject[kMissionGoals];
    int32_t GoalKind[kMissionGoals];  // 1, 4, 5, 15, 16 or 21; -1 unused
    int32_t GoalWord3[kMissionGoals];
    int32_t GoalWord4[kMissionGoals];
    int32_t GoalWord5[kMissionGoals];
    // Per list: 1 = not in the list, 2 = must be met, 0 = must not be met.
    int32_t GoalList[kMissionGoalLists][kMissionGoals];

    // Record `index` in its disk order.
    void Read(std::istream& in, int index);
    bool operator==(const CMissionGoals&) const = default;
};

// The timed messages as five columns of kMissionTimedMessages.
struct CMissionTimedMessages {
    CMissionTimedMessages();

    float MessageTime[kMissionTimedMessages];  // seconds since the director's first step
    int32_t MessageGroup[kMissionTimedMessages];
    int32_t MessageId[kMissionTimedMessages];
    int32_t MessageP1[kMissionTimedMessages];
    uint32_t MessageP2[kMissionTimedMessages];  // raw 32 bits, passed on as they stand

    void Read(std::istream& in, int index);
    bool operator==(const CMissionTimedMessages&) const = default;
};

struct CMissionTargetArea {
    float north = 0.0f;
    float east = 0.0f;
    float radius = 0.0f;  // miles

    bool operator==(const CMissionTargetArea&) const = default;
};

inline constexpr char kDefaultGunDataName[] = "SkyrendData//TargetData//StationaryGunData";

struct CMissionSettings {
    CMissionSettings();

    float SettingsWord0 = -1.0f;
    float SettingsWord1 = -1.0f;
    int32_t SettingsWord2 = 1;
    int32_t SettingsWord3 = 0;
    int32_t EyepointIndex = -1;  // the vehicle the cameras follow; must be 0 to 31
    float SettingsWord5 = 390.0f;
    // The 255 bytes of the field and a terminator after them, so a full field stays a string.
    char GunDataName[kMissionNameLength + 1];  // the gun data file without ".txt"
    char SettingsName2[kMissionNameLength + 1] = {};
    CMissionTargetArea TargetArea[kMissionTargetAreas];
    int32_t TargetAreaCount = 0;  // areas whose radius is above 0, counted while reading

    void Read(std::istream& in);
    bool operator==(const CMissionSettings&) const = default;
};

// North, east, down in feet, radius in miles, side; the world stops at the first record
// whose first four words are 0.
struct CMissionBasePoint : MissionBasePointEntry {
    void Read(std::istream& in);
    bool operator==(const CMissionBasePoint&) const = default;
};

// The transient document: made, read, patched by the network and training builders and
// turned into the mission's objects while a mission loads, then destroyed.
class CMissionData {
public:
    CMissionData() = default;

    // Fills the document from a stream at offset 0, in file order. Checks nothing: a missing
    // file is the caller's to report, and what a short file does not hold keeps its default.
    void ReadMissionData(std::istream& in);

    // The airbases and base points in the form the world reads them.
    MissionBaseData BaseData() const;

    bool operator==(const CMissionData&) const = default;

    CMissionFlight flights[kMissionVehicles];
    CMissionAuxRecord auxRecords[kMissionAuxRecords];
    CMissionAirbase airbases[kMissionAirbaseCount];
    CMissionGoals goals;
    CMissionTimedMessages timedMessages;
    CMissionSettings settings;
    CMissionBasePoint basePoints[kMaxBasePoints];
};
