// The player's keys with Shift held: the master modes, the formation place, the jettison arms
// and release, the gunner and boost switches, the head-up view, the fixed step, the system
// check and the eject.
#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/movie/direct_show_object.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"
#include "sim/control/control.h"

namespace {

constexpr VoicePair kVoiceEchelonLeft{1014, 2014}, kVoiceEchelonRight{1015, 2015}, kVoiceTrail{1026, 2025};
constexpr VoicePair kVoiceAirToAir{1000, 2000}, kVoiceAirToGround{1001, 2001};
constexpr VoicePair kVoiceLandingMode{1020, 2020}, kVoiceBoatMode{1027, 2026};
constexpr VoicePair kVoiceStoresJettisoned{1005, 2005}, kVoiceJettisonCancelled{1078, 2079};
constexpr VoicePair kVoiceSystemCheck{1068, 2069}, kVoiceSystemsNormal{1069, 2070};
constexpr VoicePair kVoiceComputerCheck{1070, 2071}, kVoiceEngineCheck{1075, 2076};
constexpr VoicePair kVoicePowerCheck{1074, 2075}, kVoiceGearCheck{1071, 2072};
constexpr VoicePair kVoiceFlapsCheck{1072, 2073}, kVoiceSpeedBrakeCheck{1073, 2074};
constexpr int kFixedStepOnMessage = 6, kFixedStepOffMessage = 7;

// The jettison-armed call of a store type, or 0 for none.
uint32_t CenterJettisonVoice(int32_t type) { return type == 7 ? 2004 : type == 4 ? 1003 : 0; }
// The two ids are the halves of kVoiceJettisonCancelled, chosen so that the cancel call stays in
// the same number range as the arming call: type 4 pairs 1003 with 1078, type 7 pairs 2004 with
// 2079.
uint32_t CenterCancelVoice(int32_t type) { return type == 7 ? 2079 : type == 4 ? 1078 : 0; }
// A result of 0, as for type 4, tells ArmWingJettison to arm without a call.
uint32_t WingJettisonVoice(int32_t type) {
    switch (type) {
        case 1: return 1004;
        case 2: return 1002;
        case 3: return 1023;
        case 5: return 2003;
        case 6: return 2002;
        default: return 0;
    }
}

}  // namespace

void CPlaneObject::ShiftedKey(uint32_t vk) {
    const CGameWorld& world = *World();
    const bool developer = world.developerMode != 0;
    switch (vk) {
        case 'D': SystemCheck(); break;
        case 'F':
            // The formation place can change only with FAD fully engaged; a level of 0.5 is
            // ignored. Since EngageFad resets the mode to 0, the first press gives echelon left,
            // the second trail, the third echelon right, and then the cycle repeats.
            if (fadLevel < 1.0f) break;
            switch (formationMode) {
                case 2:
                    formationMode = 0;
                    PostVoice(kVoiceEchelonRight);
                    break;
                case 1:
                    formationMode = 2;
                    PostVoice(kVoiceTrail);
                    break;
                case 0:
                    formationMode = 1;
                    PostVoice(kVoiceEchelonLeft);
                    break;
                default: break;
            }
            break;
        case 'L':
            // The old mode has to be tested before it is overwritten. Coming from mode 0, the side
            // filter and display scale are left as they are; from any other mode, landing mode
            // itself included, they are reset.
            if (masterMode != 0) {
                sideFilter = 0;
                tsdScaleIndex = 4;
            }
            masterMode = 2;
            PostVoice(kVoiceLandingMode);
            break;
        case 'A':
            masterMode = 1;
            tsdScaleIndex = 3;
            PostVoice(kVoiceAirToAir);
            break;
        case 'G':
            masterMode = 0;
            tsdScaleIndex = 4;
            PostVoice(kVoiceAirToGround);
            break;
        case 'S':
            masterMode = 3;
            PostVoice(kVoiceBoatMode);
            break;
        case 'C':
            // Store type 0 means nothing hangs there, so there is nothing to arm.
            if (centerStoreType != 0) ArmCenterJettison();
            break;
        case 'W':
            if (wingStoreType != 0) ArmWingJettison();
            break;
        case 'J':
            // Release takes two steps: C or W arms, then J drops. On the ground or with neither
            // group armed the key does nothing, not even a voice call.
            if (!onGround && (wingJettisonArmed || centerJettisonArmed)) {
                PostVoice(kVoiceStoresJettisoned);
                FireWeapons(1, 1);
            }
            break;
        case 'R': gunnerOn = !gunnerOn; break;
        case 'B':
            // With no boost energy left the key changes nothing, in either direction.
            if (boostEnergy > 0.0f) boostOn = !boostOn;
            break;
        case 'H': HeadUpView(); break;
        case 'N':
            if (developer) ReportThreats();
            break;
        case 'I':
            if (developer) KillFirstAircraft(true, 0);
            break;
        case 'Y':
            if (developer) KillFirstAircraft(true, objectId);
            break;
        case 'T':
            if (!world.netGame || developer) ToggleFixedStep();
            break;
        case 'E':
            // Eject sets the flag tested here, so a second press cannot report the ejection or
            // start the movie again.
            if (!world.netGame && !ejected) Eject();
            break;
        default: break;
    }
}

// Announces the check, then either the all-normal call or one call per failed system in a fixed
// order. With an engine fire and failed gear, for example, the pilot hears the check, the engine
// call and then the gear call.
void CPlaneObject::SystemCheck() {
    PostVoice(kVoiceSystemCheck);
    if (!powerFailures && !computerFailures && !mfgFailed && !flapsFailed && !speedBrakeFailed && !engineFire) {
        PostVoice(kVoiceSystemsNormal);
        return;
    }
    if (computerFailures > 0) PostVoice(kVoiceComputerCheck);
    if (engineFire) PostVoice(kVoiceEngineCheck);
    if (powerFailures > 0) PostVoice(kVoicePowerCheck);
    // The same flag makes RaiseGear refuse, which is why it is announced as a gear failure.
    if (mfgFailed) PostVoice(kVoiceGearCheck);
    if (flapsFailed) PostVoice(kVoiceFlapsCheck);
    if (speedBrakeFailed) PostVoice(kVoiceSpeedBrakeCheck);
}

// Each press toggles the arm. A store type without a voice id is armed or cancelled silently.
void CPlaneObject::ArmCenterJettison() {
    // The call is chosen before the flag flips, because it depends on whether this press arms or
    // cancels.
    const uint32_t voice =
        centerJettisonArmed ? CenterCancelVoice(centerStoreType) : CenterJettisonVoice(centerStoreType);
    if (centerJettisonArmed) {
        centerJettisonArmed = 0;
    } else {
        // Arming for jettison takes the station out of normal release, so the two are not armed
        // together. Cancelling does not restore the normal arm; the pilot has to select the store
        // again.
        centerArmed = 0;
        centerJettisonArmed = 1;
    }
    if (voice) SendMessage(kGroupSound, voice, 0, 0, 0);
}

// One flag covers both wings, so they are armed and cancelled together. Unlike the center station,
// the cancel call does not depend on the store type.
void CPlaneObject::ArmWingJettison() {
    if (wingJettisonArmed) {
        wingJettisonArmed = 0;
        PostVoice(kVoiceJettisonCancelled);
        return;
    }
    // Both wing stations leave normal release before the jettison arm is set.
    leftArmed = rightArmed = 0;
    wingJettisonArmed = 1;
    if (const uint32_t voice = WingJettisonVoice(wingStoreType)) SendMessage(kGroupSound, voice, 0, 0, 0);
}

// Switches the head-up view on but never off: once it is on, a further press only clears the
// visual lock and sends the targets-only toggle again.
void CPlaneObject::HeadUpView() {
    if (!headUp) {
        viewTarget = this;
        viewWordB = 0;
        headUp = headUpSeen = 1;
        SendMessage(kGroupCockpit, kCockpitHeadUpToggle, 0, 0, 0);
        cockpitView = 1;
        viewWordC = viewWordB;
        // The view state above is set even without a scene or camera; only the camera's step
        // request is skipped.
        if (scene && scene->camera1) scene->camera1->stepRequest = 1;
    }
    visualLock = 0;
    SendMessage(kGroupCockpit, kCockpitTargetsOnlyToggle, 0, 0, 0);
}

void CPlaneObject::ToggleFixedStep() {
    fixedStep = !fixedStep;
    if (fixedStep) {
        ToggleTextOverlay(overlayMessages[kFixedStepOnMessage]);
    } else {
        ToggleTextOverlay("");
        ShowPlaneMessage(overlayMessages[kFixedStepOffMessage]);
    }
    // The whole mission steps alike.
    if (!control) return;
    // The new value is copied, not toggled, so aircraft that differed before end up alike.
    // Vehicles that are not aircraft are skipped, and without a control object only this aircraft
    // changes.
    for (CMovingObject* vehicle : control->Vehicles)
        if (auto* plane = dynamic_cast<CPlaneObject*>(vehicle)) plane->fixedStep = fixedStep;
}

// Marks the pilot as ejected, reports it to the mission director according to the place, and
// starts the movie for the aircraft's side. The movie plays even when the place matches neither
// case and no report is sent.
void CPlaneObject::Eject() {
    ejected = 1;
    const MsgWord own = static_cast<uint32_t>(objectId);
    // The messages carry the object id in two forms, as an integer and as the bit pattern of a
    // float, so the words must not be swapped.
    const MsgWord ownAsFloat = FloatWord(static_cast<float>(objectId));
    switch (NearBasePoint()) {
        case kAtOwnBase:
            SendMessage(kGroupMissionDirector, kDirectorEjectedAtBase, own, ownAsFloat, 0);
            // Only an ejection at the own base also sends the system damage message, whose first
            // word is 0 instead of the id.
            SendMessage(kGroupMissionDirector, kDirectorSystemDamage, 0, ownAsFloat, 0);
            break;
        case kAwayFromBase: SendMessage(kGroupMissionDirector, kDirectorEjectedAway, own, ownAsFloat, 0); break;
        default: break;
    }
    // The world owns the movie; it asks for its own deletion when it ends.
    new CDirectShowObject(World(), ExecuteList(), PostOffice(),
                          side == 0 ? "Animations\\Anim_USA_Eject.avi" : "Animations\\Anim_Zin_Eject.avi");
}
