/*
 * Asks for the player's name in a small modal dialog and puts the answer in the world.
 * AskPlayerName runs the registered template and hands its messages to NameDialogProc, which
 * leaves the OK button to TakeOk. Only a name that fits ends the dialog with 1, so that result
 * tells the caller the name is in place.
 */
#include "frontend/handlers/name_dialog.h"

#include <cstring>
#include <string>

#include "app/kernel/game_world.h"
#include "platform/base/user_name.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/video/code_page.h"

namespace {

constexpr size_t kEditReadLimit = 19;

// The world's player name as the edit box shows it.
void ShowName(platform::Dialog& dialog, const CGameWorld& world) {
    dialog.SetText(kNameEdit, platform::Cp1251ToUtf8(world.playerName));
}

void TakeOk(CGameWorld& world, platform::Dialog& dialog) {
    if (!platform::SystemUserName(world.systemUserName, sizeof world.systemUserName))
        std::strcpy(world.systemUserName, "unknown");
    // The login name is put in first, so an empty box has something to show.
    std::strcpy(world.playerName, world.systemUserName);
    const std::string typed = dialog.TextBytes(kNameEdit).substr(0, kEditReadLimit);
    if (typed.empty()) {
        ShowName(dialog, world);
        return;
    }
    // The copy below adds no closing zero; the cleared buffer supplies it.
    std::memset(world.playerName, 0, sizeof world.playerName);
    // Nine typed characters leave the first six, which are shown again while the dialog stays
    // open.
    typed.copy(world.playerName, typed.size() > size_t(kLongestName) ? size_t(kLongestName) : typed.size());
    if (typed.size() <= size_t(kLongestName)) {
        dialog.End(1);
        return;
    }
    ShowName(dialog, world);
}

}  // namespace

void RegisterNameDialog() {
    using platform::ControlKind;
    platform::DialogTemplate t;
    t.id = kNameDialog;
    t.title = "Вход";
    t.size = {175, 68};
    t.controls = {
        {ControlKind::Static, -1, "Введите имя: (1 - 6 символов)", {7, 7, 168, 17}},
        {ControlKind::Edit, kNameEdit, "", {7, 21, 168, 33}, platform::kStyleTabStop},
        {ControlKind::PushButton,
         platform::kIdOk,
         "OK",
         {30, 44, 80, 58},
         platform::kStyleDefault | platform::kStyleTabStop},
        {ControlKind::PushButton, platform::kIdCancel, "Отмена", {95, 44, 145, 58}, platform::kStyleTabStop},
    };
    platform::RegisterDialogTemplate(std::move(t));
}

int64_t NameDialogProc(CGameWorld* world, platform::Dialog& dialog, uint32_t message, uint64_t wParam, int64_t) {
    if (message == platform::kMsgInitDialog) {
        dialog.SetFocus(kNameEdit);
        return 0;
    }
    if (message != platform::kMsgCommand) return 0;
    switch (platform::CommandId(wParam)) {
        // Tells whether TakeOk accepted the name and ended the dialog.
        case platform::kIdOk: TakeOk(*world, dialog); return dialog.Ended() ? 1 : 0;
        case platform::kIdCancel: dialog.End(0); return 1;
        default: return 0;
    }
}

int32_t AskPlayerName(CGameWorld* world) {
    const int64_t code = platform::RunModalDialog(
        world->mainWindow, kNameDialog,
        [world](platform::Dialog& d, uint32_t m, uint64_t w, int64_t l) { return NameDialogProc(world, d, m, w, l); },
        0);
    // Any end code other than 1 counts as cancelled.
    return code == 1 ? 1 : 0;
}
