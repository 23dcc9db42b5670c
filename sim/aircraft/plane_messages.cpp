// The aircraft's message reader: the stick axes and buttons, the commands for
// one aircraft of the mission, the part-motion voices and completions, and the
// peer-session records (plane_net_rows.cpp).
// Everything else is taken off the queue and dropped, so the queue is always
// empty afterwards.
#include <algorithm>
#include <cmath>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "platform/base/float_convert.h"
#include "sim/aircraft/plane_object.h"
#include "sim/control/control.h"

namespace {

// A raw axis value runs from 0 to this and maps to -1 to 1, with 32768 at the centre.
constexpr float kAxisRange = 65536.0f;
constexpr float kFadReleaseDeflection = 0.75f;
constexpr int32_t kSpacingPerStripPair = 600;  // ft

// Moving-object events of the part motions that the player hears.
constexpr uint32_t kEventFlapsRaised = 14;
constexpr uint32_t kEventGearRaised = 16;
constexpr uint32_t kEventGearLowered = 17;
constexpr uint32_t kEventCenterArmed = 26;
constexpr uint32_t kEventFlapsLowered = 121;

constexpr VoicePair kVoiceFlapsRaised{1017, 2017};
constexpr VoicePair kVoiceFlapsLowered{1016, 2016};
constexpr VoicePair kVoiceGearRaised{1022, 2022};
constexpr VoicePair kVoiceGearLowered{1021, 2021};
constexpr VoicePair kVoiceEmergencyGear{1047, 2048};
constexpr uint32_t kVoiceCenterArmedFirstSide = 1006;

// Keeps the low 32 bits of the word and reads them as signed, so 0xFFFFFFFF becomes -1.
int32_t Signed(MsgWord w) { return static_cast<int32_t>(static_cast<uint32_t>(w)); }

}  // namespace

int CPlaneObject::ReadMessages() {
    chatBlocked = 0;
    // The comma expression fetches first and then tests, so a message with group 0 marks the end
    // of the queue and never reaches the switch.
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        switch (m.group) {
            case kGroupInput: ReadInputMessage(m); break;
            case kGroupAircraft: ReadAircraftCommand(m); break;
            case kGroupMovingObjects: ReadMovingObjectEvent(m.id); break;
            case kGroupPartMotion:
                // The third parameter carries the address of the aircraft whose part moved;
                // completions that belong to another aircraft are ignored.
                if (WordPtr<CPlaneObject>(m.p3) == this) OnPartMotionDone(static_cast<int32_t>(m.id));
                break;
            case kGroupNetwork: ReadNetworkRecord(m); break;
            default: break;
        }
    }
    return 1;
}

// InitFromMission gives a player's aircraft level 3 and the others 0, so the threshold of 1
// separates them. A loss of control cuts the stick off as well.
bool CPlaneObject::ReadsStickAxes() const { return pilotInputLevel >= 1.0f && lossOfControl == 0; }

// Scales the axis to -1 to 1, then removes the dead zone and stretches the rest so that the output
// starts from 0 at its edge and still reaches 1. With a dead zone of 0.2, raw 49152 is 0.5 and
// comes out as 0.3 / 0.8 = 0.375. If the stick is not being read, the current input takes the
// place of the axis.
float CPlaneObject::ShapeStickAxis(float current, int32_t axis) {
    float c = ReadsStickAxes() ? static_cast<float>(axis) / kAxisRange * 2.0f - 1.0f : current;
    const float d = World()->deadZone;
    const float s = c < 0.0f ? -1.0f : 1.0f;
    const float m = std::fabs(c);
    c = m > d ? s * (m - d) / (1.0f - d) : 0.0f;
    // Tested after the dead zone is taken out: with a dead zone of 0.2, the release comes at a raw
    // deflection of 0.8, since 0.6 / 0.8 is 0.75.
    if (c > kFadReleaseDeflection || c < -kFadReleaseDeflection) DisengageFad();
    return c;
}

void CPlaneObject::ReadInputMessage(const PostedMessage& m) {
    const int32_t p1 = Signed(m.p1);
    switch (m.id) {
        case kInputJoyX: aileronInput = ShapeStickAxis(aileronInput, p1); break;
        case kInputJoyY: elevatorInput = ShapeStickAxis(elevatorInput, p1); break;
        case kInputJoyZ:
            // The throttle axis runs backwards: raw 0 is full throttle and 65536 is idle. It has
            // no dead zone.
            if (ReadsStickAxes()) throttle = 1.0f - static_cast<float>(p1) / kAxisRange;
            break;
        case kInputJoyR:
            if (ReadsStickAxes()) rudderInput = std::fmin(static_cast<float>(p1) / kAxisRange * 2.0f - 1.0f, 1.0f);
            // Without a rudder axis the rudder follows the ailerons, whoever flies.
            if (World()->manualRudder == 0) rudderInput = aileronInput * 0.5f;
            break;
        case kInputJoyButtons:
            // The low 16 bits are the buttons and the high 16 the hat: 0x23280001 is button word 1
            // with the hat at 9000, to the right.
            triggerWord = static_cast<uint16_t>(m.p1 & 0xFFFF);
            // The old hat word has to be saved before the new one replaces it, because HandleKey
            // compares the two to detect a change.
            previousHatWord = hatWordCopy;
            hatWord = hatWordCopy = static_cast<uint16_t>((m.p1 >> 16) & 0xFFFF);
            HandleKey(triggerWord, hatWord);
            break;
        case kInputWaypointJump: JumpToWaypoint(p1); break;
        case kInputChar: CharacterKey(static_cast<uint32_t>(m.p1)); break;
        case kInputKeyDown: KeyDown(static_cast<uint32_t>(m.p1)); break;
        case kInputKeyUp: KeyUp(static_cast<uint32_t>(m.p1), WordFloat(m.p2)); break;
        default: break;
    }
}

void CPlaneObject::ReadAircraftCommand(const PostedMessage& m) {
    const int32_t p1 = Signed(m.p1);
    // InitFromMission sets objectId to the aircraft's mission index, so most commands name their
    // aircraft by that index. The spacing command names a flight group instead, and the waypoint
    // index command a slot in the vehicle list.
    const bool mine = p1 == objectId;
    switch (m.id) {
        case kAircraftWaypointJump: JumpToWaypoint(p1); break;
        case kAircraftSetSpacing:
            // Integer division puts the slots in pairs: 1 and 2 give 0, raised to the minimum of
            // 2, while 3 and 4 give 600 and 5 and 6 give 1200.
            if (p1 == flightGroupId && control)
                control->ManoeuvreTimer = std::max((homeRunwayWord - 1) / 2 * kSpacingPerStripPair, 2);
            break;
        case kAircraftFormUp:
            if (mine && control) control->CommandedState = 1;
            break;
        case kAircraftTrail:
            if (mine) formationMode = 2;
            // The assigned target becomes the leader if it is an aircraft; the cast gives null for
            // an empty target or another kind of object, and the old leader then stays.
            if (control && control->FlightPosition == 3)
                if (auto* linked = dynamic_cast<CPlaneObject*>(control->AssignedTarget)) leader = linked;
            break;
        case kAircraftBreakUp:
            if (mine && control) control->CommandedState = 7;
            break;
        case kAircraftEchelonRight:
            // Slot 3 has its own formation mode for each echelon side: 5 here instead of 0, and 6
            // instead of 1 on the left.
            if (mine) formationMode = homeRunwayWord == 3 ? 5 : 0;
            break;
        case kAircraftEchelonLeft:
            if (mine) formationMode = homeRunwayWord == 3 ? 6 : 1;
            break;
        case kAircraftAddDamage:
            if (mine) damage += WordFloat(m.p2);
            break;
        case kAircraftWaypointNine:
            if (mine && control) control->WaypointIndex = 9;
            break;
        case kAircraftSetWaypointIndex: SetListedWaypointIndex(p1, WordFloat(m.p2)); break;
        default: break;
    }
}

void CPlaneObject::SetListedWaypointIndex(int32_t slot, float value) {
    // Both numbers come from mission files: a slot outside the list or an index
    // outside the ten waypoints is ignored.
    if (!control || slot < 0 || slot >= kMissionVehicles) return;
    // The fallback of -1 falls in the range that the next test rejects, so a value that cannot be
    // converted changes nothing.
    const int32_t index = platform::TruncateOr<int32_t>(value, -1);
    if (index < 0 || index >= kWaypointCount) return;
    // An empty slot or an object that is not an aircraft casts to null and is skipped below, as is
    // an aircraft that was removed or has no pilot.
    auto* target = dynamic_cast<CPlaneObject*>(control->Vehicles[slot]);
    if (target && !target->removed && target->control) target->control->WaypointIndex = index;
}

void CPlaneObject::ReadMovingObjectEvent(uint32_t id) {
    if (!human) return;
    switch (id) {
        case kEventFlapsRaised: PostVoice(kVoiceFlapsRaised); break;
        case kEventFlapsLowered: PostVoice(kVoiceFlapsLowered); break;
        case kEventGearRaised: PostVoice(kVoiceGearRaised); break;
        case kEventGearLowered: PostVoice(emergencyExtension ? kVoiceEmergencyGear : kVoiceGearLowered); break;
        // Returns instead of breaking, so arming the center store gives no jolt in the stick.
        case kEventCenterArmed: SendMessage(kGroupSound, kVoiceCenterArmedFirstSide, 0, 0, 0); return;
        default: return;
    }
    // The stick gives the short jolt of a part locking home.
    if (stickEffect) SendMessage(kGroupStickEffects, kStickCannon, 0, 0, 0);
}
