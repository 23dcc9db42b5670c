// The per-frame step of the player's displays and landing: in landing mode the approach to the
// home runway (gear and flaps by zone, the strip call, the auto-land), in air-to-air and boat
// mode the contact trackers; then the auto-land's completion and the queued part commands.
#include <cmath>

#include "app/kernel/airbase_record.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "render/target/track_records.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr int32_t kModeGround = 0;
constexpr int32_t kModeAirToAir = 1;
constexpr int32_t kModeLanding = 2;
constexpr int32_t kModeBoats = 3;

constexpr float kFeetPerMile = 5280.0f;
constexpr float kMphPerFootSecond = 0.6818182f;
constexpr float kGlideAngle = 3.0f * 0.01745329f;  // rad
constexpr float kSearchMiles = 5.1f;
constexpr float kInnerMiles = 5.0f;
constexpr float kOuterMiles = 6.0f;
constexpr float kLeaveMiles = 5.2f;
constexpr float kStripCallMiles = 1.75f;
constexpr float kApproachMph = 250.0f;
constexpr float kAutoLandSeconds = 8.0f;
constexpr int32_t kScaleAfterApproach = 3;  // 20 miles
constexpr int32_t kBothSides = 2;
constexpr int32_t kAtBasePoint = 2;
constexpr int32_t kAwayFromBase = 4;

// Where the glide path ends: the glide vector laid from its reference point, which lies the
// approach distance before the reference point and the glide slope's height above it.
Vector3 AimPoint(const AirbaseRecord& base) {
    const float d = base.approachDistance;
    return {base.refPoint[0] - d + base.glideVector[0], base.refPoint[1] + base.glideVector[1],
            base.refPoint[2] - std::tan(kGlideAngle) * d + base.glideVector[2]};
}

}  // namespace

void CPlaneObject::UpdateIlsApproach() {
    if (!approachRecord || !approachRecord->airbase) return;
    const AirbaseRecord& base = *approachRecord->airbase;
    ApproachRecord& approach = *approachRecord;

    const Vector3 toAim = VecDifference(AimPoint(base), position);
    const float range = VecLength(toAim);
    const Vector3 line = VecUnit(toAim);
    const Vector3 axis = VecUnit(VecScaled(VecFrom(base.axisForward), base.approachDistance));
    approach.localizer = VecDot(VecCrossed(line, axis), VecFrom(base.axisUp));
    approach.lateralOffset = range * std::sin(approach.localizer);
    const Vector3 glide = VecUnit(VecFrom(base.glideVector));
    approach.glideSlope = VecDot(VecCrossed(line, glide), VecFrom(base.axisRight));
    approach.glidePathHeight = std::tan(kGlideAngle) * range * std::cos(approach.glideSlope + kGlideAngle);
    approach.glidePathDeviation = (base.pointB[2] - position.z) - approach.glidePathHeight;
}

void CPlaneObject::ClearApproachTarget() {
    if (!approachRecord) return;
    RaiseGear();
    RaiseFlaps();
    autoLandRequest = 0;
    autoLandActive = 0;
    approachRecord.reset();
}

void CPlaneObject::UpdateApproachAndTsdScale() {
    DropLostContacts();
    const float now = ExecuteList()->clock;
    const int32_t modeChanged = masterMode != previousMasterMode ? 1 : 0;

    if (masterMode == kModeLanding && !approachRecord) {
        for (const AirbaseRecord* base : World()->airbases) {
            if (base->hasApproach == 0 || base->hasApproach != homeRunwayWord) continue;
            if (base->owner != side && base->owner != kBothSides) continue;
            const float distance = VecDistance(position, VecFrom(base->refPoint));
            if (!(distance < kSearchMiles * kFeetPerMile)) continue;
            approachRecord = std::make_unique<ApproachRecord>();
            approachRecord->airbase = base;
            approachRecord->distance = distance;
            break;
        }
    } else if (masterMode == kModeLanding) {
        ApproachRecord& approach = *approachRecord;
        approach.distance = VecDistance(position, VecFrom(approach.airbase->refPoint));
        UpdateIlsApproach();
        const float mph = speed * kMphPerFootSecond;
        const float miles = approach.distance / kFeetPerMile;
        if (mph <= kApproachMph && miles < kInnerMiles) {
            approach.flapsRaiseFailed = 0;
            approach.gearRaiseFailed = 0;
            LowerGear();
            if (!approach.flapsLowerFailed && !LowerFlaps()) approach.flapsLowerFailed = 1;
            if (miles < kStripCallMiles && !approach.stripCalled) {
                approach.stripCalled = 1;
                if (landingStrip >= 1 && landingStrip <= 4)
                    PostVoice({kVoiceStripBase.firstSide + static_cast<uint32_t>(landingStrip),
                               kVoiceStripBase.secondSide + static_cast<uint32_t>(landingStrip)});
            }
            // Only an aircraft flying north towards the reference point is taken over.
            if (autoLandRequest && !autoLandActive && approach.stripCalled && now >= autoLandTime &&
                approach.airbase->refPoint[0] > position.x && forward.x > 0.0f) {
                autoLandActive = 1;
                PostVoice(kVoiceAutoLandActive);
                autoLandTime = now + kAutoLandSeconds;
            }
        } else if (mph > kApproachMph || miles > kOuterMiles) {
            approach.stripCalled = 0;
            approach.flapsLowerFailed = 0;
            if (!approach.gearRaiseFailed && !RaiseGear()) approach.gearRaiseFailed = 1;
            if (!approach.flapsRaiseFailed && !RaiseFlaps()) approach.flapsRaiseFailed = 1;
            if (miles > kLeaveMiles) {
                tsdScaleIndex = kScaleAfterApproach;
                approachRecord.reset();
            }
        }
    } else if (masterMode == kModeAirToAir) {
        ClearApproachTarget();
        TrackAircraft(modeChanged);
    } else if (masterMode == kModeGround) {
        ClearApproachTarget();
    } else if (masterMode == kModeBoats) {
        ClearApproachTarget();
        BoatAutoScale(modeChanged);
    }

    if (masterMode != kModeAirToAir) {
        for (AircraftTrack* record : airTracks) delete record;
        airTracks.Clear();
        delete selectedAirTrack;
        selectedAirTrack = nullptr;
    }
    previousMasterMode = masterMode;

    if (autoLandActive && now >= autoLandTime) {
        const int32_t at = NearBasePoint();
        if (at == kAtBasePoint)
            SendMessage(kGroupMissionDirector, kDirectorLanding, static_cast<uint32_t>(objectId), 0, 0);
        else if (at == kAwayFromBase)
            SendMessage(kGroupMissionDirector, kDirectorEjectedAway, static_cast<uint32_t>(objectId),
                        FloatWord(static_cast<float>(objectId)), 0);
    }

    // Only what an action queued is carried out: commands that the mission set-up or a part
    // request set on their own would otherwise be undone here (the gear of an aircraft that
    // starts on the runway raised in its first frames).
    if (flapCommandQueued && !flapMotionRunning) {
        flapCommandQueued = 0;
        if (flapCommand != queuedFlapCommand) {
            if (queuedFlapCommand == 0.0f)
                RaiseFlaps();
            else
                LowerFlaps();
        }
    }
    if (gearCommandQueued && !gearMotionRunning) {
        gearCommandQueued = 0;
        if (gearCommand != queuedGearCommand) {
            if (queuedGearCommand == 0.0f)
                RaiseGear();
            else
                LowerGear();
        }
    }
}
