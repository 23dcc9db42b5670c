// Dead reckoning and blending of the remote players, once a frame, and their slots.
#include <cstdlib>
#include <initializer_list>

#include "net/arena/arena_slot.h"
#include "net/arena/arena_state.h"
#include "net/arena/damage_state.h"
#include "net/arena/wire_int.h"

namespace {

constexpr int32_t kFrozenAfterMs = 16000;
constexpr int32_t kBlendMs = 450;
constexpr int32_t kCoarseBlendMs = 2250;
// MatrixToAngles reads directions alone, so this length has no effect on the angles; it only has
// to be the same for the axes and their stored offsets.
constexpr double kAxisFeet = 1000.0;
constexpr Vec3d kBodyX{kAxisFeet, 0.0, 0.0};
constexpr Vec3d kBodyY{0.0, kAxisFeet, 0.0};

Vec3d Image(const Matrix3& m, const Vec3d& v) {
    Vec3d out;
    TransformVector(v, out, m);
    return out;
}

Matrix3 Rotation(const Vec3d& angles) {
    Matrix3 m;
    ComposeRotation(m, angles);
    return m;
}

// The images of the body x and y axes after the attitude turned by its rates over dt.
void TurnedAxes(RemotePlane& plane, double dtMs, Vec3d& f, Vec3d& u) {
    Matrix3 m;
    // The turn made by the rates stands on the right, so it acts in the body's own axes before the
    // attitude is applied. A roll rate of 1 radian per second over 20 ms adds a roll of 0.02.
    MultiplyMatrix(Rotation(plane.attitude), Rotation(plane.rates * (dtMs * 0.001)), m);
    f = Image(m, kBodyX);
    u = Image(m, kBodyY);
}

// Online (100, 200, 3000) becomes world (200, -100, -3000): the world's z points down.
void ToWorld(const Vec3d& online, float out[3]) {
    out[0] = float(online.y);
    out[1] = float(-online.x);
    out[2] = float(-online.z);
}

}  // namespace

// The velocity is advanced first and the position then moves with the new one: 400 ft/s with 40
// ft/s² over 500 ms gives 420 ft/s and a move of 210 feet. A negative dtMs steps backwards.
void RemotePlaneExtrapolate(RemotePlane& plane, double dtMs) {
    const double dt = dtMs * 0.001;
    const Vec3d velocity = plane.velocity + plane.acceleration * dt;
    plane.extrapolated = plane.extrapolated + velocity * dt;
    // The acceleration turns with the velocity, so a steady turn stays a turn.
    Vec3d before, after;
    // Needs the old velocity, so plane.velocity is stored last. The quarter turn taken off both
    // headings cancels in the difference.
    VectorToHeadingPitch(before, plane.velocity);
    VectorToHeadingPitch(after, velocity);
    plane.acceleration = Image(Rotation(after - before), plane.acceleration);
    plane.velocity = velocity;
}

void RemotePlaneRotate(RemotePlane& plane, double dtMs) {
    Vec3d f, u;
    TurnedAxes(plane, dtMs, f, u);
    MatrixToAngles(f, u, plane.attitude);
}

// Advances the true attitude as RemotePlaneRotate does, then derives the drawn one from it, so a
// frame calls one or the other for the same time step, not both.
void RemotePlaneBlendStep(RemotePlane& plane, double dtMs, int32_t sinceReceiveMs) {
    Vec3d f, u;
    TurnedAxes(plane, dtMs, f, u);
    MatrixToAngles(f, u, plane.attitude);
    if (sinceReceiveMs >= kBlendMs) {
        plane.drawnAttitude = plane.attitude;
        return;
    }
    // Falls from 1 at the update to 0 after 450 ms; at 150 ms two thirds of the offset remain. The
    // blended axes need not keep their length or right angle, as the angles come from atan2.
    const double left = double(kBlendMs - sinceReceiveMs) / kBlendMs;
    MatrixToAngles(f + plane.attitudeOffset[0] * left, u + plane.attitudeOffset[1] * left, plane.drawnAttitude);
}

void StepRemotePlane(RemotePlane& plane) {
    const int32_t now = ArenaNow();
    const int32_t age = WrappedDifference(now, plane.sampleTime);
    // Too old or too far ahead: the drawn state stays put and newSample stays set. The difference
    // is widened first because the absolute value of the lowest 32-bit number does not fit 32
    // bits.
    if (std::llabs(int64_t(age)) > kFrozenAfterMs) return;
    const int32_t blendMs = plane.coarse ? kCoarseBlendMs : kBlendMs;
    if (plane.newSample) {
        plane.newSample = 0;
        plane.extrapolated = plane.received;
        // The sample describes the aircraft as it was age milliseconds ago, so position and
        // attitude are carried to the present before they are compared with what is drawn.
        RemotePlaneExtrapolate(plane, age);
        plane.attitude = plane.receivedAttitude;
        RemotePlaneRotate(plane, age);
        if (plane.firstSample) {
            plane.firstSample = 0;
            plane.drawn = plane.extrapolated;
            plane.drawnAttitude = plane.attitude;
        }
        // Must follow the first-sample case, which makes the offset zero, and use the drawn
        // position of the previous frame. Drawn x 1000 against a new 1090 gives -90; 150 ms into a
        // 450 ms blend -60 of it is left.
        plane.positionOffset = plane.drawn - plane.extrapolated;
        const Matrix3 drawn = Rotation(plane.drawnAttitude), fresh = Rotation(plane.attitude);
        // Differences of axis images stay small where angles jump by a full turn, so headings just
        // either side of the wrap blend the short way.
        plane.attitudeOffset[0] = Image(drawn, kBodyX) - Image(fresh, kBodyX);
        plane.attitudeOffset[1] = Image(drawn, kBodyY) - Image(fresh, kBodyY);
    }
    RemotePlaneExtrapolate(plane, ArenaFrameStep());
    const int32_t sinceReceive = WrappedDifference(now, plane.receiveTime);
    if (sinceReceive > blendMs)
        plane.drawn = plane.extrapolated;
    else
        plane.drawn = plane.extrapolated + plane.positionOffset * (double(blendMs - sinceReceive) / blendMs);
    // Coarse samples carry no attitude, so the drawn one is left as it was and the next fine
    // sample blends from there.
    if (!plane.coarse) RemotePlaneBlendStep(plane, ArenaFrameStep(), sinceReceive);
}

void ApplyRemoteState(ArenaSlot& slot, RemotePlane& plane) {
    slot.present = 1;
    slot.planeType = plane.typeCode - 1;
    slot.side = plane.sideCode - 1;
    ToWorld(plane.drawn, slot.position);
    ToWorld(plane.velocity, slot.velocity);
    slot.attitude[0] = float(plane.drawnAttitude.x);
    slot.attitude[1] = float(plane.drawnAttitude.y);
    slot.attitude[2] = float(plane.drawnAttitude.z);
    // Both damage words are applied on change alone; the applied copies start at 0, so a first
    // word of 0 unpacks nothing.
    if (plane.stateWord != plane.appliedStateWord) {
        UnpackDamageState(plane.stateWord, slot);
        plane.appliedStateWord = plane.stateWord;
    }
    if (plane.damageMask != plane.appliedDamageMask) {
        slot.damagePercent = DamagePercentOfMask(plane.damageMask);
        plane.appliedDamageMask = plane.damageMask;
    }
}

void ResetRemoteSlot(ArenaSlot& slot) {
    // The same value ApplyRemoteState gives for a typeCode of 0, which stands for no type.
    slot.planeType = -1;
    slot.present = 0;
    for (float* v : {slot.position, slot.velocity, slot.acceleration, slot.attitude, slot.rates})
        v[0] = v[1] = v[2] = 0.0f;
}
