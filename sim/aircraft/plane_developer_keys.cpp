// The developer's keys and characters: moves by 1000 ft, the engine switch, the position,
// aircraft-list and threat reports, the kills and mission events that test the scoring, and
// the explosion statistics.
#include <cmath>
#include <memory>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_event.h"
#include "app/report/message_report.h"
#include "platform/base/float_convert.h"
#include "render/model/model.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/waypoint_actions.h"
#include "sim/control/control.h"
#include "sim/explosion/explosion_object.h"

namespace {

constexpr float kDeveloperMove = 1000.0f;  // ft
constexpr float kDeveloperFuel = 50.0f;    // lb
// Four presses bring an undamaged aircraft to 1.04 of its limit.
constexpr float kDeveloperDamageShare = 0.26f;
constexpr float kKillShare = 1.25f;
constexpr float kDegreesPerRadian = 57.29578f;
// Feet per second to statute miles per hour, then to knots: 500 ft/s gives 296.
constexpr float kKnotsPerFootPerSecond = 0.68181818f * 0.86956522f;
constexpr float kScoringEventIndex = 99.0f;  // the director's index of the developer's events
constexpr int32_t kReportKind = 50;

int32_t Whole(double v) { return platform::TruncateOr<int32_t>(v, 0); }

// Corrects by one turn at most, which is enough for headings from minus one turn to just under
// two. A heading of -0.5 rad is -28.6 degrees and is reported as 331.
int32_t HeadingDegrees(float heading) {
    float degrees = heading * kDegreesPerRadian;
    if (degrees < 0.0f)
        degrees += 360.0f;
    else if (degrees >= 360.0f)
        degrees -= 360.0f;
    return Whole(degrees);
}

bool IsCarrierType(uint32_t type) { return type == 8 || type == 16; }

const char* ThreatTypeName(uint32_t type) {
    switch (type) {
        case 10: return "Daruzi ";
        case 11: return "Dozize ";
        case 12: return "Didur Eziri ";
        case 13: return "Duridev ";
        default: return "OtherAC ";
    }
}

// The pilot's words the reports show, as whole numbers, all 0 without a pilot: B the bingo
// fuel, S the AI state, C the commanded state, A the waypoint action, W the waypoint index and
// DI the decision period.
struct PilotWords {
    int32_t fuel = 0, state = 0, commanded = 0, action = 0, waypoint = 0, decision = 0;
};
// The braces fill PilotWords by position and five of its members share one type, so a changed
// order of members would compile and print the wrong words. Keep both in step.
PilotWords WordsOf(const CControl* pilot) {
    if (!pilot) return {};
    return {Whole(pilot->FuelReserve), pilot->AIState,       pilot->CommandedState,
            pilot->WaypointAction,     pilot->WaypointIndex, pilot->DecisionPeriod};
}

}  // namespace

// Axis 0 is north, 1 east and 2 down, so 'U' climbs by moving a negative distance. Other keys
// return before Move, and the starting axis of -1 never reaches its array index.
void CPlaneObject::DeveloperShiftedKey(uint32_t vk) {
    int axis = -1;
    float move = kDeveloperMove;
    switch (vk) {
        case 'U':
            axis = 2;
            move = -kDeveloperMove;
            break;
        case '8': axis = 1; break;
        case '7':
            axis = 1;
            move = -kDeveloperMove;
            break;
        case '0': axis = 0; break;
        case '9':
            axis = 0;
            move = -kDeveloperMove;
            break;
        default: return;
    }
    Move(axis, move);
}

// The axis must be 0, 1 or 2: it indexes positionDouble unchecked, and any other value would also
// fall through to position.z.
void CPlaneObject::Move(int axis, float feet) {
    // The step integrates the double copy: both move.
    positionDouble[axis] += feet;
    float& copy = axis == 0 ? position.x : axis == 1 ? position.y : position.z;
    copy += feet;
}

void CPlaneObject::DeveloperCharacter(uint32_t c) {
    switch (c) {
        case ']': engineRunning = !engineRunning; break;
        case 'P':
            ReportPosition();
            shiftFlag = 0;
            break;
        case 'K': ReportAircraftList(); break;
        case 'X':
            Repair();
            internalFuel += kDeveloperFuel;
            break;
        // Down is positive, so this descends 1000 ft, the opposite of the shifted 'U'.
        case 'Z': Move(2, kDeveloperMove); break;
        case '|': damage += damageLimit * kDeveloperDamageShare; break;
        default: break;
    }
}

// Works without a pilot, whose words then print as 0. The tuning coefficient is scaled before it
// is cut to a whole number, so 0.25 shows as 25.
void CPlaneObject::ReportPosition() {
    const PilotWords w = WordsOf(control);
    // "stab" is the first of the aero data's AI tuning coefficients, in hundredths.
    MessageReport(
        "Position - North: %d, East: %d, Down: %d\n"
        " Fuel: I:%d E:%d B:%d Digi: S%d, C%d, W%d, DI%d\n"
        "stab: %d Heading %d",
        Whole(position.x), Whole(position.y), Whole(position.z), Whole(internalFuel), Whole(externalFuel), w.fuel,
        w.state, w.commanded, w.waypoint, w.decision, Whole(aiTuning[0] * 100.0f), HeadingDegrees(heading));
}

// Needs this aircraft's own pilot, through whom the mission's aircraft are looked up; the aircraft
// listed may lack one. Empty slots and carrier types are skipped but the index is not renumbered,
// so gaps in the printed numbers are normal.
void CPlaneObject::ReportAircraftList() {
    if (!control) return;
    for (int32_t i = 0; i < kMissionVehicles; ++i) {
        const CPlaneObject* a = MissionAircraft(*control, i);
        if (!a || IsCarrierType(a->modelId)) continue;
        const PilotWords w = WordsOf(a->control);
        MessageReport(
            "index %d: Position - North: %d, East: %d, Down: %d,  Heading: %d, Groundspeed: %d\n"
            " Digi: Type%d, C%d, A%d, W%d DI %d\n"
            " Fuel: I:%d E:%d B:%d",
            i, Whole(a->position.x), Whole(a->position.y), Whole(a->position.z), HeadingDegrees(a->heading),
            Whole(VecLength(a->Velocity) * kKnotsPerFootPerSecond), static_cast<int32_t>(a->modelId), w.commanded,
            w.action, w.waypoint, w.decision, Whole(a->internalFuel), Whole(a->externalFuel), w.fuel);
    }
}

// Walks the vehicles known to this aircraft's pilot, but takes the threat from each vehicle's own
// pilot. Vehicles without a pilot or without a hostile print nothing.
void CPlaneObject::ReportThreats() {
    if (!control) return;
    for (const CMovingObject* vehicle : control->Vehicles) {
        const CMovingObject* threat = vehicle && vehicle->control ? vehicle->control->BestHostile : nullptr;
        if (!threat) continue;
        MessageReport("ArcraftType %s WldUID= %d Most threat WldUID= %d", ThreatTypeName(vehicle->modelId),
                      vehicle->objectId, threat->objectId);
    }
}

// Kills the first match in the order of the collected list. An enemy must still be below its
// damage limit, so a repeated call goes on to the next one; a friend must not be removed and must
// not be this aircraft itself.
void CPlaneObject::KillFirstAircraft(bool enemy, int32_t shooter) {
    if (!scene) return;
    ObjectNode* aircraft = scene->CollectObjectsByMask(kCategoryAircraft);
    // A separate pointer walks the list, because the head is needed to free it afterwards.
    for (ObjectNode* node = aircraft; node; node = node->next) {
        auto* target = dynamic_cast<CPlaneObject*>(node->object);
        if (!target) continue;
        const bool wanted = enemy ? target->side != side && target->damage < target->damageLimit
                                  : target->side == side && !target->removed && target->objectId != objectId;
        if (!wanted) continue;
        // Sets the damage instead of adding to it: a limit of 100 gives 125, whatever the target
        // had taken before.
        target->damage = target->damageLimit * kKillShare;
        // The event is filled completely before it is posted, since std::move gives it away and it
        // must not be touched afterwards.
        auto event = std::make_unique<MissionEvent>();
        event->vehicleKind = static_cast<int32_t>(target->modelId);
        event->side = target->side;
        event->value = target->scoreValue;
        event->shooter = shooter;
        event->level = Whole(target->skillLevel);
        PostMissionEvent(*PostOffice(), shooter, static_cast<float>(target->objectId), std::move(event));
        // Leaves the loop and not the method, so that the node list is still freed below.
        break;
    }
    FreePtrNodeList(&aircraft);
}

// Posts a scoring event without harming an aircraft. The fixed index stands where
// KillFirstAircraft passes the target's objectId.
void CPlaneObject::PostDeveloperEvent(int32_t objectClass, int32_t eventSide, int32_t value, int32_t shooter) {
    auto event = std::make_unique<MissionEvent>();
    event->objectClass = objectClass;
    event->side = eventSide;
    event->value = value;
    event->shooter = shooter;
    PostMissionEvent(*PostOffice(), shooter, kScoringEventIndex, std::move(event));
}

// The statistics are reached through an explosion object, so one is created just to make the call;
// when creation yields null, nothing is reported.
void CPlaneObject::ReportExplosions() {
    if (CExplosionObject* blast =
            CreateMunition(World(), ExecuteList(), PostOffice(), scene, kModelOrdnance, kReportKind))
        blast->ExplosionSoundReport();
}
