/*
 * Reads the first joystick, either a real one through SDL or a scripted one that a tool or test
 * has installed. Both query functions look for the scripted stick first and copy its stored state;
 * otherwise they call Open, which starts SDL, notices unplugging and reopens the stick on demand.
 * Both sources report in the same units and button order. The open handle and the scripted pointer
 * are static state shared by all callers.
 */
#include "platform/input/joystick.h"

#include <SDL.h>

#include <bit>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The one opened stick of each index the game asks for; only index 0 is used.
struct OpenStick {
    SDL_Joystick* handle = nullptr;
    bool subsystem = false;
};

OpenStick& Stick() {
    static OpenStick stick;
    return stick;
}

const ScriptedJoystick* scripted = nullptr;

uint32_t AxisValue(SDL_Joystick* js, int axis) {
    // An axis the stick lacks reads as centred. SDL's signed range is moved up, so -32768 gives 0,
    // 0 gives 32768 and 32767 gives 65535.
    if (axis >= SDL_JoystickNumAxes(js)) return 32768;
    return static_cast<uint32_t>(static_cast<int32_t>(SDL_JoystickGetAxis(js, axis)) + 32768);
}

uint32_t HatValue(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return kJoyPovCentered;
    }
}

// Opens stick `id` when it is not open yet; drops a handle whose device went away.
SDL_Joystick* Open(unsigned id) {
    if (id != kJoystick1 || JoystickHeadless()) return nullptr;
    OpenStick& stick = Stick();
    if (!stick.subsystem) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
        stick.subsystem = true;
    }
    // Brings SDL's state up to date first, because the attached test here and the caller's axis,
    // button and hat reads all use it.
    SDL_JoystickUpdate();
    if (stick.handle && !SDL_JoystickGetAttached(stick.handle)) {
        SDL_JoystickClose(stick.handle);
        stick.handle = nullptr;
    }
    // Also reached right after a stale handle was dropped, so a stick that is back is opened by
    // the next call; with nothing attached the null handle is returned.
    if (!stick.handle && SDL_NumJoysticks() > static_cast<int>(id))
        stick.handle = SDL_JoystickOpen(static_cast<int>(id));
    return stick.handle;
}

}  // namespace

ScriptedJoystick::ScriptedJoystick(int axes) : axes_(axes < 2 ? 2 : axes > kAxes ? kAxes : axes) {
    std::strncpy(caps_.name, "Scripted stick", sizeof caps_.name - 1);
    caps_.xMax = caps_.yMax = caps_.zMax = caps_.rMax = caps_.uMax = caps_.vMax = 65535;
    caps_.numButtons = caps_.maxButtons = kButtons;
    caps_.maxAxes = kAxes;
    caps_.numAxes = uint32_t(axes_);
    const uint32_t axisCaps[] = {kJoyCapsHasZ, kJoyCapsHasR, kJoyCapsHasU, kJoyCapsHasV};
    // X and Y have no flag, so the flags start at axis 2: a stick with 4 axes gets those of Z and
    // R.
    for (int a = 2; a < axes_; ++a) caps_.wCaps |= axisCaps[a - 2];
    caps_.wCaps |= kJoyCapsHasPov | kJoyCapsPov4Dir;
    caps_.periodMin = 10;
    caps_.periodMax = 1000;
    position_.dwXpos = position_.dwYpos = position_.dwZpos = 32768;
    position_.dwRpos = position_.dwUpos = position_.dwVpos = 32768;
}

bool ScriptedJoystick::SetAxis(int axis, uint32_t value) {
    uint32_t* axes[kAxes] = {&position_.dwXpos, &position_.dwYpos, &position_.dwZpos,
                             &position_.dwRpos, &position_.dwUpos, &position_.dwVpos};
    // Tested against axes_ and not kAxes, so an axis this stick lacks keeps the centre value from
    // the constructor.
    if (axis < 0 || axis >= axes_ || value > 65535) return false;
    *axes[axis] = value;
    return true;
}

bool ScriptedJoystick::SetButton(int button, bool down) {
    if (button < 1 || button > kButtons) return false;
    const uint32_t bit = 1u << (button - 1);
    position_.dwButtons = down ? position_.dwButtons | bit : position_.dwButtons & ~bit;
    // Counted anew from the bits, so pressing a held button again does not count it twice: buttons
    // 1 and 3 down give bits 0x5 and a count of 2.
    position_.dwButtonNumber = uint32_t(std::popcount(position_.dwButtons));
    return true;
}

bool ScriptedJoystick::SetHat(uint32_t value) {
    // kJoyPovCentered (65535) lies above the range of angles, so it has to be let through by name.
    if (value >= 36000 && value != kJoyPovCentered) return false;
    position_.dwPOV = value;
    return true;
}

void InstallScriptedJoystick(const ScriptedJoystick* stick) { scripted = stick; }

bool JoystickHeadless() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool JoystickGetCaps(unsigned id, JoystickCaps& out) {
    // Comes before Open, which refuses when headless, so a scripted stick works without a display
    // too.
    if (scripted) {
        if (id != kJoystick1) return false;
        out = scripted->Caps();
        return true;
    }
    SDL_Joystick* js = Open(id);
    if (!js) return false;
    out = JoystickCaps{};
    out.manufacturerId = SDL_JoystickGetVendor(js);
    out.productId = SDL_JoystickGetProduct(js);
    if (const char* name = SDL_JoystickName(js)) std::strncpy(out.name, name, sizeof out.name - 1);
    int axes = SDL_JoystickNumAxes(js);
    int buttons = SDL_JoystickNumButtons(js);
    int hats = SDL_JoystickNumHats(js);
    out.xMax = out.yMax = out.zMax = out.rMax = out.uMax = out.vMax = 65535;
    out.numButtons = static_cast<uint32_t>(buttons < 32 ? buttons : 32);
    out.maxButtons = 32;
    out.maxAxes = 6;
    out.numAxes = static_cast<uint32_t>(axes < 6 ? axes : 6);
    // SDL only numbers its axes, so the third counts as Z, the fourth as R, then U and V, the same
    // order JoystickGetPosition reads them in.
    if (axes > 2) out.wCaps |= kJoyCapsHasZ;
    if (axes > 3) out.wCaps |= kJoyCapsHasR;
    if (axes > 4) out.wCaps |= kJoyCapsHasU;
    if (axes > 5) out.wCaps |= kJoyCapsHasV;
    if (hats > 0) out.wCaps |= kJoyCapsHasPov | kJoyCapsPov4Dir;
    out.periodMin = 10;
    out.periodMax = 1000;
    return true;
}

bool JoystickGetPosition(unsigned id, JoystickPosition& out) {
    if (scripted) {
        if (id != kJoystick1) return false;
        out = scripted->Position();
        return true;
    }
    SDL_Joystick* js = Open(id);
    if (!js) return false;
    out = JoystickPosition{};
    out.dwXpos = AxisValue(js, 0);
    out.dwYpos = AxisValue(js, 1);
    out.dwZpos = AxisValue(js, 2);
    out.dwRpos = AxisValue(js, 3);
    out.dwUpos = AxisValue(js, 4);
    out.dwVpos = AxisValue(js, 5);
    int buttons = SDL_JoystickNumButtons(js);
    // The mask has 32 bits, so later buttons are not read; shifting by 32 or more would be
    // undefined.
    for (int b = 0; b < buttons && b < 32; ++b) {
        if (SDL_JoystickGetButton(js, b)) {
            out.dwButtons |= 1u << b;
            ++out.dwButtonNumber;
        }
    }
    out.dwPOV = SDL_JoystickNumHats(js) > 0 ? HatValue(SDL_JoystickGetHat(js, 0)) : kJoyPovCentered;
    return true;
}

}  // namespace platform
