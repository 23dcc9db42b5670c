// The player's flight commands from the joystick: buttons through the world's
// button map into the same key messages as the keyboard's, and the hat into
// view requests.
#include <iterator>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr uint16_t kHatCentred = 0xFFFF;
constexpr uint16_t kHatForward = 0, kHatRight = 9000, kHatBack = 18000, kHatLeft = 27000;
constexpr int32_t kRaisedHead = 0x10;
constexpr int32_t kNoRequest = -1;
constexpr uint8_t kFireCommand = 1;
constexpr uint32_t kKeyShift = 0x10, kKeySpace = 0x20;

// The key a button command posts, with Shift first where marked; command 13
// posts no key-up.
struct CommandKey {
    uint32_t key;
    bool shift;
};
// Indexed by command number: command 5 posts A alone, command 7 posts Shift and then A. HandleKey
// skips entry 0, and reordering the entries would remap the buttons.
constexpr CommandKey kCommandKeys[30] = {{0, false},    {kKeySpace, false}, {'V', false}, {'T', false}, {'B', false},
                                         {'A', false},  {'F', false},       {'A', true},  {'G', true},  {'L', true},
                                         {0x70, false}, {'S', false},       {'L', false}, {'M', false}, {'Y', false},
                                         {'O', false},  {'T', true},        {'J', true},  {'W', true},  {'C', true},
                                         {'B', true},   {'I', false},       {'R', false}, {'C', false}, {'H', true},
                                         {0x71, false}, {'E', true},        {'E', false}, {'M', true},  {0x73, false}};
constexpr uint8_t kKeyDownOnlyCommand = 13;

// The cockpit view the hat asks for from `mode`, or kNoRequest.
int32_t CockpitHatView(uint16_t hat, int32_t mode) {
    const bool raised = (mode & kRaisedHead) != 0;
    switch (hat) {
        // Repeated presses walk through 0, 0x10, 0x21 and back to 0; from a side or rear view,
        // forward returns to 0.
        case kHatForward: return mode == 0 ? 0x10 : mode == 0x10 ? 0x21 : 0;
        // The first press gives one value and the next its partner, so right alternates 1 and 2,
        // or 0x12 and 0x11 with the head raised. Left does the same with its own pairs.
        case kHatRight: return raised ? (mode == 0x12 ? 0x11 : 0x12) : (mode == 1 ? 2 : 1);
        case kHatLeft: return raised ? (mode == 0x15 ? 0x16 : 0x15) : (mode == 6 ? 5 : 6);
        case kHatBack:
            // Back alternates 3 and 4, or 0x13 and 0x14 in the raised set, and the starting view
            // decides which comes first: from 6 it gives 4, then 3. Mode 0x21 is in neither set
            // and yields no request.
            switch (mode) {
                case 0:
                case 1:
                case 2:
                case 4: return 3;
                case 3:
                case 5:
                case 6: return 4;
                case 16:
                case 17:
                case 18:
                case 20: return 0x13;
                case 19:
                case 21:
                case 22: return 0x14;
                default: return kNoRequest;
            }
        default: return kNoRequest;
    }
}

// Unlike the cockpit views, these do not depend on the current view. Hat values are matched
// exactly, so a diagonal such as 4500 asks for nothing.
int32_t OutsideHatView(uint16_t hat) {
    switch (hat) {
        case kHatForward: return 0x44;
        case kHatRight: return 0x41;
        case kHatBack: return 0x42;
        case kHatLeft: return 0x43;
        default: return kNoRequest;
    }
}

}  // namespace

void CPlaneObject::HandleKey(uint16_t code, uint16_t hat) {
    // With the hat centred, an unchanged button word leaves nothing to do, so a held button does
    // not post its command again.
    if (code == lastButtonWord && hat == kHatCentred) return;
    const CGameWorld& world = *World();
    const uint8_t command = world.ButtonCommand(code);
    if (command >= 1 && command < std::size(kCommandKeys)) {
        const CommandKey& k = kCommandKeys[command];
        if (k.shift) SendMessage(kGroupInput, kInputKeyDown, kKeyShift, 0, 0);
        SendMessage(kGroupInput, kInputKeyDown, k.key, 0, 0);
        if (command != kKeyDownOnlyCommand) SendMessage(kGroupInput, kInputKeyUp, 0, 0, 0);
    }
    const uint8_t held = world.ButtonCommand(triggerWord);
    // Letting go of fire needs its own key-up: when the last command was 1 and the new one is not,
    // Space is released. This must run before lastJoystickCommand is overwritten.
    if (triggerHeld && lastJoystickCommand == kFireCommand && held != kFireCommand)
        SendMessage(kGroupInput, kInputKeyUp, kKeySpace, 0, 0);
    lastJoystickCommand = held;
    lastButtonWord = code;

    if (cockpitView) {
        // ReadInputMessage saves the old hat word before calling here, so a held hat steps the
        // view once; without this test, forward would run on through its cycle with successive
        // messages.
        if (hat == previousHatWord) return;
        visualLock = 0;
        const int32_t view = CockpitHatView(hat, viewWordC);
        if (view != kNoRequest) viewWordB = static_cast<int16_t>(view);
    } else {
        const int32_t view = OutsideHatView(hat);
        if (view == kNoRequest) return;
        viewWordB = static_cast<int16_t>(view);
        if (scene && scene->camera1) scene->camera1->stepRequest = 1;
    }
}
