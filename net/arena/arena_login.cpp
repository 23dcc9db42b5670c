// Dialog 133, the online login, and the start of the session it leads to.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "frontend/files/option_files.h"
#include "net/arena/arena_session.h"
#include "net/online/msg_fields.h"
#include "net/online/symain.h"
#include "platform/base/log.h"
#include "platform/dialog/dialog_template.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/video/code_page.h"

namespace {

// The edits are limited to 255, which leaves one byte for the terminating 0.
constexpr size_t kLoginBuffer = 256;

// The dialog's copies of the world's login id, password and save flag.
struct LoginBuffers {
    // Both texts are held in code page 1251 and converted to UTF-8 for display.
    char name[kLoginBuffer] = {};
    char password[kLoginBuffer] = {};
    uint32_t saveFlag = 0;
    // Follows the check box while the dialog is open and reaches saveFlag only on OK, so Cancel
    // changes nothing.
    uint32_t workingFlag = 0;
};

// A text of at most `from` bytes into a buffer, cut to fit and terminated, without copies on the way.
void CopyBounded(char* out, size_t outSize, const char* from, size_t fromSize) {
    // The source need not be terminated, since the search stops at fromSize. A text of 300 bytes
    // for a buffer of 256 is cut to 255 plus the 0. outSize must be at least 1, or the subtraction
    // wraps around.
    const size_t length = std::min(strnlen(from, fromSize), outSize - 1);
    std::memcpy(out, from, length);
    out[length] = 0;
}

void Wipe(char* bytes, size_t size) {
    // Writes through volatile must really happen; ordinary ones to memory that is not read again
    // could be optimized away.
    volatile char* out = bytes;
    for (size_t i = 0; i < size; ++i) out[i] = 0;
}

// Overwrites a text in place before it is let go, so its bytes do not stay behind.
void Wipe(std::string& text) {
    // Has to come before clear(), because size() decides how many bytes are overwritten.
    Wipe(text.data(), text.size());
    text.clear();
}

void RegisterLoginDialog() {
    using platform::ControlKind;
    platform::DialogTemplate login;
    login.id = kArenaLoginDialogId;
    login.title = "Вход";
    login.size = {160, 96};
    login.controls = {
        {ControlKind::Static, -1, "ID логина", {7, 5, 153, 14}},
        {ControlKind::Edit, kLoginNameEditId, "", {7, 15, 153, 28}, platform::kStyleTabStop, 255},
        {ControlKind::Static, -1, "Пароль", {7, 32, 153, 41}},
        {ControlKind::Edit,
         kLoginPasswordEditId,
         "",
         {7, 42, 153, 55},
         platform::kStyleTabStop | platform::kStylePassword,
         255},
        {ControlKind::CheckBox, kLoginSaveCheckId, "Сохранить пароль", {7, 60, 153, 71}, platform::kStyleTabStop},
        {ControlKind::PushButton,
         platform::kIdOk,
         "OK",
         {40, 77, 90, 91},
         platform::kStyleTabStop | platform::kStyleDefault},
        {ControlKind::PushButton, platform::kIdCancel, "Отмена", {100, 77, 150, 91}, platform::kStyleTabStop},
    };
    platform::RegisterDialogTemplate(std::move(login));
}

// Control passes through three stages: the init message fills the controls from the buffers, OK
// copies the controls back, and End closes the dialog with 1 for OK or 0 for Cancel. Login looks
// at that code and then at the buffers.
int64_t LoginProcedure(LoginBuffers& buffers, platform::Dialog& dialog, uint32_t message, uint64_t wParam) {
    switch (message) {
        case platform::kMsgInitDialog: {
            dialog.SetText(kLoginNameEditId, platform::Cp1251ToUtf8(buffers.name));
            std::string password = platform::Cp1251ToUtf8(buffers.password);
            dialog.SetText(kLoginPasswordEditId, password);
            // The converted password is a further copy, so it is overwritten as soon as the edit
            // has been given it.
            Wipe(password);
            dialog.CheckButton(kLoginSaveCheckId, buffers.workingFlag != 0);
            dialog.SetFocus(kLoginNameEditId);
            return 0;
        }
        case platform::kMsgCommand:
            // Only clicks matter; other notifications, such as those of the edits, are ignored.
            if (platform::CommandNotification(wParam) != platform::kNotifyClicked) return 0;
            switch (platform::CommandId(wParam)) {
                // Flips the lowest bit, which matches the check box as long as the flag started as
                // 0 or 1.
                case kLoginSaveCheckId: buffers.workingFlag ^= 1; return 0;
                case platform::kIdOk: {
                    CopyText(buffers.name, sizeof buffers.name, dialog.TextBytes(kLoginNameEditId));
                    std::string password = dialog.TextBytes(kLoginPasswordEditId);
                    // Copied directly from the string into the buffer, so no further temporary
                    // copy of the password arises.
                    CopyBounded(buffers.password, sizeof buffers.password, password.c_str(), password.size());
                    Wipe(password);
                    buffers.saveFlag = buffers.workingFlag;
                    dialog.End(1);
                    return 0;
                }
                case platform::kIdCancel: dialog.End(0); return 0;
                default: return 0;
            }
        case platform::kMsgDestroy: {
            // The edit keeps its own copy of what was typed: overwrite it before the dialog goes.
            const std::string typed = dialog.Text(kLoginPasswordEditId);
            std::string blanks(typed.size(), ' ');
            dialog.SetText(kLoginPasswordEditId, blanks);
            dialog.SetText(kLoginPasswordEditId, "");
            std::string copy = typed;
            Wipe(copy);
            return 0;
        }
        default: return 0;
    }
}

}  // namespace

// Returns 0 after Cancel as well as after a successful start, since BeginSession also reports
// success as 0. world->onlineActive is set only for the latter.
int CArenaSession::Login() {
    CGameWorld* world = World();
    // The template must be registered before RunModalDialog asks for it by id.
    RegisterLoginDialog();
    LoginBuffers buffers;
    CopyBounded(buffers.name, sizeof buffers.name, world->loginName, sizeof world->loginName);
    CopyBounded(buffers.password, sizeof buffers.password, world->loginPassword, sizeof world->loginPassword);
    buffers.saveFlag = buffers.workingFlag = world->savePassword;
    // Frames are paused just for the time of the dialog; the matching call stands before the code
    // is tested, so both outcomes resume them.
    FramePause(true);
    const int64_t code = platform::RunModalDialog(
        world->mainWindow, kArenaLoginDialogId,
        [&buffers](platform::Dialog& dialog, uint32_t message, uint64_t wParam, int64_t) {
            return LoginProcedure(buffers, dialog, message, wParam);
        },
        0);
    FramePause(false);
    // Anything but 1 counts as cancelled, and the world's login stays as it was.
    if (code != 1) {
        Wipe(buffers.password, sizeof buffers.password);
        return 0;
    }
    // The world is updated first because SaveSetupVars works from it. The password goes there
    // whatever the check box says; savePassword carries that choice.
    CopyBounded(world->loginName, sizeof world->loginName, buffers.name, sizeof buffers.name);
    CopyBounded(world->loginPassword, sizeof world->loginPassword, buffers.password, sizeof buffers.password);
    world->savePassword = buffers.saveFlag;
    if (AppState* state = D3DAppGetAppState())
        SaveSetupVars(*world, *state);
    else
        platform::LogLine("arena login: no application state, the login is not saved");
    // BeginSession still needs the password in the buffer, so the wipe has to wait until it
    // returns.
    const int result = BeginSession(buffers.name, buffers.password, nullptr, nullptr);
    Wipe(buffers.password, sizeof buffers.password);
    if (result == 0) world->onlineActive = 1;
    return result;
}
