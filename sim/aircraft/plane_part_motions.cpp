// The gear, flaps and speed brake move by part motions of the aircraft's instance: a command
// starts the motion that brings the part there, and the motion's completion message, back on
// group 0x80000, settles the part's state.
#include <memory>

#include "render/motion/motion_instance.h"
#include "sim/aircraft/plane_object.h"

int32_t CPlaneObject::StartPartMotion(int32_t motion, float rotationStep, float linearStep, int32_t instant,
                                      int32_t sound) {
    auto record = std::make_unique<PostedMessage>(
        PostedMessage{kGroupPartMotion, static_cast<uint32_t>(motion), 0, 0, PtrWord(this)});
    // A refused start frees the record with it.
    if (!CWorldObject::StartPartMotion(motionInstance, motion, std::move(record), rotationStep, linearStep, instant))
        return 0;
    if (sound != 0) SendMessage(kGroupSound, static_cast<uint32_t>(sound), 0, 0, 0);
    return 1;
}

void CPlaneObject::RequestPartMotions() {
    // Gear and brake go all the way; the flaps keep a part setting such as 0.5.
    if (brakeCommand != brakePosition && !brakeMotionRunning) {
        const bool in = brakeCommand < 0.5f;
        brakeMotionRunning = StartPartMotion(in ? kMotionBrakeIn : kMotionBrakeOut, 0, 0, 0, 0);
        if (brakeMotionRunning) brakeCommand = brakePosition = in ? 0.0f : 1.0f;
    }
    if (gearCommand != gearPosition && !gearMotionRunning) {
        const bool up = gearCommand < 0.5f;
        gearMotionRunning = StartPartMotion(up ? kMotionGearUp : kMotionGearDown, 0, 0, 0, 0);
        if (gearMotionRunning) gearCommand = gearPosition = up ? 0.0f : 1.0f;
    }
    if (flapCommand != flapPosition && !flapMotionRunning) {
        // Lowered flaps stay down until the command drops below 0.5: their completion leaves it
        // at 0.5, and a landing asks for more. The motions turn the parts by their whole range,
        // so only a change between up and down starts one.
        const bool lower = flapsDown ? flapCommand >= 0.5f : flapCommand > 0.5f;
        const bool moves = lower != (flapsDown != 0);
        if (moves) flapMotionRunning = StartPartMotion(lower ? kMotionFlapsDown : kMotionFlapsUp, 0, 0, 0, 0);
        if (!moves || flapMotionRunning) flapPosition = flapCommand;
    }
}

void CPlaneObject::OnPartMotionDone(int32_t motion) {
    switch (motion) {
        case kMotionGearDown:
            gearDown = 1;
            gearMotionRunning = 0;
            break;
        case kMotionGearUp:
            gearDown = 0;
            gearMotionRunning = 0;
            break;
        case kMotionFlapsDown:
            if (!flapsDown) {
                flapsDown = 1;
                flapCommand = 0.5f;
            }
            flapMotionRunning = 0;
            break;
        case kMotionFlapsUp:
            if (flapsDown) {
                flapsDown = 0;
                flapCommand = 0.0f;
            }
            flapMotionRunning = 0;
            break;
        case kMotionBrakeOut:
            brakeCommand = 1.0f;
            brakeMotionRunning = 0;
            break;
        case kMotionBrakeIn:
            brakeCommand = 0.0f;
            brakeMotionRunning = 0;
            break;
        default: break;
    }
}

void CPlaneObject::DrainPartMotionMessages() {
    for (PostedMessage m; GetMessage(m), m.group != 0;)
        if (m.group == kGroupPartMotion && WordPtr<CPlaneObject>(m.p3) == this)
            OnPartMotionDone(static_cast<int32_t>(m.id));
}
