// The player's flight commands from the keyboard: the key-down steps (Shift, the chat's block,
// the arrow keys, the developer kill of the End key, the repeat test, the tables) with the
// plain keys' table, the key-up, and the weapons release of every frame.
#include <algorithm>
#include <memory>

#include "app/kernel/address_book.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_event.h"
#include "app/kernel/radio_chat_keys.h"
#include "render/target/track_records.h"
#include "sim/aircraft/aircraft_fire_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/waypoint_actions.h"

namespace {

constexpr uint32_t kKeyShift = 0x10, kKeySpace = 0x20, kKeyEnd = 0x23;
constexpr uint32_t kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28;
constexpr uint32_t kKeyNumpadPlus = 0x6B, kKeyNumpadMinus = 0x6D;
constexpr uint32_t kKeyF1 = 0x70, kKeyF4 = 0x73, kKeyF5 = 0x74;
constexpr uint32_t kSoundSpeedBrake = 15, kSoundCenterRamp = 26;
constexpr VoicePair kVoiceCenterArmed{1006, 2006}, kVoiceCenterSafe{1007, 2007};
constexpr uint32_t kSoundDryTrigger = 53;
constexpr VoicePair kVoiceAutopilotOn{1013, 2013};
constexpr int kAutopilotOnMessage = 0, kAutopilotOffMessage = 1;
constexpr int kSpeedScalingOffMessage = 8, kSpeedScalingOnMessage = 9;
constexpr int kVisualLockOnMessage = 4, kVisualLockOffMessage = 5;
constexpr int kWaypointJumpMessage = 14;
constexpr VoicePair kVoiceVisualLockOn{1030, 2029};
constexpr VoicePair kVoiceAutoLandSelected{1044, 2045}, kVoiceAutoLandDenied{1084, 2085};
constexpr VoicePair kVoiceNotLandingMode{1085, 2086};
constexpr VoicePair kVoiceLeftWingArmed{1008, 2008}, kVoiceLeftWingSafe{1009, 2009};
constexpr VoicePair kVoiceRightWingArmed{1010, 2010}, kVoiceRightWingSafe{1011, 2011};
constexpr VoicePair kVoiceInternalArmed{1032, 2031}, kVoiceInternalSafe{1033, 2032};
constexpr float kAutoLandDelay = 5.0f;  // s
// The End key's kill: an enemy of visual type 12 worth 1200 credits.
constexpr int32_t kEndKillKind = 12, kEndKillValue = 1200;

// One arrow-key step of a control: 0.3 towards `direction`, half the current value more when
// it already points that way, held within -1..1.
float ArrowStep(float value, float direction) {
    // Repeated steps in one direction go 0, 0.3, 0.75 and then 1, where 1.425 is clamped. A step
    // against the present value gets no boost: 0.75 goes to 0.45.
    const float boost = value * direction > 0.0f ? 0.5f * value : 0.0f;
    return std::clamp(value + 0.3f * direction + boost, -1.0f, 1.0f);
}

}  // namespace

// The order of the steps matters. Shift and the chat block come first, the arrows act before the
// repeat test so that a held arrow keeps moving the stick, and the tables come last.
void CPlaneObject::KeyDown(uint32_t vk) {
    if (!human) return;
    if (vk == kKeyShift) {
        // Returning here leaves lastKey alone, so Shift does not count as the last key for the
        // repeat test.
        shiftFlag = 1;
        return;
    }
    if (ChatBlocksKey(vk)) return;
    switch (vk) {
        case kKeyRight:
            aileronInput = ArrowStep(aileronInput, 1.0f);
            DisengageFad();
            break;
        case kKeyLeft:
            aileronInput = ArrowStep(aileronInput, -1.0f);
            DisengageFad();
            // PlainKey has no case for 0, and lastKey becomes 0 as well. The right arrow keeps its
            // code on the way to the tables.
            vk = 0;
            break;
        case kKeyUp:
            elevatorInput = ArrowStep(elevatorInput, -1.0f);
            DisengageFad();
            vk = 0;
            break;
        case kKeyDown:
            elevatorInput = ArrowStep(elevatorInput, 1.0f);
            DisengageFad();
            vk = 0;
            break;
        default: break;
    }
    // Before the repeat test: every auto-repeat of End reports one more kill.
    if (vk == kKeyEnd) {
        auto event = std::make_unique<MissionEvent>();
        event->vehicleKind = kEndKillKind;
        event->side = 1;
        event->value = kEndKillValue;
        event->shooter = 0;
        event->level = 1;
        PostMissionEvent(*PostOffice(), 0, 1.0f, std::move(event));
    }
    // A held key acts once until a key-up clears lastKey. Space is let through, so its
    // auto-repeats pull the trigger again.
    if (static_cast<int32_t>(vk) == lastKey && vk != kKeySpace) return;
    if (shiftFlag) {
        ShiftedKey(vk);
        // Runs in addition to the ordinary Shift table, not in place of it.
        if (World()->developerMode) DeveloperShiftedKey(vk);
    } else if (ViewKey(vk)) {
        // lastKey is not stored here, so a held view key acts on its repeats too.
        return;
    } else {
        PlainKey(vk);
    }
    lastKey = static_cast<int32_t>(vk);
}

bool CPlaneObject::ChatBlocksKey(uint32_t vk) {
    // The block latches: once chatBlocked is set, this method refuses all keys and does not clear
    // the flag itself. F1, F4 and F5 merely do not start it, and are refused like the rest while
    // it stands.
    if (!chatBlocked) {
        const RadioChatKeys* chat = World()->chatKeys;
        chatBlocked = chat && chat->Typing() && vk != kKeyF1 && vk != kKeyF4 && vk != kKeyF5;
    }
    return chatBlocked != 0;
}

// Handles a key pressed without Shift that ViewKey did not take. KeyDown stores the key
// afterwards, so the toggles here change once per press and not with the auto-repeat.
void CPlaneObject::PlainKey(uint32_t vk) {
    const CGameWorld& world = *World();
    const bool developer = world.developerMode != 0;
    if (vk >= '0' && vk <= '9') {
        // The digits set the throttle in tenths: 7 gives 0.7, and 0 stands for full power, not
        // idle.
        throttle = vk == '0' ? 1.0f : 0.1f * static_cast<float>(vk - '0');
        return;
    }
    switch (vk) {
        case kKeyNumpadPlus: throttle = std::min(throttle + 0.1f, 1.0f); break;
        case kKeyNumpadMinus: throttle = std::max(throttle - 0.1f, 0.0f); break;
        case kKeySpace:
            triggerHeld = 1;
            // With fixedStep the key is noted as held and the trigger is not pulled.
            if (fixedStep) break;
            triggerPulled = 1;
            // The trigger stays pulled even when nothing can fire; the click only tells the player
            // so.
            if (!CanFire()) SendMessage(kGroupSound, kSoundDryTrigger, 0, 0, 0);
            break;
        case 'A':
            autopilotOn = !autopilotOn;
            if (autopilotOn) {
                // The stick is centred and the FAD released before the present height and heading
                // are taken as the ones to hold. The integral starts from the elevator trim and
                // not from zero. ToggleFad does the reverse, so the two keys do not leave both
                // modes on.
                elevatorInput = aileronInput = 0.0f;
                DisengageFad();
                apHoldDown = position.z;
                apIntegral = elevatorTrim;
                apHoldHeading = heading;
                ShowPlaneMessage(overlayMessages[kAutopilotOnMessage]);
                PostVoice(kVoiceAutopilotOn);
            } else {
                ShowPlaneMessage(overlayMessages[kAutopilotOffMessage]);
                PostVoice(kVoiceAutopilotOff);
            }
            break;
        case 'B':
            // Not while the FAD is on, nor with the internal tank empty.
            if (fadLevel == 0.0f && internalFuel > 0.0f) ToggleSpeedBrake();
            break;
        case 'C':
            if (centerStoreType != 0) SelectCenterStation();
            break;
        case 'D':
            if (developer) PostDeveloperEvent(6, 0, 1000, 0);
            break;
        case 'F':
            // Alone, as a peer-session guest or as the developer; not as the host, nor online.
            if ((world.dplayActive && !world.dplayHost) || developer || !world.netGame) ToggleFad();
            break;
        case 'G':
            if (developer) PostDeveloperEvent(5, 1, 6000, 2);
            break;
        case 'J':
            if (developer)
                SendMessage(kGroupMissionDirector, kDirectorLanding, static_cast<uint32_t>(objectId), FloatWord(1.0f),
                            0);
            break;
        case 'O':
            if (!world.netGame || developer) NextAircraftView();
            break;
        case 'Q':
            if (developer) KillFirstAircraft(false, objectId);
            break;
        case 'W':
            if (developer) ReportExplosions();
            break;
        case 'X':
            if (world.trainingMission) Repair();
            break;
        case 'Y':
            // The selected aircraft becomes the leader that ToggleFad needs, provided its track is
            // of the player's side. If the lookup finds nothing, the old leader stays.
            if (selectedAirTrack && selectedAirTrack->side == side && control)
                if (CPlaneObject* followed = MissionAircraft(*control, selectedAirTrack->vehicleIndex))
                    leader = followed;
            break;
        case 'E':
            // The key is ignored while the gear moves, and the command must be exactly 0 or 1. In
            // master mode 2 the gear can be lowered but not raised.
            if (gearMotionRunning) break;
            if (gearCommand == 0.0f)
                LowerGear();
            else if (gearCommand == 1.0f && masterMode != 2)
                RaiseGear();
            break;
        case 'H':
            if (masterMode != 2) {
                // Master mode 2 is the landing mode, and the request is refused outside it. Within
                // it an engine fire, damage at the limit or two computer failures deny it.
                PostVoice(kVoiceNotLandingMode);
            } else if (!engineFire && damage < damageLimit && computerFailures < 2) {
                PostVoice(kVoiceAutoLandSelected);
                autoLandRequest = 1;
                // The request is stamped 5 s ahead of the clock, not with the present time.
                autoLandTime = ExecuteList()->clock + kAutoLandDelay;
            } else {
                PostVoice(kVoiceAutoLandDenied);
            }
            break;
        case 'I': SwitchInternalGuns(); break;
        case 'L':
        case 'R': {
            // Single wing stores and the wing tanks are not selected on their own.
            if (wingStoreType == 0 || wingStoreType == 1 || wingStoreType == 5) break;
            const bool left = vk == 'L';
            int32_t& selected = left ? leftArmed : rightArmed;
            selected = !selected;
            // Arming a wing station for release cancels its selection for jettison; making it safe
            // leaves that selection alone.
            if (selected) wingJettisonArmed = 0;
            PostVoice(selected ? (left ? kVoiceLeftWingArmed : kVoiceRightWingArmed)
                               : (left ? kVoiceLeftWingSafe : kVoiceRightWingSafe));
            break;
        }
        case 'K':
            speedScaling = !speedScaling;
            ShowPlaneMessage(overlayMessages[speedScaling ? kSpeedScalingOnMessage : kSpeedScalingOffMessage]);
            break;
        // Steps through 0, 1 and 2 and back to 0.
        case 'S': sideFilter = (sideFilter + 1) % 3; break;
        case 'T':
            // A request still pending is not replaced, so pressing again before it is taken
            // changes nothing.
            if (ttwCycleRequest == 0) ttwCycleRequest = 1;
            break;
        case 'V':
            if (visualLock) {
                visualLock = 0;
                ShowPlaneMessage(overlayMessages[kVisualLockOffMessage]);
            } else {
                visualLock = 1;
                ShowPlaneMessage(overlayMessages[kVisualLockOnMessage]);
                PostVoice(kVoiceVisualLockOn);
            }
            break;
        case 'Z':
            // The jump is not available in net games.
            if (world.netGame) break;
            jumpRequest = 1;
            ShowPlaneMessage(overlayMessages[kWaypointJumpMessage]);
            break;
        default: break;
    }
}

void CPlaneObject::ToggleSpeedBrake() {
    // A failed brake answers with the voice alone, and brakeCommand stays as it was.
    if (speedBrakeFailed) {
        PostVoice(kVoiceSpeedBrakeFailed);
        return;
    }
    SendMessage(kGroupSound, kSoundSpeedBrake, 0, 0, 0);
    // The direction is chosen from the old command, so this must come before the flip below. While
    // a motion is running no second one starts, but the command still changes.
    if (!brakeMotionRunning)
        brakeMotionRunning = StartPartMotion(brakeCommand == 0.0f ? kMotionBrakeOut : kMotionBrakeIn, 0, 0, 0, 0);
    brakeCommand = brakeCommand == 0.0f ? 1.0f : 0.0f;
}

// A second press makes the station safe again. Arming first drops the selection for jettison, so
// the two are not left on together.
void CPlaneObject::SelectCenterStation() {
    if (centerArmed) {
        centerArmed = 0;
        PostVoice(kVoiceCenterSafe);
        return;
    }
    centerJettisonArmed = 0;
    centerArmed = 1;
    if (voiceSide == 1) {
        SendMessage(kGroupSound, kVoiceCenterArmed.secondSide, 0, 0, 0);
    } else if (voiceSide == 0) {
        // The empty station has no voice of its own: the arming call comes twice.
        SendMessage(kGroupSound, centerStoreCount > 0 ? kSoundCenterRamp : kVoiceCenterArmed.firstSide, 0, 0, 0);
        SendMessage(kGroupSound, kVoiceCenterArmed.firstSide, 0, 0, 0);
    }
}

void CPlaneObject::ToggleFad() {
    // A level still below 1 does not count as engaged here, and the key then goes on to the leader
    // test.
    if (fadLevel >= 1.0f) {
        DisengageFad();
        return;
    }
    // With no leader to fly after, the FAD would drop out again in the next frame and take the
    // autopilot with it: the key leaves both as they are.
    if (!FollowLivingLeader()) return;
    // Done after the leader test, so a refused request does not cost the player the autopilot.
    if (autopilotOn) {
        autopilotOn = 0;
        ShowPlaneMessage(overlayMessages[kAutopilotOffMessage]);
        PostVoice(kVoiceAutopilotOff);
    }
    EngageFad();
}

// Clears the counters and flags that ApplyDamageEffects tests, so each system can fail anew. The
// damage must be zeroed along with killed, or UpdateDestroyedFlight would set killed again on its
// next call.
void CPlaneObject::Repair() {
    damage = 0.0f;
    powerFailures = computerFailures = 0;
    mfgFailed = speedBrakeFailed = flapsFailed = engineFire = 0;
    killed = 0;
    lossOfControl = 0;
    engineRunning = 1;
    EndAircraftFire(*this);
}

// Each press moves to the next combination of armed stations, found from the flags themselves, so
// no separate step is stored. The aircraft types fall into three groups with their own cycles;
// other types leave without a change.
void CPlaneObject::SwitchInternalGuns() {
    int32_t* st = gunArmed;
    const int stations = GunStations();
    bool was = false;
    for (int i = 0; i < stations; ++i) was = was || st[i] != 0;
    bool switchedOn = false;
    // Sets stations `from` to `to` (inclusive) on or off.
    auto set = [&](int from, int to, bool on) {
        for (int i = from; i <= to; ++i) st[i] = on;
        switchedOn = switchedOn || on;
    };
    switch (modelId) {
        case 0:
        case 3:
        case 4:
        case 11:
            // The cycle is station 0, then 0 and 1, then none.
            if (!st[0])
                set(0, 0, true);
            else if (!st[1])
                set(1, 1, true);
            else
                set(0, 1, false);
            break;
        case 1:
        case 2:
        case 25:
            // Stations 0 and 1 work as a pair: the cycle is the pair, station 2 alone, all three,
            // none.
            if (!st[0] && !st[2])
                set(0, 1, true);
            else if (st[0] && !st[2]) {
                set(0, 1, false);
                set(2, 2, true);
            } else if (!st[0] && st[2])
                set(0, 2, true);
            else
                set(0, 2, false);
            break;
        case 5:
        case 6:
        case 12:
        case 13:
            // The cycle adds stations: 0, then 0 and 1, then 0 to 3, then none. A combination
            // outside this order, such as station 1 alone, is switched off.
            if (!st[0] && !st[1] && !st[2])
                set(0, 0, true);
            else if (st[0] && !st[1])
                set(0, 1, true);
            else if (st[0] && st[1] && !st[2])
                set(0, 3, true);
            else
                set(0, 3, false);
            break;
        default: return;
    }
    // The voice speaks only on the change between no gun and some gun. Going from the pair to
    // station 2 switches one set off and another on, and passes in silence.
    if (switchedOn && !was)
        PostVoice(kVoiceInternalArmed);
    else if (!switchedOn && was)
        PostVoice(kVoiceInternalSafe);
}

// An armed gun station is enough, whatever rounds it has, while a store must be both armed and
// present. This decides the dry-trigger sound in PlainKey.
bool CPlaneObject::CanFire() const {
    const int stations = GunStations();
    for (int i = 0; i < stations; ++i)
        if (gunArmed[i]) return true;
    return (leftArmed && leftStoreCount > 0) || (rightArmed && rightStoreCount > 0) ||
           (centerArmed && centerStoreCount > 0);
}

void CPlaneObject::KeyUp(uint32_t vk, float keyData) {
    if (vk == kKeySpace) {
        triggerPulled = 0;
        triggerHeld = 0;
    } else if (vk == kKeyShift || keyData == 0.0f) {
        // The stick's key-ups carry 0, so a command that posted Shift releases it.
        shiftFlag = 0;
    }
    // Any key-up clears this, not just that of the stored key. Releasing one key while another is
    // held therefore lets the held key's next auto-repeat act again.
    lastKey = 0;
}

// Hands the trigger to guns and stores alike; which of them answer depends on what is armed.
// KeyDown sets triggerPulled and KeyUp clears it. With fixedStep, Space sets triggerHeld alone,
// and that is not passed on here.
void CPlaneObject::FireSelectedWeapon(int32_t) {
    FireGuns(triggerPulled);
    FireWeapons(triggerPulled, 0);
}
