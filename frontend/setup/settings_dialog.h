#pragma once
// The settings dialog (resource 138) over the menus: graphics options and the 3-D driver on
// its first tab (139), game and sound options on its second (140). Its controls edit the live
// settings at once; OK (and the joystick button) copies them into the saved words, writes
// SetupVars.bin and tells the sound system, Cancel puts the saved words back and rewrites the
// file unchanged.
#include <cstdint>

#include "platform/base/geometry.h"

class CGameWorld;
struct AppState;
namespace platform {
class Dialog;
}

inline constexpr int32_t kSetupDialog = 138, kGraphicsPage = 139, kGamePage = 140;
// The frame's controls: OK and Cancel are the standard ids; the tab control is made at run time.
inline constexpr int32_t kSetupJoystick = 1086;
inline constexpr int32_t kSetupTabs = 1200;

// What the dialog's procedures work on while it is open.
struct SetupDialogContext {
    CGameWorld& world;
    AppState& state;
    // The tab control's display area, where each page is placed (client pixels).
    platform::Rect display;
};

// Registers dialogs 138, 139 and 140 with the dialog resources.
void RegisterSettingsDialog();
// Runs dialog 138 modally over the world's window and returns how it ended: 1 OK, 2 Cancel,
// kSetupJoystick, or -1 when it could not be shown.
int64_t RunSettingsDialog(CGameWorld& world, AppState& state);

int64_t SetupDialogProc(SetupDialogContext& context, platform::Dialog& dialog, uint32_t message, uint64_t wParam,
                        int64_t lParam);
void CreateSetupTabs(SetupDialogContext& context, platform::Dialog& dialog);
int64_t GraphicsPageProc(SetupDialogContext& context, platform::Dialog& page, uint32_t message, uint64_t wParam,
                         int64_t lParam);
int64_t GamePageProc(SetupDialogContext& context, platform::Dialog& page, uint32_t message, uint64_t wParam,
                     int64_t lParam);
// Brings the graphics page in line with the chosen driver: fog and alpha blending enabled only
// where it has them (else cleared), the texture filter lowered to one it draws.
void ApplyDeviceCaps(SetupDialogContext& context, platform::Dialog& page);
// The live settings into the saved words.
void CommitSetupDialog(CGameWorld& world, const AppState& state);
// The overall and voice volumes to the sound manager (off at -5000), then the menu music
// stopped and started again at its volume unless it is off.
void SendVolumeSettings(const CGameWorld& world);
