// The pilot's part actions: gear and flaps (a running motion only queues the new command, a
// failed part answers with its failure voice), the FAD switch, and the engine parts turned by
// the throttle.
#include <algorithm>
#include <cmath>

#include "render/motion/motion_instance.h"
#include "sim/aircraft/plane_object.h"

namespace {

// Part motions.
constexpr int kGearDown = 1, kGearUp = 2, kFlapsDown = 3, kFlapsUp = 4;
constexpr float kFlapsLowered = 0.5f;

constexpr int kFadEngagedMessage = 2, kFadDisengagedMessage = 3;

constexpr float kSpinStandstillThrottle = 0.66f;
constexpr float kSpinGain = 0.1f;  // turns per frame per unit of throttle above the standstill
constexpr float kDegreesToRadians = 0.01745329f;
constexpr int32_t kFirstEngineElement = 96;

// While the part travels an action only queues its command, which the approach's step carries
// out once the motion has ended; true when it queued.
bool QueueWhileTravelling(int32_t running, float& queued, int32_t& pending, float command) {
    if (!running) return false;
    queued = command;
    pending = 1;
    return true;
}

}  // namespace

int CPlaneObject::LowerGear() {
    if (QueueWhileTravelling(gearMotionRunning, queuedGearCommand, gearCommandQueued, 1.0f)) return 1;
    if (gearCommand != 0.0f) return 1;
    gearDown = 1;
    SendMessage(kGroupSound, kSoundGearDown, 0, 0, 0);
    gearMotionRunning = StartPartMotion(kGearDown, 0, 0, 0, 0);
    queuedGearCommand = gearCommand = 1.0f;
    if (mfgFailed) emergencyExtension = 1;
    return 1;
}

int CPlaneObject::RaiseGear() {
    if (QueueWhileTravelling(gearMotionRunning, queuedGearCommand, gearCommandQueued, 0.0f)) return 1;
    if (gearCommand != 1.0f) return 1;
    if (mfgFailed) {
        PostVoice(kVoiceGearFailed);
        return 0;
    }
    gearDown = 0;
    SendMessage(kGroupSound, kSoundGearUp, 0, 0, 0);
    gearMotionRunning = StartPartMotion(kGearUp, 0, 0, 0, 0);
    queuedGearCommand = gearCommand = 0.0f;
    return 1;
}

int CPlaneObject::LowerFlaps() {
    if (QueueWhileTravelling(flapMotionRunning, queuedFlapCommand, flapCommandQueued, kFlapsLowered)) return 1;
    if (flapCommand != 0.0f) return 1;
    if (flapsFailed) {
        PostVoice(kVoiceFlapsFailed);
        return 0;
    }
    SendMessage(kGroupSound, kSoundFlapsDown, 0, 0, 0);
    queuedFlapCommand = flapCommand = kFlapsLowered;
    flapMotionRunning = StartPartMotion(kFlapsDown, 0, 0, 0, 0);
    return 1;
}

int CPlaneObject::RaiseFlaps() {
    if (QueueWhileTravelling(flapMotionRunning, queuedFlapCommand, flapCommandQueued, 0.0f)) return 1;
    if (flapCommand == 0.0f) return 1;
    if (flapsFailed) {
        PostVoice(kVoiceFlapsFailed);
        return 0;
    }
    SendMessage(kGroupSound, kSoundFlapsUp, 0, 0, 0);
    queuedFlapCommand = flapCommand = 0.0f;
    flapMotionRunning = StartPartMotion(kFlapsUp, 0, 0, 0, 0);
    return 1;
}

int CPlaneObject::EngageFad() {
    if (fadLevel > 0.0f) return 0;
    fadLevel = 1.0f;
    ShowPlaneMessage(overlayMessages[kFadEngagedMessage]);
    formationMode = 0;
    brakePosition = brakeCommand;
    PostVoice(kVoiceFadEngaged);
    return 1;
}

int CPlaneObject::DisengageFad() {
    if (fadLevel <= 0.0f) return 0;
    fadLevel = 0.0f;
    ShowPlaneMessage(overlayMessages[kFadDisengagedMessage]);
    PostVoice(kVoiceFadDisengaged);
    return 1;
}

void CPlaneObject::SpinEngineParts() {
    spinRate = (throttle - kSpinStandstillThrottle) * kSpinGain;
    const int32_t parts = std::min(elementCount, kPlacedElements);
    for (int32_t i = 0; i < parts; ++i) {
        // Every part advances the angle once, so a second part runs one step ahead.
        spinAngle += 360.0f * spinRate;
        if (spinAngle < 0.0f)
            spinAngle += 360.0f;
        else if (spinAngle > 360.0f)
            spinAngle -= 360.0f;
        const float a = spinAngle * kDegreesToRadians;
        const float quarter = 90.0f * kDegreesToRadians;
        Vector3* axes = elementOrientation[i];
        axes[0] = {1.0f, 0.0f, 0.0f};
        axes[1] = {0.0f, std::cos(a), std::sin(a)};
        axes[2] = {0.0f, std::cos(a + quarter), std::sin(a + quarter)};
        if (motionInstance) motionInstance->MotionSetElementPose(kFirstEngineElement + i, axes[0], axes[1], axes[2]);
    }
}
