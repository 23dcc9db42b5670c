#pragma once
// The pilot of a moving object: the base of the AI pilot and the boat controller. It holds what
// the AI's decision step and its manoeuvres share: the AI parameters and tables of the vehicle
// type's AI data file, the mission's waypoints and route, the table of the mission's vehicles,
// the targets, the AI state, and the steering target every manoeuvre hands to the steering laws.
//
// Names across the pieces of the design: the controller words some texts call the first
// manoeuvre state, the second state word, state words A and B, the spacing word, the formation
// slot, the formation mode, the extra word, the link slots, the link object, the most
// threatening aircraft and the hit counter are, in that order, `WaypointAction`, `AIState`,
// `CommandedState`, `WaypointIndex`, `ManoeuvreTimer`, `FlightPosition`, `FlightWord`,
// `DecisionBias1` (as a float), `FlightSlots`, `AssignedTarget`, `BestHostile` and `LockTimer`.
// The AI's `Aileron`, `Elevator`, `Rudder` and `Throttle` are the aircraft's inputs.
//
// Units: feet in world axes (x north, y east, z down); speeds in miles per hour where marked.
#include <array>
#include <cstdint>

#include "app/math/vector_math.h"
#include "sim/control/ai_waypoint.h"
#include "sim/mission/mission_vehicles.h"

class CMovingObject;

inline constexpr int kAIParamCount = 210;
inline constexpr int kAIParamsInFile = 141;
inline constexpr int kAITableRows = 80;
inline constexpr int kAITableRowsInFile = 71;
inline constexpr int kDecisionInputs = 16;
inline constexpr int kAIStates = 14;
inline constexpr int kWaypointCount = 10;
inline constexpr int kRouteCapacity = 100;
inline constexpr int kFlightSlots = 8;

// Where a vehicle keeps the autopilot-hold gains that its AI data file gives, in the file's
// order: altitude-error gain, climb-rate gain, integral term, heading-error gain, bank gain,
// roll-rate gain, pitch-rate gain. A vehicle without an autopilot leaves them null; the values
// are then read and dropped.
using AutopilotHoldFields = std::array<float*, 7>;

class CControl {
public:
    // `autopilotHold`: the owner's fields that ReadAIData fills besides the controller's own.
    explicit CControl(CMovingObject* owner, const AutopilotHoldFields& autopilotHold = {});
    // Clears the owner; frees nothing. Virtual, so that the owner's deletion of its pilot through
    // this base also runs the derived pilot's destructor.
    virtual ~CControl();
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    // One control step of the owning vehicle: sets its aileron, elevator, rudder and throttle.
    virtual void Update() = 0;

    // Reads the AI data member `member` of "SkyrendData\AIData.hrk" into the controller and the
    // owner's autopilot-hold fields; 1, or 0 after a report when the archive or the member is
    // missing (the controller then keeps its values).
    int ReadAIData(const char* member);
    // Hands the mission-driven state of `source` to `destination` (a wingman taking over from
    // its dead leader): waypoints, route, flight and targets, home, patrol and attack data and
    // the AI state; not the take-off, the AI file's values, the vehicle table, the decision
    // timing or the lock timer.
    static void CopyWaypoints(CControl* destination, const CControl* source);

    float AIParams[kAIParamCount] = {};                   // [0] to [140] from the AI data file
    float AITableA[kAITableRows][3];                      // rows 0 to 70 from the file; read by no behaviour
    float StateWeights[kDecisionInputs][kAIStates] = {};  // weight of input i for state s
    AIWaypoint Waypoints[kWaypointCount];
    int32_t LandingWork[11] = {};
    int32_t EngageAnyRange = 0;  // set by the target manager: any range counts as in range
    float RoutePos[kRouteCapacity][3];
    float RouteSpeed[kRouteCapacity] = {};       // miles per hour
    int32_t RouteMsgGroup[kRouteCapacity] = {};  // below 0: no message
    int32_t RouteMsgId[kRouteCapacity] = {};
    int32_t RouteMsgP1[kRouteCapacity] = {};
    int32_t RouteMsgP2[kRouteCapacity] = {};
    int32_t RouteIndex = 0;
    int32_t RouteCount = 0;
    int32_t FlightPosition = 0;  // 1 = the lead
    int32_t FlightWord = 3;
    Vector3 RouteDir{}, SteerTarget{}, SteerVel{}, SteerFwd{}, SteerRight{};
    Vector3 WorldUp{0, 0, -1}, WorldDown{0, 0, 1};
    Vector3 SteerOut{}, SteerAux{}, SteerDir{};
    CMovingObject* owner;
    CMovingObject* FlightSlots[kFlightSlots] = {};  // slots 1 to 7
    int32_t FlightSlotFlags[kFlightSlots] = {1, 1, 1, 1, 1, 1, 1, 1};
    CMovingObject* FormationLeader = nullptr;
    CMovingObject* AssignedTarget = nullptr;
    CMovingObject* Target = nullptr;
    CMovingObject* BestHostile = nullptr;
    int32_t FormationIndex = 0;
    Vector3 FormationOffset{};                       // ahead, right, down
    CMovingObject* Vehicles[kMissionVehicles] = {};  // by vehicle index
    float DecisionBias1 = 0.0f;
    float FuelReserve = 1.0f;  // lb
    float TakeoffParams[6] = {};
    float HomeParams[6] = {};
    float ApproachLegs[4] = {300.0f, 2640.0f, 200.0f, 800.0f};
    int32_t HomeKind = 0;
    float ApproachSlope[2] = {};
    float ApproachWork[7] = {};
    // Centre (3), speed in miles per hour, axis (2), load factor, circuit time in seconds.
    float PatrolParams[8] = {0.0f, 0.0f, 15000.0f, 300.0f, 0.7071f, 0.7071f, 1.2f, 480.0f};
    Vector3 AttackPoint{}, AttackDir{};
    int32_t AttackPasses = 3;
    int32_t DecisionCounter = 0;
    int32_t DecisionPeriod = 60;  // sub-steps between decisions
    int32_t WaypointAction = 0;
    int32_t CommandedState = 99;
    int32_t AIState = 0;
    int32_t WaypointIndex = 0;
    int32_t ManoeuvreTimer = -1;  // sub-steps
    int32_t LockTimer = 0;
    float TopSpeed = 100.0f;

    AutopilotHoldFields autopilotHold;

    // Steering laws and the manoeuvres flown without an enemy in view (sim/ai/); they fly the
    // owner, which is then a CPlaneObject, and write its inputs and part commands.
    // The station-keeping law: fly to `target` moving at `velocity` and, once near, take up the
    // reference axes. Writes the rudder and the speed brake; out = (aileron, elevator, throttle).
    Vector3& SteerToTarget(Vector3& out, const Vector3& target, const Vector3& velocity, const Vector3& forward,
                           const Vector3& right);
    // The lead-pursuit law of the air attack; the axes are not read. Stores its lead point as
    // SteerTarget; the same outputs as SteerToTarget.
    Vector3& PursuitSteer(Vector3& out, const Vector3& target, const Vector3& velocity, const Vector3& forward,
                          const Vector3& right);
    // x within [-limit, limit], the upper bound tested first; "clamp" without bounds is limit 1.
    static float ClampSymmetric(float x, float limit);
    void FlyHome();       // approach, landing, roll-out and removal of the stopped aircraft
    void FlyPatrol();     // the racetrack, handing over to FlyHome near home with fuel to spare
    void FlyLevel();      // wings level, nose to the horizon; the rudder is left alone
    void ClimbAway();     // a 0.4 rad climb away from the terrain
    void ClimbOut();      // a straight climb of slope 0.15 after a ground-attack pass
    void FlyFormation();  // the slot on Vehicles[FormationIndex]
    void FlyRoute();      // the route's points in turn, posting their messages
    // Data faults the manoeuvres met and reported, one bit each, so each is reported once.
    uint32_t reportedDataFaults = 0;
    // A formation or guidance vehicle index of the waypoints outside 0 to 31, reported once.
    uint32_t linkIndexReported = 0;

    // Air combat, ground attack, take-off and the decision step (sim/ai/), and the loading of
    // the current waypoint's action parameters (sim/aircraft/, beside the aircraft fields it
    // sets), which the decision step, the waypoint jump and the mission linking share. All act
    // on the owning aircraft.
    void AttackTarget(CMovingObject* target);
    void DiveAway();
    void ExtendAway();
    void AttackGround(const Vector3& point, const Vector3& direction, int32_t passes);
    void FlyDeparture();
    void DecisionStep();
    // Loads the parameters of `WaypointAction` from `Waypoints`[`WaypointIndex`].
    void LoadActionParams();
    int32_t JumpParameter = 0;  // the jumped-to waypoint's parameter word; no manoeuvre reads it
};
