/*
 * Empties the process's message queue on each run and turns the messages into starts, stops and
 * retuning of stick effects. Run takes messages until one has group 0, and Handle sorts the others
 * by group first, because the same id number means different things as a sound id and as a
 * stick-effect id. The effects belong to the device behind the force-feedback object, and this
 * process holds only a bare pointer to that object.
 */
#include "app/force/stick_effect_object.h"

#include "app/force/force_feedback.h"
#include "app/kernel/game_world.h"

namespace {

void Start(platform::HapticEffect* effect) {
    if (effect) effect->Start(1);
}
void Stop(platform::HapticEffect* effect) {
    if (effect) effect->Stop();
}

}  // namespace

// The pointer is read from the world once, so the force-feedback object must be in the world
// before this process is made.
CStickEffectObject::CStickEffectObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeStickEffects, 0,
               kGroupSound | kGroupMovingObjects | kGroupStickEffects),
      forceFeedback_(world->forceFeedback) {}

CStickEffectObject::~CStickEffectObject() { forceFeedback_ = nullptr; }

int CStickEffectObject::Run() {
    // Messages are taken even when there is no stick, so the loop still reaches the group 0
    // message that ends it.
    for (PostedMessage message; GetMessage(message), message.group != 0;)
        if (forceFeedback_) Handle(message);
    return 1;
}

void CStickEffectObject::Handle(const PostedMessage& m) {
    CForceFeedbackObject& ff = *forceFeedback_;
    if (m.group == kGroupSound) {
        // The sound ids that also move the stick.
        switch (m.id) {
            case 1: Start(ff.gun1Effect); break;
            case 2: Stop(ff.gun1Effect); break;
            case 3: Start(ff.gun2Effect); break;
            case 4: Stop(ff.gun2Effect); break;
            case 11:
            case 12: Start(ff.touchdownEffect); break;
            case 19: Start(ff.romEffect); break;
            case 55: Start(ff.impactEffect); break;
            default: break;
        }
        return;
    }
    if (m.group != kGroupStickEffects) return;
    switch (m.id) {
        case kStickCannon: Start(ff.cannonEffect); break;
        case kStickShaker:
            // The level is set before the start, so the effect begins at the strength carried in
            // p2.
            ff.SetShaker(WordFloat(m.p2));
            Start(ff.shakerEffect);
            break;
        case kStickImpact:
            if (ff.impactEffect) platform::SetEffectDirection(ff.impactEffect, static_cast<int32_t>(m.p1));
            Start(ff.impactEffect);
            break;
        case kStickBump: Start(ff.bumpEffect); break;
        case kStickStallShaker: Start(ff.stickShakerEffect); break;
        case kStickBuffet:
            ff.SetBuffet(WordFloat(m.p2));
            Start(ff.buffetEffect);
            break;
        case kStickForce:
            if (ff.stickForceEffect) platform::SetEffectDuration(ff.stickForceEffect, -1);
            Start(ff.stickForceEffect);
            break;
        case kStickStopAll: ff.StopAll(); break;
        case kStickStopBuffet: Stop(ff.buffetEffect); break;
        case kStickSwitchClick: Start(ff.switchClickEffect); break;
        case kStickTouchdown: Start(ff.touchdownEffect); break;
        default: break;
    }
}
