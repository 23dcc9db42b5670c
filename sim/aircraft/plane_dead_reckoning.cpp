// The dead reckoning of peer-session games: the owner of an aircraft predicts, sub-step by
// sub-step, what the other machines extrapolate from its last state record and sends a new one
// only when that prediction has drifted; a copy extrapolates the owner's last state, closes the
// gap between what it shows and what it received, and is parked when its owner falls silent.
#include <algorithm>
#include <cmath>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "sim/aircraft/plane_object.h"

namespace {

// Applied to each axis on its own, so a diagonal drift can reach about 1.7 ft before it counts.
constexpr float kDriftFeet = 1.0f;
constexpr float kLongestQuiet = 1.0f;      // s
// Caps the state records at about 12 a second, however hard the aircraft manoeuvres.
constexpr float kShortestQuiet = 0.0833f;  // s
constexpr float kSlowestCheckedSpeed = 10.0f;
// The cosine of the allowed angle, compared with the dot product of two unit rows: a smaller
// product means a larger turn.
constexpr float kRowTolerance = 0.999391f;  // about 2 degrees
constexpr float kCopyGain = 0.5f;           // of the gap closed per second
constexpr float kFarGap = 1000.0f;          // ft: beyond it 90 % of the gap goes in one step
constexpr float kFarGapShare = 0.9f;
constexpr float kCopyRateLimit = 8.0f;  // rad/s
constexpr float kCatchUpLimit = 5.0f;   // s
constexpr float kSilenceLimit = 6.0f;   // s
constexpr double kParkedNorthEast = -1000000.0, kParkedDown = -20000.0;

// The commands are floats, the record has one bit for each: a command above one half sets its bit.
uint32_t PartFlags(float gear, float flaps, float brake) {
    return (gear > 0.5f ? plane_record::kGearFlag : 0) | (flaps > 0.5f ? plane_record::kFlapFlag : 0) |
           (brake > 0.5f ? plane_record::kBrakeFlag : 0);
}

uint32_t OwnPlayer(const CGameWorld& world) { return world.dplayInfo ? world.dplayInfo->playerId : 0; }

}  // namespace

// Compares the true state with the prediction that DeadReckonNetState advances in the ref members.
// The minimum interval is tested first and overrules the rest; after it one reason is enough.
bool CPlaneObject::ReferenceDue(float sinceSend) const {
    if (sinceSend < kShortestQuiet) return false;
    // Down is rounded to float because the record carries it so and the prediction is kept so;
    // otherwise the rounding itself would count as drift.
    const double here[3] = {positionDouble[0], positionDouble[1], double(float(positionDouble[2]))};
    bool drifted = false;
    for (int i = 0; i < 3; ++i) drifted |= std::fabs(refPosition[i] - here[i]) > kDriftFeet;
    // Down is positive, so this holds when the present sink rate would use up the height within a
    // second, for example 60 ft/s at 50 ft.
    const bool sinking = Velocity.z > heightAboveGround && speed > kSlowestCheckedSpeed;
    const bool turned = VecDot(refForward, forward) < kRowTolerance || VecDot(refRight, right) < kRowTolerance;
    return drifted || sinceSend > kLongestQuiet || sinking || turned;
}

// Restarts the prediction from the true state. It has to run before BuildPositionRecord, which
// puts the stateTime set here into the record.
void CPlaneObject::TakeReferenceState(float time) {
    refPosition[0] = positionDouble[0];
    refPosition[1] = positionDouble[1];
    refPosition[2] = double(float(positionDouble[2]));
    refBodyVelocity = bodyVelocity;
    refBodyAccel = bodyAccel;
    refBodyRates = bodyRates;
    refForward = forward;
    refRight = right;
    // The two times part after this: stateTime advances with the prediction, lastSendTime stays
    // put to measure the quiet interval.
    stateTime = lastSendTime = time;
}

bool CPlaneObject::PartCommandsChanged() const {
    return gearCommand != sentPartCommand[0] || flapCommand != sentPartCommand[1] || brakeCommand != sentPartCommand[2];
}

// SendPositionUpdate calls this after the part record alone. A state record has just the on/off
// bits, so a changed command still goes out in its own record on a later call.
void CPlaneObject::KeepSentPartCommands() {
    sentPartCommand[0] = gearCommand;
    sentPartCommand[1] = flapCommand;
    sentPartCommand[2] = brakeCommand;
}

int32_t CPlaneObject::BuildPositionRecord(CGameWorld* world) {
    StateRecord r;
    r.objectNumber = NetShooterId();
    r.north = positionDouble[0];
    r.east = positionDouble[1];
    r.down = float(positionDouble[2]);
    r.bodyVelocity = bodyVelocity;
    r.bodyAccel = bodyAccel;
    r.forward = forward;
    r.right = right;
    r.bodyRates = bodyRates;
    r.damage = damage;
    r.stateTime = stateTime;
    r.partFlags = PartFlags(gearCommand, flapCommand, brakeCommand);
    r.visualType = world->dplayHost ? world->netChoice.aircraftType : int32_t(modelId);
    r.wingStoreType = wingStoreType;
    r.centerStoreType = centerStoreType;
    return NetSend(kGroupNetwork, kNetPosition, plane_record::kStateSize, 0, WriteStateRecord(r, OwnPlayer(*world)));
}

// Sends at most one record a call, the state record taking precedence over the part commands.
void CPlaneObject::SendPositionUpdate() {
    CGameWorld* world = World();
    if (ReferenceDue(world->netClock - lastSendTime)) {
        TakeReferenceState(world->netClock);
        BuildPositionRecord(world);
        return;
    }
    if (!PartCommandsChanged()) return;
    const PartStateRecord r{gearCommand, flapCommand, brakeCommand, NetShooterId()};
    NetSend(kGroupNetwork, kNetPartState, plane_record::kPartStateSize, 0, WritePartStateRecord(r, OwnPlayer(*world)));
    KeepSentPartCommands();
}

// Moves velocity, rates and axes by t but no position: the callers do that with the returned
// velocity and worldAccel. A negative t runs the state backwards. The formulas mirror the owner's
// branch of DeadReckonNetState; change both together, or the owner no longer predicts what the
// copies show.
Vector3 CPlaneObject::ExtrapolateCopy(float t, Vector3& worldAccel) {
    refBodyVelocity = VecSum(refBodyVelocity, VecScaled(refBodyAccel, t));
    bodyVelocity = refBodyVelocity;
    Velocity = BodyToWorld(bodyVelocity);
    // A peer's rates are held to what the flight model itself allows.
    const float rate = VecLength(refBodyRates);
    // Scaling the whole vector keeps the axis of rotation: 16 rad/s is halved in all three
    // components. The limited value is stored, so it holds for later steps too.
    if (rate > kCopyRateLimit) refBodyRates = VecScaled(refBodyRates, kCopyRateLimit / rate);
    bodyRates = refBodyRates;
    worldRates = BodyToWorld(bodyRates);
    bodyAccel = refBodyAccel;
    worldAccel = BodyToWorld(bodyAccel);
    forward = VecUnit(refForward);
    right = VecUnit(refRight);
    down = VecCrossed(forward, right);
    IntegrateAxes(bodyRates, forward, right, down, t);
    return Velocity;
}

void CPlaneObject::DeadReckonNetState(float dt) {
    if (netOwned) {
        // What the others make of the last record.
        refBodyVelocity = VecSum(refBodyVelocity, VecScaled(refBodyAccel, dt));
        Vector3 refDown = VecUnit(VecCrossed(refForward, refRight));
        const auto toWorld = [&](const Vector3& b) {
            return VecSum(VecSum(VecScaled(refForward, b.x), VecScaled(refRight, b.y)), VecScaled(refDown, b.z));
        };
        const Vector3 v = toWorld(refBodyVelocity), a = toWorld(refBodyAccel);
        refPosition[0] += (double(v.x) + 0.5 * double(a.x) * dt) * dt;
        refPosition[1] += (double(v.y) + 0.5 * double(a.y) * dt) * dt;
        // Computed in float like the down value in the record, so that the prediction rounds as
        // the sent value does.
        refPosition[2] = double(float(refPosition[2]) + v.z * dt + 0.5f * a.z * dt * dt);
        IntegrateAxes(refBodyRates, refForward, refRight, refDown, dt);
        stateTime += dt;
        return;
    }
    // On a copy refPosition is the place shown and receivedPosition the owner's extrapolated
    // place. The gap is taken before either moves.
    const Vector3 gap{float(receivedPosition[0] - refPosition[0]), float(receivedPosition[1] - refPosition[1]),
                      float(receivedPosition[2] - refPosition[2])};
    // Dividing by dt makes the far share independent of the step: a gap of 2000 ft closes by 1800
    // ft at once, and the remaining 200 ft at the slow gain. The test of dt avoids a division by
    // zero.
    const float gain = VecLength(gap) > kFarGap && dt > 0.0f ? kFarGapShare / dt : kCopyGain;
    Vector3 a;
    const Vector3 v = ExtrapolateCopy(dt, a);
    const double step[3] = {(double(v.x) + 0.5 * double(a.x) * dt) * dt, (double(v.y) + 0.5 * double(a.y) * dt) * dt,
                            (double(v.z) + 0.5 * double(a.z) * dt) * dt};
    const float closing[3] = {gap.x, gap.y, gap.z};
    // Both places advance by the same step, so only the closing term narrows the gap: 10 ft at dt
    // 0.02 closes by 0.1 ft.
    for (int i = 0; i < 3; ++i) {
        refPosition[i] += double(gain * closing[i] * dt);
        receivedPosition[i] += step[i];
        positionDouble[i] = refPosition[i] + step[i];
        refPosition[i] = positionDouble[i];
    }
    position = {float(positionDouble[0]), float(positionDouble[1]), float(positionDouble[2])};
    refForward = forward;
    refRight = right;
    // shownVisualType changes only inside this block, so a refused rebuild is tried again in the
    // next sub-step.
    if (int32_t(modelId) != shownVisualType && CopyMayChangeModel()) {
        RebuildCopyModel(modelId);
        // The stores go up again under the new model.
        hungWingStoreType = hungCenterStoreType = 0;
        shownVisualType = int32_t(modelId);
        CGameWorld* world = World();
        const int32_t asked = objectId == world->netSlotBase ? 0 : objectId;
        NetSend(kGroupNetwork, kNetGunDamageRequest, plane_record::kGunDamageRequestSize, 0,
                WriteGunDamageRequest(asked, OwnPlayer(*world)));
    }
    stateTime += dt;
}

void CPlaneObject::ApplyRemoteNetState() {
    CGameWorld* world = World();
    const float frameStart = world->netClockPrevious;
    // A state stamped ahead of the frame gives a negative age and is taken back. One 30 s old is
    // moved by 5 s, yet stamped with the frame's start, so the other 25 s are dropped.
    const float age = std::clamp(frameStart - stateTime, -kCatchUpLimit, kCatchUpLimit);
    if (std::fabs(age) > subStepConfig) {
        Vector3 a;
        const Vector3 v = ExtrapolateCopy(age, a);
        // Just the received place jumps; the shown one follows through the gap closing in
        // DeadReckonNetState.
        receivedPosition[0] += (double(v.x) + 0.5 * double(a.x) * age) * age;
        receivedPosition[1] += (double(v.y) + 0.5 * double(a.y) * age) * age;
        receivedPosition[2] += (double(v.z) + 0.5 * double(a.z) * age) * age;
        refForward = forward;
        refRight = right;
        stateTime = frameStart;
    }
    if (world->netClock - lastSendTime > kSilenceLimit && !IsCarrier()) {
        // All three places move together: a receivedPosition left behind would open a huge gap and
        // pull the copy back in the next sub-step.
        for (double* p : {refPosition, receivedPosition, positionDouble}) {
            p[0] = p[1] = kParkedNorthEast;
            p[2] = kParkedDown;
        }
        position = {float(kParkedNorthEast), float(kParkedNorthEast), float(kParkedDown)};
        damage = 0.0f;
        removed = 1;
        Velocity = {};
    }
    if (gearCommand != gearPosition || flapCommand != flapPosition || brakeCommand != brakePosition)
        RequestPartMotions();
    UpdateStores();
}
