/*
 * Turns the current waypoint's row of doubles into the typed fields that its action needs, on the
 * control or on the aircraft it flies. WaypointIndex and WaypointAction must be set before
 * LoadActionParams runs, since they choose the row and its meaning. Vehicle numbers are truncated,
 * checked against the mission's slots and then looked up, so a bad number ends as a null leader.
 */
#include "sim/aircraft/waypoint_actions.h"

#include <cstdarg>
#include <string>

#include "platform/base/float_convert.h"
#include "platform/base/log.h"
#include "platform/base/runtime.h"
#include "sim/aircraft/plane_object.h"
#include "sim/control/control.h"

CMovingObject* MissionVehicle(const CControl& control, int64_t index) {
    if (index < 0 || index >= kMissionVehicles) return nullptr;
    return control.Vehicles[index];
}

// Null for an index out of range, an empty slot or a vehicle that is not an aircraft; callers need
// only the one test.
CPlaneObject* MissionAircraft(const CControl& control, int64_t index) {
    return dynamic_cast<CPlaneObject*>(MissionVehicle(control, index));
}

int32_t VehicleIndexParam(double value) { return platform::TruncateOr<int32_t>(value, -1); }

void LogPilotDataFault(const CControl& control, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = platform::FormatStringV(format, args);
    va_end(args);
    platform::LogLine("CControl: aircraft %d: %s", control.owner ? control.owner->objectId : -1, text.c_str());
}

namespace {

// The vehicle index of a formation or guidance waypoint; one that names no record is reported
// once and becomes none.
int32_t LinkedVehicleIndex(CControl& control, double value, int32_t action) {
    const int32_t index = VehicleIndexParam(value);
    if (index >= 0 && index < kMissionVehicles) return index;
    // The flag belongs to the control, so actions 6 and 7 share a single report.
    if (!control.linkIndexReported)
        LogPilotDataFault(control, "waypoint action %d names vehicle %d, which is not 0 to 31; it has none", action,
                          index);
    control.linkIndexReported = 1;
    return -1;
}

}  // namespace

// An index out of range or an action without a case leaves the fields as they were.
void CControl::LoadActionParams() {
    if (WaypointIndex < 0 || WaypointIndex >= kWaypointCount) return;
    const double* p = Waypoints[WaypointIndex].params;
    auto f = [p](int i) { return static_cast<float>(p[i]); };
    auto* plane = dynamic_cast<CPlaneObject*>(owner);
    switch (WaypointAction) {
        case 0: {
            // Centre, speed, axis, load factor, circuit time.
            const float patrol[8] = {f(0), f(1), f(2), f(5), f(3), f(4), f(6), f(7)};
            for (int i = 0; i < 8; ++i) PatrolParams[i] = patrol[i];
            break;
        }
        case 6:
            FormationIndex = LinkedVehicleIndex(*this, p[0], WaypointAction);
            FormationLeader = MissionAircraft(*this, FormationIndex);
            FormationOffset = {f(1), f(2), f(3)};
            break;
        case 7:
            if (plane) {
                plane->leader = MissionAircraft(*this, LinkedVehicleIndex(*this, p[0], WaypointAction));
                // The present mode is the fallback for a value that cannot be converted.
                plane->formationMode = platform::TruncateOr<int32_t>(p[1], plane->formationMode);
            }
            break;
        case 8:
            for (int i = 0; i < 6; ++i) TakeoffParams[i] = f(i);
            break;
        case 9:
            for (int i = 0; i < 6; ++i) HomeParams[i] = f(i);
            HomeKind = platform::TruncateOr<int32_t>(p[6], HomeKind);
            break;
        case 12:
            AttackPoint = {f(0), f(1), f(2)};
            AttackDir = {f(3), f(4), f(5)};
            if (plane) {
                // A homeRunwayWord of 3 gives 360. AttackPasses keeps its earlier value when the
                // fuel margin is not positive.
                ManoeuvreTimer = 120 * plane->homeRunwayWord;
                if (plane->fuelMargin > 0.0f) AttackPasses = 3;
            }
            break;
        default: break;
    }
}
