#pragma once
#include <cstdint>

namespace platform {

// Capability flags of JoystickCaps::wCaps.
inline constexpr uint32_t kJoyCapsHasZ = 0x01;
inline constexpr uint32_t kJoyCapsHasR = 0x02;
inline constexpr uint32_t kJoyCapsHasU = 0x04;
inline constexpr uint32_t kJoyCapsHasV = 0x08;
inline constexpr uint32_t kJoyCapsHasPov = 0x10;
inline constexpr uint32_t kJoyCapsPov4Dir = 0x20;

// The first stick; the game reads only this one.
inline constexpr unsigned kJoystick1 = 0;

// Hat value of a centred point-of-view hat.
inline constexpr uint32_t kJoyPovCentered = 0xFFFF;

// What a stick offers. Axis ranges are those of the positions below (0 to 65535).
struct JoystickCaps {
    uint16_t manufacturerId = 0;
    uint16_t productId = 0;
    char name[32] = {};
    uint32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
    uint32_t numButtons = 0;
    uint32_t periodMin = 0, periodMax = 0;
    uint32_t rMin = 0, rMax = 0, uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    uint32_t wCaps = 0;
    uint32_t maxAxes = 0;
    uint32_t numAxes = 0;
    uint32_t maxButtons = 0;
};

// One reading of a stick: axes 0 to 65535 (32768 centred), buttons as bits (button 1 in
// bit 0), the hat in hundredths of a degree clockwise from forward, kJoyPovCentered when
// centred.
struct JoystickPosition {
    uint32_t dwXpos = 0;
    uint32_t dwYpos = 0;
    uint32_t dwZpos = 0;
    uint32_t dwRpos = 0;
    uint32_t dwUpos = 0;
    uint32_t dwVpos = 0;
    uint32_t dwButtons = 0;
    uint32_t dwButtonNumber = 0;
    uint32_t dwPOV = kJoyPovCentered;
};

// Fills the capabilities of stick `id`; false when there is no such stick, and always
// when the program runs headless (no display) without a scripted stick, so tests and CI
// never read a real device.
bool JoystickGetCaps(unsigned id, JoystickCaps& out);

// Reads the current position of stick `id`; false when it is absent or was unplugged
// (a later call finds it again once it is back).
bool JoystickGetPosition(unsigned id, JoystickPosition& out);

// True when the video driver setting says there is no display.
bool JoystickHeadless();

// A stick played by a tool or a test instead of a device: while one is installed, the first
// stick is this one (headless too), read through the same calls as a real device. Axes are
// numbered 0 to 5 (X, Y, Z, R, U, V), buttons 1 to 32.
class ScriptedJoystick {
public:
    static constexpr int kAxes = 6;
    static constexpr int kButtons = 32;

    // `axes` axes (2 to 6: X and Y, then Z, R, U and V), all centred, 32 buttons, all up, and a
    // centred hat. The game reads a Z axis as the throttle and an R axis as the rudder, so a
    // stick without them leaves those to the keys.
    explicit ScriptedJoystick(int axes = kAxes);

    // False, leaving the stick as it was, for an axis it does not have, or a button or value
    // outside its range (axes 0 to 65535, the hat 0 to 35999 or kJoyPovCentered).
    bool SetAxis(int axis, uint32_t value);
    bool SetButton(int button, bool down);
    bool SetHat(uint32_t value);

    const JoystickCaps& Caps() const { return caps_; }
    const JoystickPosition& Position() const { return position_; }

private:
    int axes_;
    JoystickCaps caps_;
    JoystickPosition position_;
};

// Makes `stick` the first stick until it is removed with null; the caller keeps it alive.
void InstallScriptedJoystick(const ScriptedJoystick* stick);

}  // namespace platform
