#include "platform/input/joystick.h"

#include <SDL.h>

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

uint32_t AxisValue(SDL_Joystick* js, int axis) {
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
    SDL_JoystickUpdate();
    if (stick.handle && !SDL_JoystickGetAttached(stick.handle)) {
        SDL_JoystickClose(stick.handle);
        stick.handle = nullptr;
    }
    if (!stick.handle && SDL_NumJoysticks() > static_cast<int>(id))
        stick.handle = SDL_JoystickOpen(static_cast<int>(id));
    return stick.handle;
}

}  // namespace

bool JoystickHeadless() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool JoystickGetCaps(unsigned id, JoystickCaps& out) {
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
