#pragma once
// The option files of the player-data folder, which keep the machine's settings between runs:
// "PlayerData\GameVars.bin" counts the menus' set-ups, "PlayerData\JoyStick.bin" holds the
// stick's button map and "PlayerData\SetupVars.bin" (708 bytes) the option words, the chosen
// 3-D driver's name and the online login. Each is written whole through a temporary that
// replaces it only once written; a failed write is reported once and the settings in memory
// stand. The online password is kept only when the player asked for it, and then sealed
// (platform/secret); it is never logged or shown.
#include <cstdint>

class CGameWorld;
class CPostOffice;
struct AppDriverEntry;
struct AppState;

inline constexpr const char* kGameVarsPath = "PlayerData\\GameVars.bin";
inline constexpr const char* kJoystickPath = "PlayerData\\JoyStick.bin";
inline constexpr const char* kSetupVarsPath = "PlayerData\\SetupVars.bin";
inline constexpr int kSetupVarsSize = 708;

// What a 3-D driver can draw of the options that depend on it; a null driver limits nothing.
struct DriverLimits {
    bool fog = true;
    bool alphaBlending = true;
    bool zBuffer = true;
    uint32_t filterCaps = ~0u;
};
DriverLimits LimitsOf(const AppDriverEntry* driver);
// The texture filter a driver with these filter caps can draw: 6 (trilinear mip-mapped) falls
// to 4 (bilinear mip-mapped), 4 to 2 (bilinear), 2 to 1 (none); any other value is 1.
int32_t TextureFilterFor(int32_t wanted, uint32_t filterCaps);
// The steps of the altitude-change sensitivity (0.2 + 0.2 x step) and of the dead zone
// (0.01 x step) that the saved words hold.
int32_t SensitivityStep(float sensitivity);
int32_t DeadZoneStep(float deadZone);
// The chosen driver of the driver table, or null.
const AppDriverEntry* ChosenDriver(const AppState& state);
// The live settings back into the saved words, the reverse of the load's copy: the floats cut
// to whole numbers, the sensitivity and dead zone as their steps, the chosen driver's index
// and name.
void CopyLiveToSaved(CGameWorld& world, const AppState& state);

// The menus' set-up count: read, raised by one and written back (1 without a file).
uint32_t LoadGameVars(CGameWorld& world);
// Without a joystick file: the factory map, written as one.
void WriteDefaultJoystickFile(CGameWorld& world);
// The button map from the joystick file; a file that does not read whole leaves the map.
void ReadJoystickFile(CGameWorld& world);
// Without a SetupVars file: the default words, saved and live, written as one.
void WriteDefaultSetupVars(CGameWorld& world, AppState& state);
// Reads SetupVars.bin, chooses the 3-D driver by its name, copies the words to the live
// settings within the driver's limits (writing what was lowered back into the saved words)
// and posts the sound settings.
void ApplySetupVars(CGameWorld& world, AppState& state, CPostOffice& postOffice);
// Copies the saved words to the live settings, chooses the driver of word 25 and writes the
// file.
void SaveSetupVars(CGameWorld& world, AppState& state);
// What the menus do when they are set up: the joystick file, the SetupVars file, the count;
// the first time in a run it also raises the world's button-map reload flag.
void LoadOptionFiles(CGameWorld& world, AppState& state, CPostOffice& postOffice);
