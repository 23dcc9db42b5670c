#pragma once
#include "app/kernel/process.h"
#include "platform/input/joystick.h"

// The game's user-input messages, group 0x2.
inline constexpr uint32_t kGroupInput = 0x2;
inline constexpr uint32_t kInputJoyX = 0;
inline constexpr uint32_t kInputJoyY = 1;
inline constexpr uint32_t kInputJoyZ = 2;
inline constexpr uint32_t kInputJoyR = 3;
inline constexpr uint32_t kInputJoyButtons = 4;  // buttons low 16 bits, hat high 16 bits
inline constexpr uint32_t kInputChar = 9;
inline constexpr uint32_t kInputKeyDown = 10;
inline constexpr uint32_t kInputKeyUp = 11;

// Raw window input, group 0x8, with the window message as the id.
inline constexpr uint32_t kGroupRawInput = 0x8;

// The process through which keys and the joystick reach the game: it turns the raw key
// messages into user-input messages and, while polling is on, adds joystick 1's axes, buttons
// and hat once per frame.
class CJoystickProcess : public CProcess {
public:
    CJoystickProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);

    int Run() override;

    // Where positions come from: the platform's stick unless a test gives another.
    using PositionReader = bool (*)(unsigned id, platform::JoystickPosition& out);
    void SetPositionReader(PositionReader reader) { readPosition_ = reader; }

private:
    PositionReader readPosition_ = platform::JoystickGetPosition;
};
