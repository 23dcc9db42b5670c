/*
 * Gives a controller its default tables, loads its tuning from the AI archive and copies flight
 * plans between controllers. ReadAIData overwrites the constructor's defaults value by value, in
 * strict file order. CopyWaypoints moves the other half of the state, the route, targets and
 * progress, and leaves the owner and the loaded tuning of the destination alone.
 */
#include "sim/control/control.h"

#include <cstring>
#include <type_traits>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/report/message_report.h"
#include "sim/typedata/positional_reader.h"

namespace {

constexpr const char* kAIArchive = "SkyrendData\\AIData.hrk";

// Both arrays must have the same type and length or the call does not compile, so the byte copy
// cannot run past either one.
template <typename T, size_t N>
void CopyArray(T (&destination)[N], const T (&source)[N]) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(destination, source, sizeof destination);
}

}  // namespace

CControl::CControl(CMovingObject* vehicle, const AutopilotHoldFields& hold) : owner(vehicle), autopilotHold(hold) {
    AIParams[17] = 26400.0f;  // engagement range, feet
    AIParams[18] = 0.00005f;  // engagement scale
    for (auto& row : AITableA) {
        row[0] = 0.0f;
        row[1] = 500.0f;
        row[2] = 10000.0f;
    }
    // Spaces the default points apart: every coordinate of point 3 is 3000.
    for (int i = 0; i < kRouteCapacity; ++i)
        for (float& c : RoutePos[i]) c = 1000.0f * static_cast<float>(i);
}

CControl::~CControl() { owner = nullptr; }

int CControl::ReadAIData(const char* member) {
    HarrikFile archive;
    if (!archive.Open(kAIArchive, 1)) {
        MessageReport("CControl::ReadAIData:  Cannot find file AIData.hrk");
        return 0;
    }
    CHarrikIFStream stream;
    if (!stream.Open(member, &archive)) return 0;
    PositionalReader in(stream, member);
    // Each value follows one label; the extra SkipLabels calls between blocks step over a label of
    // their own.
    auto pair = [&in](float& value) {
        in.SkipLabels(1);
        in.ReadFloat(value);
    };
    for (int i = 0; i < kAIParamsInFile; ++i) pair(AIParams[i]);
    in.SkipLabels(1);
    // The file holds this table column by column, so the row loop is the inner one; swapping the
    // loops would scatter the values.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < kAITableRowsInFile; ++row) pair(AITableA[row][column]);
    in.SkipLabels(1);
    for (auto& input : StateWeights)
        for (float& weight : input) pair(weight);
    for (float& leg : ApproachLegs) pair(leg);
    for (float& slope : ApproachSlope) pair(slope);
    for (float* field : autopilotHold) {
        // A null hold field still has its value read and dropped, or TopSpeed would be taken from
        // the wrong place.
        float dropped = 0.0f;
        pair(field ? *field : dropped);
    }
    pair(TopSpeed);
    stream.Close();
    return 1;
}

// Both pointers must be valid and name different controllers, since memcpy does not allow overlap.
// A new route or progress field must be added here by hand, or the destination keeps its old
// value.
void CControl::CopyWaypoints(CControl* destination, const CControl* source) {
    CControl& d = *destination;
    const CControl& s = *source;
    CopyArray(d.Waypoints, s.Waypoints);
    CopyArray(d.RoutePos, s.RoutePos);
    CopyArray(d.RouteSpeed, s.RouteSpeed);
    CopyArray(d.RouteMsgGroup, s.RouteMsgGroup);
    CopyArray(d.RouteMsgId, s.RouteMsgId);
    CopyArray(d.RouteMsgP1, s.RouteMsgP1);
    CopyArray(d.RouteMsgP2, s.RouteMsgP2);
    d.RouteIndex = s.RouteIndex;
    d.RouteCount = s.RouteCount;
    d.FlightPosition = s.FlightPosition;
    d.FlightWord = s.FlightWord;
    CopyArray(d.FlightSlots, s.FlightSlots);
    CopyArray(d.FlightSlotFlags, s.FlightSlotFlags);
    d.FormationLeader = s.FormationLeader;
    d.AssignedTarget = s.AssignedTarget;
    d.Target = s.Target;
    d.BestHostile = s.BestHostile;
    d.FormationIndex = s.FormationIndex;
    d.FormationOffset = s.FormationOffset;
    d.DecisionBias1 = s.DecisionBias1;
    d.FuelReserve = s.FuelReserve;
    CopyArray(d.HomeParams, s.HomeParams);
    d.HomeKind = s.HomeKind;
    // The whole patrol, both components of its axis included: the racetrack needs them both.
    CopyArray(d.PatrolParams, s.PatrolParams);
    d.AttackPoint = s.AttackPoint;
    d.AttackDir = s.AttackDir;
    d.AttackPasses = s.AttackPasses;
    // The action, states and index go over with the waypoints, so the destination carries on at
    // the same point of the plan instead of restarting it.
    d.WaypointAction = s.WaypointAction;
    d.CommandedState = s.CommandedState;
    d.AIState = s.AIState;
    d.WaypointIndex = s.WaypointIndex;
    d.ManoeuvreTimer = s.ManoeuvreTimer;
}
