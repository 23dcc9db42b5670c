#include "app/input/joystick_process.h"

#include "app/kernel/game_world.h"
#include "platform/video/messages.h"

CJoystickProcess::CJoystickProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeJoystick, 0, kGroupRawInput) {}

int CJoystickProcess::Run() {
    // Sent, not posted, so that the receivers read the keys in this frame and in their order.
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        switch (m.id) {
            case platform::kMsgKeyDown: SendMessage(kGroupInput, kInputKeyDown, m.p1, 0, 0); break;
            case platform::kMsgKeyUp: SendMessage(kGroupInput, kInputKeyUp, m.p1, m.p2, 0); break;
            case platform::kMsgChar: SendMessage(kGroupInput, kInputChar, m.p1, m.p2, 0); break;
            default: break;  // mouse messages belong to the mouse cursor
        }
    }
    CGameWorld* world = World();
    if (!world->joystickPolling || !world->joystickPresent) return 1;
    platform::JoystickPosition pos;
    // An unplugged stick is skipped silently and read again next frame.
    if (!readPosition_(platform::kJoystick1, pos)) return 1;
    SendMessage(kGroupInput, kInputJoyX, pos.dwXpos, 0, 0);
    SendMessage(kGroupInput, kInputJoyY, pos.dwYpos, 0, 0);
    if (world->joyCaps.wCaps & platform::kJoyCapsHasZ) SendMessage(kGroupInput, kInputJoyZ, pos.dwZpos, 0, 0);
    if (world->joyCaps.wCaps & platform::kJoyCapsHasR) SendMessage(kGroupInput, kInputJoyR, pos.dwRpos, 0, 0);
    const uint32_t buttons = (pos.dwButtons & 0xFFFFu) | (pos.dwPOV << 16);
    SendMessage(kGroupInput, kInputJoyButtons, buttons, 0, 0);
    return 1;
}
