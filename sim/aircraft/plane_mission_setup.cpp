/*
 * Turns one aircraft's mission record into a flying aircraft. InitFromMission copies the start
 * state, picks pilot, force model and voice from a table indexed by aircraft type, applies the
 * world's difficulty settings and then either hands the flight plan to the computer pilot or
 * prepares the player's stick, sounds and overlays. LinkMissionObjects belongs after it, because
 * it resolves mission indices into object pointers and needs the pilot and first action chosen
 * there. Values from the mission are range checked before they index an array, and several bad
 * ones are reported and replaced. ResetFlight is separate and puts the aircraft into a fixed
 * flight state.
 */
#include <cstdio>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "platform/base/float_convert.h"
#include "platform/base/log.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/aero_force.h"
#include "sim/aircraft/carrier_force.h"
#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/tool_force.h"
#include "sim/mission/mission_data.h"
#include "sim/stores/store_files.h"

namespace {

enum class ForceKind { Aero, Carrier, Tool };
// The first two values are stored in voiceSide; kVoiceUnchanged tells InitFromMission to leave
// that field as it was.
enum Voice : int32_t { kFirstSide = 0, kSecondSide = 1, kVoiceUnchanged = -1 };

struct TypeSetup {
    const char* ai;
    const char* aero;
    ForceKind force;
    int32_t voice;
    bool strike;  // the enemy-size setting may scale it
};

constexpr const char* kGenericAI = "skyrenddata\\AIData\\generic_aid.txt";
constexpr const char* kCarrierAero = "skyrenddata\\AeroData\\USCarrier_apd.txt";

// The position in the table is the type number, so a row inserted in the middle would shift the
// types after it. The score rows and the tests on modelId in InitFromMission depend on the same
// numbers.
constexpr TypeSetup kTypeSetups[] = {
    {"skyrenddata\\AIData\\VorurOdod_aid.txt", "skyrenddata\\AeroData\\VorurOdod_apd.txt", ForceKind::Aero, kFirstSide,
     true},
    {"skyrenddata\\AIData\\VorurOdodB_aid.txt", "skyrenddata\\AeroData\\VorurOdodB_apd.txt", ForceKind::Aero,
     kFirstSide, true},
    {"skyrenddata\\AIData\\VorurOdodII_aid.txt", "skyrenddata\\AeroData\\VorurOdodII_apd.txt", ForceKind::Aero,
     kFirstSide, true},
    {"skyrenddata\\AIData\\RideZire_aid.txt", "skyrenddata\\AeroData\\RideZire_apd.txt", ForceKind::Aero, kFirstSide,
     true},
    {"skyrenddata\\AIData\\RideZireDelta_aid.txt", "skyrenddata\\AeroData\\RideZireDelta_apd.txt", ForceKind::Aero,
     kFirstSide, true},
    {"skyrenddata\\AIData\\SuperRideZire_aid.txt", "skyrenddata\\AeroData\\SuperRideZire_apd.txt", ForceKind::Aero,
     kFirstSide, true},
    {"skyrenddata\\AIData\\VureraVode_aid.txt", "skyrenddata\\AeroData\\VureraVode_apd.txt", ForceKind::Aero,
     kFirstSide, true},
    {"skyrenddata\\AIData\\DedozOve_aid.txt", "skyrenddata\\AeroData\\DedozOve_apd.txt", ForceKind::Aero, kFirstSide,
     true},
    {kGenericAI, kCarrierAero, ForceKind::Carrier, kFirstSide, false},
    {kGenericAI, "skyrenddata\\Aero Data\\USCarrier_apd.txt", ForceKind::Carrier, kFirstSide, false},
    {"skyrenddata\\AIData\\Daruzi_aid.txt", "skyrenddata\\AeroData\\Daruzi_apd.txt", ForceKind::Aero, kSecondSide,
     true},
    {"skyrenddata\\AIData\\Dozize_aid.txt", "skyrenddata\\AeroData\\Dozize_apd.txt", ForceKind::Aero, kSecondSide,
     true},
    {"skyrenddata\\AIData\\DidurEziri_aid.txt", "skyrenddata\\AeroData\\DidurEziri_apd.txt", ForceKind::Aero,
     kSecondSide, true},
    {"skyrenddata\\AIData\\Duridev_aid.txt", "skyrenddata\\AeroData\\Duridev_apd.txt", ForceKind::Aero, kSecondSide,
     true},
    {"skyrenddata\\AIData\\ZuzuvArir_aid.txt", "skyrenddata\\AeroData\\ZuzuvArir_apd.txt", ForceKind::Aero, kSecondSide,
     true},
    {"skyrenddata\\AIData\\Dedudiz_aid.txt", "skyrenddata\\AeroData\\Dedudiz_apd.txt", ForceKind::Aero, kSecondSide,
     true},
    {kGenericAI, kCarrierAero, ForceKind::Carrier, kSecondSide, false},
    {kGenericAI, "skyrenddata\\AeroData\\DaduzEscort_apd.txt", ForceKind::Aero, kSecondSide, false},
    {"skyrenddata\\AIData\\VEro_aid.txt", "skyrenddata\\AeroData\\VEro_apd.txt", ForceKind::Aero, kFirstSide, true},
    {"skyrenddata\\AIData\\Jackal_aid.txt", "skyrenddata\\AeroData\\Jackal_apd.txt", ForceKind::Aero, kFirstSide, true},
    {"skyrenddata\\AIData\\Lance_aid.txt", "skyrenddata\\AeroData\\Lance_apd.txt", ForceKind::Aero, kFirstSide, true},
    {"skyrenddata\\AIData\\Panther_aid.txt", "skyrenddata\\AeroData\\Panther_apd.txt", ForceKind::Aero, kFirstSide,
     true},
    {"skyrenddata\\AIData\\Leopard_aid.txt", "skyrenddata\\AeroData\\Leopard_apd.txt", ForceKind::Aero, kFirstSide,
     true},
    {"skyrenddata\\AIData\\Jacknife_aid.txt", "skyrenddata\\AeroData\\Jacknife_apd.txt", ForceKind::Aero, kFirstSide,
     true},
    {kGenericAI, "skyrenddata\\AeroData\\Tool_apd.txt", ForceKind::Tool, kVoiceUnchanged, false},
    {kGenericAI, "skyrenddata\\AeroData\\Tool_apd.txt", ForceKind::Tool, kVoiceUnchanged, false},
};
// Types 26 and above are carriers of the first side's voices; 33 keeps its voice.
constexpr TypeSetup kOtherTypeSetup = {kGenericAI, kCarrierAero, ForceKind::Carrier, kFirstSide, false};

// Returns a copy, so the voice of type 33 can be changed without touching the shared default row.
TypeSetup SetupOfType(uint32_t type) {
    if (type < std::size(kTypeSetups)) return kTypeSetups[type];
    TypeSetup setup = kOtherTypeSetup;
    if (type == 33) setup.voice = kVoiceUnchanged;
    return setup;
}

// A waypoint's manoeuvre code 0 to 6 as the pilot's state; a negative code, or one outside
// the map, is no manoeuvre.
constexpr int32_t kManoeuvreMap[] = {0, 5, 6, 7, 12, 8, 9};
// Lies outside the values of the map, so it cannot be confused with a real state.
constexpr int32_t kNoManoeuvre = 999;
constexpr int32_t kStraightAndLevel = 11;

// Code 4 becomes state 12, while -1 and 7 both become 999. Callers must check for that value
// before using the result as a state.
int32_t MappedManoeuvre(int32_t code) {
    if (code < 0 || code >= int32_t(std::size(kManoeuvreMap))) return kNoManoeuvre;
    return kManoeuvreMap[code];
}

constexpr float kDegreesToRadians = 0.01745329f;
constexpr float kMphToFtS = 1.4667f;

}  // namespace

// A result of -1 means no override, so InitFromMission keeps the skill level from the mission
// record.
int32_t GetSkillLevelOverride(CGameWorld*, int32_t) { return -1; }

int32_t CPlaneObject::ScoreValueByType(int32_t level) const {
    // Rows of levels 0, 1, 2 and any other; types 24 and above take the last row.
    constexpr int32_t kRows[][4] = {{2000, 2300, 2500, 3000}, {1500, 1700, 1900, 2500}, {1500, 1500, 1500, 1500},
                                    {1000, 1400, 1600, 2000}, {2100, 2400, 3000, 3500}, {3000, 3300, 3500, 4000},
                                    {1500, 1700, 1900, 2200}};
    // Type 8 maps to row 6, so at level 1 it scores 1700. The bounds test below sends types past
    // the end of this table to that same row.
    constexpr uint8_t kRowOfType[24] = {0, 0, 0, 0, 0, 0, 1, 2, 6, 6, 3, 0, 4, 1, 2, 5, 6, 6, 3, 6, 6, 0, 0, 1};
    const int row = modelId < std::size(kRowOfType) ? kRowOfType[modelId] : 6;
    // Levels below 0 or above 2 share the last column, so a level of 3 or more scores the highest
    // value of its row.
    return kRows[row][level >= 0 && level <= 2 ? level : 3];
}

// Without force feedback stickEffect stays null, and ReadMovingObjectEvent tests that pointer
// before it sends a jolt.
void CPlaneObject::AttachStickFeedback() {
    if (!World()->forceFeedback) return;
    stickEffect = std::make_unique<CStickFeedbackTrigger>();
    stickEffect->Bind(this);
}

void CPlaneObject::InitFromMission(CMissionData* mission, int32_t index) {
    CGameWorld* world = World();
    // A store table that cannot be read ends the set-up before any mission field is copied, and
    // missionSetupDone is not set.
    if (!ReadInternalStoreTable(*world, kindInterval, kindFuelCost)) return;
    // This has to come before the record is taken, since the index goes straight into the flights
    // array.
    if (index < 0 || index >= kMissionVehicles) {
        MessageReport("CPlaneObject:  vehicle index %d is not one of the mission's vehicles", index);
        return;
    }
    objectId = index;
    const CMissionFlight& r = mission->flights[index];

    // Pilot kind 0 is the player; any other kind counts as not human here, and LinkMissionObjects
    // treats a negative kind as no pilot.
    human = r.PilotKind == 0 ? 1 : 0;
    side = r.Side;
    // Any level of 1 or more marks an aircraft flown from the stick; the test near the end of this
    // method and ReadsStickAxes both rely on it.
    pilotInputLevel = human ? 3.0f : 0.0f;
    fadLevel = float(r.FadLevel) * 0.25f;

    // The position is held twice, in doubles for the integration and in floats for other uses, so
    // both must be set together. The third axis points down, which makes altitudes negative.
    positionDouble[0] = r.PositionNorth;
    positionDouble[1] = r.PositionEast;
    positionDouble[2] = r.PositionDown;
    position = {float(r.PositionNorth), float(r.PositionEast), float(r.PositionDown)};
    homePoint = position;

    formationMode = r.FormationMode;  // the formation guidance reports a mode outside its table
    // The formation slot is kept under this name, and the spacing and echelon commands in
    // ReadAircraftCommand read it from here.
    homeRunwayWord = r.FormationSlot;

    bool badTailWord = false;
    for (int i = 0; i < kRouteWaypoints; ++i) {
        RouteWaypoint& w = routeWaypoints[i];
        w.north = float(r.TailA[i]);
        w.east = float(r.TailB[i]);
        w.down = float(r.TailC[i]);
        int32_t n = platform::TruncateOr<int32_t>(r.TailD[i], 0);
        // The remainder of a negative number is negative in C++, so without this the heading and
        // entry index unpacked below could both be negative.
        if (n < 0) {
            badTailWord = true;
            n = 0;
        }
        // Three values are packed into one decimal number. 32090 unpacks to heading 90 from the
        // last three digits, entry index 2 from the thousands digit and parameter 3 from what
        // stands above it.
        w.heading = float(n % 1000);
        w.entryIndex = n % 10000 / 1000;
        w.parameter = n / 10000;
    }
    // Reported once after the loop, however many of the waypoints were bad.
    if (badTailWord) MessageReport("CPlaneObject:  aircraft %d has a negative waypoint word; taken as 0", index);

    currentWaypoint = 0;
    previousPoint[0] = 29.0f;
    previousPoint[1] = 37.0f;
    flightGroupId = r.GroupId;
    gearCommand = float(r.GearDown);
    gearDown = r.GearDown;
    invulnerable = r.Invulnerable;

    const int32_t skillOverride = GetSkillLevelOverride(world, index);
    skillLevel = float(skillOverride != -1 ? skillOverride : r.SkillLevel);
    scoreValue = ScoreValueByType(platform::TruncateOr<int32_t>(skillLevel, 0));

    // Brakes and flaps follow the gear: an aircraft that starts with its gear up gets 0 for all
    // three commands. With the gear down the flaps start at half, or at full if the record says
    // so.
    brakeCommand = gearCommand;
    flapCommand = r.FlapsFull == 1 ? gearCommand : 0.5f * gearCommand;
    gunnerPresent = 0;

    const TypeSetup type = SetupOfType(modelId);
    // The hook may be unset, which leaves the aircraft without a new pilot; this is why later code
    // tests control before using it.
    if (aircraftSetupHooks.makePilot) control = aircraftSetupHooks.makePilot(this, type.ai);
    switch (type.force) {
        case ForceKind::Aero: force = new CAeroForce(this, type.aero); break;
        case ForceKind::Carrier: force = new CCarrierForce(this, type.aero); break;
        case ForceKind::Tool: force = new CToolForce(this, type.aero); break;
    }
    // Only the player's aircraft sets the voice side, so computer aircraft of the other side do
    // not change it.
    if (human && type.voice != kVoiceUnchanged) voiceSide = type.voice;
    if (modelId == 6 || modelId == 13) gunnerPresent = 1;
    if (modelId == 2 && world->extraGunner) {
        gunStationCount = 4;
        gunnerPresent = 1;
    }

    float rollDeg = r.Roll, pitchDeg = r.Pitch, headingDeg = r.Heading;
    // Roll and pitch outside their range are replaced by level flight, not wrapped. A negative
    // heading gets one full turn added, so -90 becomes 270.
    if (rollDeg > 180.0f || rollDeg < -180.0f) rollDeg = 0.0f;
    if (pitchDeg > 90.0f || pitchDeg < -90.0f) pitchDeg = 0.0f;
    if (headingDeg < 0.0f) headingDeg += 360.0f;
    roll = rollDeg * kDegreesToRadians;
    pitch = pitchDeg * kDegreesToRadians;
    heading = headingDeg * kDegreesToRadians;
    // The axes must be built before the velocity is set, because the start velocity is the forward
    // axis scaled by the speed.
    RotateAxes(forward, right, down, roll, pitch, heading);

    // The record gives the speed in miles per hour and the simulation uses feet per second: 300
    // becomes about 440.
    const float startSpeed = r.InitialSpeed * kMphToFtS;
    VecScaleLeft(Velocity, startSpeed, forward);
    // The world velocity in body axes. A sideways and downward seed of 0.01 ft/s would stay in
    // the integrated body velocity: a carrier would sink and speed up under its lift.
    bodyVelocity = {startSpeed, 0.0f, 0.0f};

    netOwned = uint32_t(r.OwnedHere);
    distantPartScale = 1.0f;

    // The size and survivability settings are left out of network games, where these values stay
    // as they were.
    if (!world->netGame) {
        const bool enemyComputer = r.Side == 1 && !human;
        const float s = world->enemySize;
        if (s != 0.0f && enemyComputer && type.strike) {
            distantPartScale = s;
            // The hit box grows by more than the drawn size on two of its axes: at a setting of 2
            // the half extents are multiplied by 3, 2.5 and 2.
            hitBoxHalfExtent[0] *= 1.5f * s;
            hitBoxHalfExtent[1] *= 1.25f * s;
            hitBoxHalfExtent[2] *= s;
        }
        const float v = world->enemySurvivability;
        if (v > 1.0f) {
            // A higher setting lowers the damage limit of computer enemies: at 2 it is halved.
            // Types 8 and 16, both carriers in the type table, are exempt. The next line then
            // keeps the limit from falling below 1.
            if (enemyComputer && modelId != 8 && modelId != 16) damageLimit /= v;
            if (damageLimit < 1.0f) damageLimit = 1.0f;
        }
        const float p = world->playerSurvivability;
        // For the player the setting works the other way and multiplies the limit, so 2 doubles
        // it.
        if (p > 1.0f && human) damageLimit *= p;
    }

    airborne = 1;
    InitStores(mission, index);
    // No cruise flow to divide by: no endurance rather than an infinite one.
    fullEndurance = cruiseFuelFlow > 0.0f ? (externalFuel + internalFuel) / cruiseFuelFlow / 60.0f : 0.0f;

    // The mission names one aircraft as the eyepoint, and both cameras are attached to it if they
    // exist.
    if (index == mission->settings.EyepointIndex && scene) {
        if (scene->camera1) scene->camera1->owner = this;
        if (scene->camera2) scene->camera2->owner = this;
    }

    // From here the two kinds of aircraft part ways: a computer pilot receives the flight plan,
    // while the player gets stick effects, overlays and engine sound.
    if (pilotInputLevel < 1.0f) {
        if (control) HandMissionFlightToPilot(r);
    } else {
        AttachStickFeedback();
        InitOverlayMsgs();
        landingStrip = r.FormationSlot;
        SendMessage(kGroupSound, kSoundLoadJetEngines, 0, 0, 0);
        engineSoundMode = 1;
        if (world->arcadeMode == 0) boostEnergy = 90.0f;
        CentrePlayerStick();
    }

    // Each part has a pair of motions, the first for a nonzero command and the second for zero, so
    // the commands set above must be final by now. ReadMessages passes the completions on to
    // OnPartMotionDone.
    brakeMotionRunning = StartPartMotion(brakeCommand != 0.0f ? 5 : 6, 0, 0, 1, 0);
    gearMotionRunning = StartPartMotion(gearCommand != 0.0f ? 1 : 2, 0, 0, 1, 0);
    flapMotionRunning = StartPartMotion(flapCommand != 0.0f ? 3 : 4, 0, 0, 1, 0);

    if (world->onlineActive && aircraftSetupHooks.loadArenaGunAndDamage) aircraftSetupHooks.loadArenaGunAndDamage(this);
    // Set last, so the early returns above never mark an aircraft as set up.
    missionSetupDone = 1;
}

// The pilot must exist, which the caller checks. The first waypoint's manoeuvre becomes the
// opening action, and waypoints and route are then copied into the pilot's own arrays.
void CPlaneObject::HandMissionFlightToPilot(const CMissionFlight& r) {
    CControl& pilot = *control;
    const int32_t first = r.Waypoint[0].Maneuver;
    // A negative code means that no manoeuvre was ordered and gets a debug line; a code above 6 is
    // an error in the mission and gets a report. Both end in level flight.
    if (first < 0) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "No Maneuver was commanded for AC index #%d\n   Hardcoding to maneuver #11 (fly straight and "
                      "level)\n",
                      objectId);
        platform::DebugOutput(line);
        pilot.WaypointAction = kStraightAndLevel;
    } else {
        const int32_t mapped = MappedManoeuvre(first);
        if (mapped == kNoManoeuvre)
            MessageReport("CPlaneObject:  aircraft %d has manoeuvre code %d, outside 0 to 6; it flies level", objectId,
                          first);
        pilot.WaypointAction = mapped == kNoManoeuvre ? kStraightAndLevel : mapped;
    }
    // The state starts as level flight even when the opening action is something else; that action
    // is held in WaypointAction.
    pilot.AIState = kStraightAndLevel;
    pilot.FlightWord = r.FormationMode;
    pilot.FlightPosition = r.FormationSlot;
    pilot.DecisionBias1 = float(r.HeaderWord21);

    for (int i = 0; i < kWaypointCount; ++i) {
        const CMissionWaypoint& from = r.Waypoint[i];
        AIWaypoint& to = pilot.Waypoints[i];
        // Here 999 is stored as it is and not replaced by level flight, so a waypoint without a
        // manoeuvre can still be told apart.
        to.action = MappedManoeuvre(from.Maneuver);
        to.kind = from.WaypointWord1;
        to.vehicle = from.WaypointWord2;
        to.radius = from.WaypointLimit;
        to.x = from.ManeuverParam[0];
        to.y = from.ManeuverParam[1];
        to.z = from.ManeuverParam[2];
        // The first three parameters are the waypoint's position, so the eight general ones are
        // read from index 3 to 10.
        for (int j = 0; j < 8; ++j) to.params[j] = from.ManeuverParam[3 + j];
        const CMissionArrivalMessage* messages[2] = {&from.ArrivalMessageA, &from.ArrivalMessageB};
        for (int m = 0; m < 2; ++m) {
            to.arrivalP2[m] = messages[m]->p2;
            to.arrivalP1[m] = messages[m]->p1;
            to.arrivalId[m] = messages[m]->id;
            to.arrivalGroup[m] = messages[m]->group;
        }
    }

    const CMissionRoute& route = r.Route;
    int32_t count = route.RoutePointCount;
    // The count comes from the mission and drives the copy below, so it is held between 0 and the
    // capacity to keep the loop inside the arrays.
    if (count > kRouteCapacity || count < 0) {
        MessageReport("CPlaneObject:  aircraft %d has a route of %d points; it takes %d", objectId, count,
                      count < 0 ? 0 : kRouteCapacity);
        count = count < 0 ? 0 : kRouteCapacity;
    }
    pilot.RouteCount = count;
    for (int i = 0; i < count; ++i) {
        pilot.RoutePos[i][0] = float(route.RouteNorth[i]);
        pilot.RoutePos[i][1] = float(route.RouteEast[i]);
        pilot.RoutePos[i][2] = float(route.RouteDown[i]);
        pilot.RouteSpeed[i] = route.RouteParam[i];
        pilot.RouteMsgGroup[i] = route.RouteMessageGroup[i];
        pilot.RouteMsgId[i] = route.RouteMessageId[i];
        pilot.RouteMsgP1[i] = route.RouteMessageP1[i];
        pilot.RouteMsgP2[i] = route.RouteMessageP2[i];
    }
}

// Run this after InitFromMission has made the pilot and once the object table is filled, since the
// pointers are copied from the table as they stand.
void CPlaneObject::LinkMissionObjects(const MissionObjectTable& objects, CMissionData* mission, int32_t index) {
    if (index < 0 || index >= kMissionVehicles) return;
    const CMissionFlight& r = mission->flights[index];
    // A pilot-less aircraft's set-up ended early; there is nothing to link.
    if (r.PilotKind < 0 || !control) return;
    CControl& pilot = *control;
    // SetListedWaypointIndex later looks up its target in this list by mission index.
    for (int i = 0; i < kMissionVehicles; ++i) pilot.Vehicles[i] = objects[i];
    for (int k = 0; k < kMissionLinkPairs; ++k) {
        const MissionLinkPair pair = r.LinkPair(k);
        // Pairs outside these ranges are skipped, and the flight slot they would have filled keeps
        // its earlier value.
        if (pair.linkSlot >= 1 && pair.linkSlot <= 7 && pair.vehicleIndex >= 0 && pair.vehicleIndex <= 24)
            pilot.FlightSlots[pair.linkSlot] = objects[pair.vehicleIndex];
    }
    // An index out of range or an object that is not an aircraft leaves no leader.
    leader = r.TargetIndex >= 0 && r.TargetIndex < 24 ? dynamic_cast<CPlaneObject*>(objects[r.TargetIndex]) : nullptr;
    pilot.AssignedTarget =
        r.PilotLinkIndex >= 0 && r.PilotLinkIndex < kMissionVehicles ? objects[r.PilotLinkIndex] : nullptr;
    // The links above are in place before the parameters are loaded. Actions 5 and 11 load none,
    // and 12 also starts its count of attack passes from zero.
    switch (pilot.WaypointAction) {
        case 0:
        case 6:
        case 7:
        case 8:
        case 9: pilot.LoadActionParams(); break;
        case 12:
            pilot.LoadActionParams();
            pilot.AttackPasses = 0;
            break;
        default: break;
    }
}

void CPlaneObject::CentrePlayerStick() {
    // The pilot has not touched the stick yet. The resting up elevator of a new aircraft would
    // feed the trim creep a little more every frame, so a player's aircraft flown hands-off would
    // pitch up into a loop, the sooner the shorter its frames.
    elevatorInput = 0.0f;
}

// Puts the aircraft level, heading north at 10,000 ft, with fixed mass, inertia and control
// settings. With no roll, pitch or heading the body axes match the world axes, so both velocities
// take the same numbers.
void CPlaneObject::ResetFlight() {
    RotateAxes(forward, right, down, 0.0f, 0.0f, 0.0f);
    Velocity = {300.0f, 0.0f, -21.0f};
    bodyVelocity = {300.0f, 0.0f, -21.0f};
    bodyRates = {};
    // The doubles too: the next integration starts from them.
    position = {0.0f, 0.0f, -10000.0f};
    positionDouble[0] = 0.0;
    positionDouble[1] = 0.0;
    positionDouble[2] = -10000.0;
    baseInertia[0] = 12700.0f;
    baseInertia[1] = 20700.0f;
    baseInertia[2] = 32000.0f;
    emptyMass = 366.46f;
    elevatorInput = 0.1f;
    aileronInput = 0.0f;
    throttle = 0.5f;
    rudderInput = 0.0f;
    // In game mode 3 a reset of the player's aircraft also ends the flight: the sounds stop and
    // the launcher returns to the menus.
    if (human && World()->gameMode == 3) {
        SendMessage(kGroupSoundControl, kSoundStopFlight, uint32_t(World()->masterVolume), 0, 0);
        SendMessage(kGroupLauncher, kLauncherReturnToMenus, 0, 0, 0);
    }
}
