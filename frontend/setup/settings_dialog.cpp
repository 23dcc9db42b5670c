/*
 * Runs the frame of the settings dialog: it builds the tab control, swaps the page below it and
 * settles the settings when the dialog closes. RunSettingsDialog makes one context, which
 * SetupDialogProc and both page procedures share by reference. Initialization creates the tabs and
 * shows the first page, a tab change replaces the page, and a closing command confirms or restores
 * before it ends the dialog with its own id. The display area in the context must be set before a
 * page is created, since the page is placed there.
 */
#include "frontend/setup/settings_dialog.h"

#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "app/kernel/posted_message.h"
#include "app/report/message_report.h"
#include "frontend/files/option_files.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/modal_dialog.h"

namespace {

constexpr int32_t kVolumeOffAbove = -4999;  // a volume below it is off
constexpr int32_t kMusicOff = -5000;

// The tab control's display area before the tab control adjusts it, and where it stands.
constexpr int32_t kPageWidth = 600, kPageHeight = 340;
constexpr int32_t kTabsLeft = 10, kTabsTop = 100;
constexpr int32_t kDialogWidth = 640, kDialogHeight = 480;

struct Tab {
    const char* title;
    int32_t page;
};
constexpr Tab kTabs[] = {{"Графика", kGraphicsPage}, {"Св-ва игры", kGamePage}};

// Replaces the shown page with the selected tab's.
void ShowSetupPage(SetupDialogContext& context, platform::Dialog& dialog) {
    // Anything but 1, a missing selection included, falls back to the graphics page, so the index
    // into kTabs stays in range.
    const int32_t tab = dialog.Selection(kSetupTabs) == 1 ? 1 : 0;
    auto procedure = tab == 0 ? GraphicsPageProc : GamePageProc;
    // The procedure is captured by value because it is a local of this call, while the context
    // outlives the page and can be held by reference.
    dialog.CreateChild(
        kTabs[tab].page, context.display,
        [&context, procedure](platform::Dialog& page, uint32_t message, uint64_t wParam, int64_t lParam) {
            return procedure(context, page, message, wParam, lParam);
        },
        0);
}

// OK and the joystick button: the live settings become the saved ones, on disk and in the
// sound system.
void Confirm(CGameWorld& world, AppState& state) {
    // The copy must come first: SaveSetupVars puts the saved words back into the live settings, so
    // calling it earlier would lose the edits.
    CommitSetupDialog(world, state);
    SaveSetupVars(world, state);
    SendVolumeSettings(world);
}

}  // namespace

// On failure it reports and leaves the dialog open without tabs or a page; SetupDialogProc still
// returns 1.
void CreateSetupTabs(SetupDialogContext& context, platform::Dialog& dialog) {
    if (!dialog.AddControl(platform::ControlKind::Tab, kSetupTabs, {},
                           platform::kStyleGroup | platform::kStyleTabStop)) {
        MessageReport("Error: could not create window for tabbed dialog");
        return;
    }
    for (const Tab& tab : kTabs) dialog.AddEntry(kSetupTabs, tab.title);
    dialog.SetSelection(kSetupTabs, 0);
    platform::Rect r{0, 0, kPageWidth, kPageHeight};
    // Turns the wanted page area into the size of the whole control. Its left and top may move, so
    // the shift below subtracts them: with base units of 8 by 16 the corner lands at 2 + 10 = 12
    // and 2 + 100 = 102 whatever they became.
    dialog.AdjustTabRect(kSetupTabs, true, &r);
    const platform::Size base = dialog.BaseUnits();
    const int32_t dx = base.cx / 4 + kTabsLeft - r.left, dy = base.cy / 8 + kTabsTop - r.top;
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    // Starts as the whole control and is then reduced to the area inside it, where ShowSetupPage
    // places the pages.
    context.display = r;
    dialog.AdjustTabRect(kSetupTabs, false, &context.display);
    dialog.MoveControl(kSetupTabs, r);
    dialog.SetSize(kDialogWidth, kDialogHeight);
    ShowSetupPage(context, dialog);
}

int64_t SetupDialogProc(SetupDialogContext& context, platform::Dialog& dialog, uint32_t message, uint64_t wParam,
                        int64_t lParam) {
    CGameWorld& world = context.world;
    switch (message) {
        case platform::kMsgInitDialog: CreateSetupTabs(context, dialog); return 1;
        case platform::kMsgNotify:
            // The control id comes in wParam and the notification in lParam; other notifications
            // are left unhandled.
            if (int32_t(wParam) != kSetupTabs || lParam != platform::kNotifyTabSelChange) return 0;
            ShowSetupPage(context, dialog);
            return 1;
        case platform::kMsgCommand: break;
        default: return 0;
    }
    const int32_t id = platform::CommandId(wParam);
    if (id == platform::kIdOk || id == kSetupJoystick) {
        Confirm(world, context.state);
        // Written on OK as well, so that a request from an earlier run doesn't linger.
        world.joystickRequest = id == kSetupJoystick ? 1 : 0;
    } else if (id == platform::kIdCancel) {
        // The saved words go back into the live settings, undoing the dialog's changes.
        SaveSetupVars(world, context.state);
        world.joystickRequest = 0;
    } else {
        return 0;
    }
    dialog.End(id);
    return 1;
}

void CommitSetupDialog(CGameWorld& world, const AppState& state) { CopyLiveToSaved(world, state); }

void SendVolumeSettings(const CGameWorld& world) {
    // The volume goes along even when the sound is off, as the bit pattern of the signed number.
    // The limit itself still counts as on: -4999 is on, -5000 is off.
    SendToPostOffice(kGroupSoundControl, world.masterVolume < kVolumeOffAbove ? kSoundEffectsOff : kSoundEffectsOn,
                     uint32_t(world.masterVolume), 0, 0);
    SendToPostOffice(kGroupSoundControl, world.voiceVolume < kVolumeOffAbove ? kSoundVoicesOff : kSoundVoicesOn,
                     uint32_t(world.voiceVolume), 0, 0);
    // The stop goes out first, so music that is off stays stopped and music that is on restarts at
    // the new volume.
    SendToPostOffice(kGroupSound, kSoundMenuMusicStop, 0, 0, 0);
    if (world.musicVolume > kMusicOff)
        SendToPostOffice(kGroupSound, kSoundMenuMusic, 0, FloatWord(float(world.musicVolume)), 0);
}

int64_t RunSettingsDialog(CGameWorld& world, AppState& state) {
    // Lives on this stack frame, which is enough because the modal call returns after the dialog
    // has ended.
    SetupDialogContext context{world, state, {}};
    return platform::RunModalDialog(
        world.mainWindow, kSetupDialog,
        [&context](platform::Dialog& dialog, uint32_t message, uint64_t wParam, int64_t lParam) {
            return SetupDialogProc(context, dialog, message, wParam, lParam);
        },
        0);
}
