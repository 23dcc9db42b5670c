#include "sim/mission/mission_doc_builders.h"

#include <algorithm>

#include "app/kernel/game_world.h"
#include "platform/base/log.h"
#include "sim/mission/mission_data.h"

namespace {

constexpr float kStartPitch = 12.0f;
constexpr float kStartSpeed = 400.0f;  // miles per hour
// The far heading of the launch-site tables: 3.14159 x 57.296 in float, a hair past 180.
constexpr float kFarHeading = 180.00055f;
constexpr int32_t kCarrierTypes[] = {8, 16};
constexpr int32_t kOpponentLowType = 14;  // flies its whole route at 500 ft in air-to-air training

struct LaunchSite {
    double north, east, down;
    float heading;
};

// A vehicle another machine flies: its position comes from the network.
void Park(CMissionFlight& f) {
    f.PilotKind = 1;
    f.OwnedHere = 0;
    f.PositionNorth = -1000000.0;
    f.PositionEast = -1000000.0;
    f.PositionDown = -20000.0;
}

// No model of type 9 is flown by other players; the parked ones take 10 instead.
int32_t ParkedType(int32_t type) { return type == 9 || type == 17 ? 10 : type; }

void PlacePlayer(CMissionData& mission, int32_t type, int32_t wingStore, int32_t centerStore, int32_t side,
                 const LaunchSite& site) {
    CMissionFlight& f = mission.flights[0];
    f.PilotKind = 0;
    f.OwnedHere = 1;
    mission.settings.EyepointIndex = 0;
    f.VisualType = type;
    f.WingStoreType = wingStore;
    f.CenterStoreType = centerStore;
    f.Side = side;
    f.Roll = 0.0f;
    f.Pitch = kStartPitch;
    f.InitialSpeed = kStartSpeed;
    f.PositionNorth = site.north;
    f.PositionEast = site.east;
    f.PositionDown = site.down;
    f.Heading = site.heading;
}

// A launch site below 0 is taken as one past the tables, like every number above 15.
LaunchSite NetLaunchSite(int32_t site) {
    switch (site) {
        case 0: return {645840, 216225, -3000, 0.0f};
        case 1: return {610480, 270138, -5000, 0.0f};
        case 2:
        case 14: return {702000, 239811, -5200, 180.0f};
        case 3:
        case 15: return {653343, 313262, -4980, 0.0f};
        default: return {68640, -422400, -10000, kFarHeading};
    }
}

LaunchSite OnlineLaunchSite(int32_t site) {
    static const LaunchSite kSites[16] = {
        {648163, 215955, -2770, 0.0f}, {648465, 336380, -5000, 0.0f},  {581990, 347900, -3825, 0.0f},
        {704090, 344595, -2220, 0.0f}, {549850, -665030, -1970, 0.0f}, {44950, -354830, -240, 0.0f},
        {-159650, 245770, -240, 0.0f}, {-120050, 410775, -3590, 0.0f}, {-380750, 513075, -2730, 0.0f},
        {309600, -533090, -240, 0.0f}, {-24350, -361430, -2540, 0.0f}, {365050, 34575, -2560, 0.0f},
        {-172850, 506475, -240, 0.0f}, {-222350, 476775, -240, 0.0f},  {581990, 347900, -3825, 0.0f},
        {704090, 344595, -2220, 0.0f},
    };
    if (site < 0 || site > 15) return {211200, -422400, -10000, kFarHeading};
    return kSites[site];
}

void AssignOpponent(CMissionFlight& f, int32_t type, int32_t level) {
    f.VisualType = type;
    f.SkillLevel = level;
    if (type != kOpponentLowType) return;
    f.PositionDown = -500.0;
    // The count comes from the file: only the points the record holds are moved.
    const int points = std::clamp(f.Route.RoutePointCount, 0, kMissionRoutePoints);
    for (int p = 0; p < points; ++p) f.Route.RouteDown[p] = -500.0;
}

}  // namespace

void BuildNetMissionDoc(const CGameWorld& world, CMissionData& mission) {
    platform::DebugPrintf("Got into net player doc\n");
    for (int i = 11; i < kMissionVehicles; ++i) {
        CMissionFlight& f = mission.flights[i];
        Park(f);
        f.VisualType = ParkedType(i - 11);
        f.WingStoreType = f.CenterStoreType = 1;
    }
    for (int i = 0; i <= 10; ++i) {
        CMissionFlight& f = mission.flights[i];
        f.OwnedHere = 0;
        // Every machine simulates the carriers itself.
        if (std::find(std::begin(kCarrierTypes), std::end(kCarrierTypes), f.VisualType) != std::end(kCarrierTypes))
            f.OwnedHere = 1;
        else
            Park(f);
    }
    const NetChoice& c = world.netChoice;
    PlacePlayer(mission, c.aircraftType, c.wingStoreType, c.centerStoreType, c.launchSite > 1 ? 1 : 0,
                NetLaunchSite(c.launchSite));
}

void BuildOnlineMissionDoc(const CGameWorld& world, CMissionData& mission) {
    for (int i = 0; i < kMissionVehicles; ++i) {
        CMissionFlight& f = mission.flights[i];
        Park(f);
        f.VisualType = ParkedType(i / 2);
        f.WingStoreType = f.CenterStoreType = i / 4;
        f.Side = 0;
    }
    const NetChoice& c = world.netChoice;
    PlacePlayer(mission, c.aircraftType, c.wingStoreType, c.centerStoreType, c.onlineSide,
                OnlineLaunchSite(c.launchSite));
}

void BuildTwoPlayerMissionDoc(const CGameWorld& world, CMissionData& mission) {
    const HostOptions& h = world.hostOptions;
    const auto first = static_cast<int32_t>(h.aircraftFirst), second = static_cast<int32_t>(h.aircraftSecond);
    for (int i = 0; i < kMissionVehicles; ++i) {
        CMissionFlight& f = mission.flights[i];
        Park(f);
        f.VisualType = i < 16 ? first : second;
        f.WingStoreType = f.CenterStoreType = i / 4;
        f.Side = 0;
    }
    // Any number but 1 is the first machine.
    const int n = world.dplayInfo && world.dplayInfo->playerNumber == 1 ? 1 : 0;
    // This machine flies the first aircraft as player 1 and the second as player 0; record 1
    // is the other one, parked, its position coming from the network.
    const int32_t mine = n == 1 ? first : second, theirs = n == 1 ? second : first;
    const int32_t* myStores = n == 1 ? &h.stores[0] : &h.stores[2];
    const int32_t* theirStores = n == 1 ? &h.stores[2] : &h.stores[0];
    const uint32_t altitude = n == 1 ? h.altitudeFirst : h.altitudeSecond;

    CMissionFlight& me = mission.flights[0];
    me.PilotKind = 0;
    me.OwnedHere = 1;
    mission.settings.EyepointIndex = 0;
    me.Roll = 0.0f;
    me.Pitch = 0.0f;
    me.Heading = 180.0f * float(n);
    me.InitialSpeed = kStartSpeed;
    me.PositionNorth = 52800.0 + 5280.0 * double(h.distanceMiles) * n;
    me.PositionEast = -422400.0;
    me.PositionDown = -double(altitude);
    me.VisualType = mine;
    me.WingStoreType = myStores[0];
    me.CenterStoreType = myStores[1];
    me.Side = mine > 9 ? 1 : 0;
    CMissionFlight& other = mission.flights[1];
    other.VisualType = theirs;
    other.WingStoreType = theirStores[0];
    other.CenterStoreType = theirStores[1];
}

void ApplyTrainingSetup(const CGameWorld& world, CMissionData& mission) {
    switch (world.gameMode) {
        case kModeLandingTraining:
        case kModeAirToGroundTraining:
        case kModeCarrierTraining:
            for (CMissionFlight& f : mission.flights)
                if (f.PilotKind == 0) f.VisualType = world.trainingAircraft;
            return;
        case kModeAirToAirTraining: break;
        default: return;
    }
    const TrainingA2A& groups = world.trainingA2A;
    int k = 0;
    for (CMissionFlight& f : mission.flights) {
        if (f.PilotKind == 0) {
            f.VisualType = world.trainingAircraft;
        } else if (f.PilotKind == 1) {
            // Only twelve groups are chosen; the computer-flown records past them keep their own.
            if (k < 12)
                AssignOpponent(f, static_cast<int32_t>(groups.types[k]), static_cast<int32_t>(groups.levels[k]));
            ++k;
        } else {
            f.PilotKind = -1;
        }
    }
}
