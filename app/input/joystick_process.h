#pragma once
#include "app/kernel/process.h"
#include "platform/input/joystick.h"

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
