#pragma once
// The joystick page's working state and steps. The page edits a copy of the world's button map;
// only "confirm" stores it in the world and in JoyStick.bin, so leaving with "previous" or
// "main" keeps the unsaved edits for the next visit while the same menus live.
#include <cstdint>

class CGameWorld;
struct CMenuPage;

inline constexpr int32_t kJoystickFunctionCount = 28;
inline constexpr int32_t kJoystickCodes = 256;  // input codes 1 to 256; byte 0 of a map is unused

// A box's state: its function unbound, waiting for a button, or bound.
inline constexpr uint8_t kBoxUnbound = 'd', kBoxWaiting = 'e', kBoxBound = 'f';

// Lives as long as the program; only the joystick page uses it.
struct JoystickPageState {
    uint8_t JoystickWorkMap[kJoystickCodes + 1] = {};
    uint8_t JoystickBoxState[kJoystickFunctionCount] = {};
    int32_t JoystickLastHighlight = -1;  // the box a button press last highlighted, -1 none
};
JoystickPageState& JoystickWork();
// Tests: the state as the program starts with it.
void ResetJoystickWork();

// The boxes and the working map from the world's map.
void ShowJoystickMapping(CMenuPage* page, CGameWorld* world);
// The factory bindings into the working map and the boxes; the world's map is not touched.
void SetDefaultJoystickMapping(CMenuPage* page);
// A click on box `box` (the page's joystick code 0), or the page's joystick code pressed.
void JoystickBoxInput(CMenuPage* page, CGameWorld* world, int32_t box);
// Clears every code but `code` that holds `function` in the working map.
void UnbindJoystickFunction(int32_t function, int32_t code);
// Every bound box shows its binding mark again (any highlight goes).
void RedrawJoystickBoxes(CMenuPage* page);
// The working map into the world's, then into JoyStick.bin; false, reported, when the file
// could not be written (the bindings then hold for this run only).
bool SaveJoystickFile(CGameWorld* world);
// Paces a held button: 150 ms of the program's clock, sleeping, at most that long in real time
// and less when a stop is requested.
void JoyWait150();
