// The local-network dialog (124) and the session-name dialog (122) that hosting asks first.
#include <string>

#include "app/kernel/game_world.h"
#include "net/dplay/dplay_dialogs.h"
#include "net/dplay/dplay_object.h"
#include "net/dplay/dplay_session.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/video/code_page.h"

namespace {

// Dialog 124 ends with this when "Сервер" was pressed: hosting goes on once it is gone.
constexpr int64_t kServerChosen = 0x5E5;

// The button follows the rows now in the list, not this pass's result: a failed enumeration leaves
// the old rows standing, and Join stays enabled if there are some.
void DPlayEnumSessionsLan(platform::Dialog& dialog, CGameWorld* world) {
    DPlayEnumSessions(dialog, world, kDPlayLanSessionList);
    EnableDlgItem(dialog, kDPlayJoinButton, dialog.ListItemCount(kDPlayLanSessionList) > 0);
}

// The dialog can end in three ways: kServerChosen, the 0 of a successful join (DPlaySelectSession
// ends it), or kDPlayFailure on Cancel. Handled messages return 1, others 0.
int64_t DPlayLanDlgProc(CGameWorld* world, platform::Dialog& dialog, uint32_t message, uint64_t wParam) {
    switch (message) {
        case platform::kMsgInitDialog:
            DPlayListColumn(dialog, kDPlayLanSessionList);
            EnableDlgItem(dialog, kDPlayServerButton, true);
            EnableDlgItem(dialog, kDPlayJoinButton, false);
            // The first pass runs here so that the list needs no timer period to fill.
            DPlayEnumSessionsLan(dialog, world);
            dialog.SetTimer(kDPlayEnumTimer, kDPlayEnumPeriodMs);
            return 1;
        case platform::kMsgTimer:
            if (int32_t(wParam) == kDPlayEnumTimer) DPlayEnumSessionsLan(dialog, world);
            return 1;
        case platform::kMsgCommand:
            switch (platform::CommandId(wParam)) {
                // The name dialog is not opened from here; DPlayLanSessionDialog sees this code
                // after the modal loop has returned and goes on to host.
                case kDPlayServerButton: dialog.End(kServerChosen); return 1;
                case kDPlayJoinButton: DPlaySelectSession(dialog, world, kDPlayLanSessionList); return 1;
                case platform::kIdCancel:
                    DPlayRelease(world);
                    dialog.End(kDPlayFailure);
                    return 1;
                default: return 0;
            }
        default: return 0;
    }
}

int64_t DPlaySessionNameDlgProc(CGameWorld* world, platform::Dialog& dialog, uint32_t message, uint64_t wParam) {
    if (message == platform::kMsgInitDialog) {
        // The user name is held in code page 1251 while the dialog takes UTF-8, hence the
        // conversion.
        dialog.SetText(kDPlaySessionNameEdit, platform::Cp1251ToUtf8(world->dplayUserName) + " - Vavezurodu Multi-Player");
        dialog.SetFocus(kDPlaySessionNameEdit);
        return 1;
    }
    if (message != platform::kMsgCommand) return 0;
    switch (platform::CommandId(wParam)) {
        case platform::kIdOk: {
            // Stored before the dialog ends, because its text is out of reach afterwards. Cancel
            // leaves the world's session name as it was.
            DPlayCopyName(world->dplaySessionName, dialog.TextBytes(kDPlaySessionNameEdit));
            dialog.End(1);
            return 1;
        }
        case platform::kIdCancel:
            DPlayRelease(world);
            dialog.End(-1);
            return 1;
        default: return 0;
    }
}

// "Сервер": the session's name, then the session; cancelling the name ends it all as Cancel.
int32_t HostFromLanDialog(CGameWorld* world) {
    const int64_t named = platform::RunModalDialog(
        world->mainWindow, kDPlaySessionNameDialog,
        [world](platform::Dialog& d, uint32_t m, uint64_t w, int64_t) { return DPlaySessionNameDlgProc(world, d, m, w); }, 0);
    // After Cancel the object is already released and this second release does nothing; it matters
    // for a dialog that ended in some other way.
    if (named != 1) {
        DPlayRelease(world);
        return kDPlayFailure;
    }
    const int32_t r = DPlayHostSession(world);
    // Entry 0 is the host's own; PlaceJoiner hands out entries from 1 up.
    if (r == DP_OK) DPlayMarkPresent(world, 0, 0);
    return r;
}

}  // namespace

int32_t DPlayLanSessionDialog(CGameWorld* world) {
    if (!world) return -1;
    // Must come before the dialogs, since the suggested session name is built from the user name.
    DPlayEnsureUserName(world);
    int64_t code = platform::RunModalDialog(
        world->mainWindow, kDPlayLanDialog,
        [world](platform::Dialog& d, uint32_t m, uint64_t w, int64_t) { return DPlayLanDlgProc(world, d, m, w); }, 0);
    if (code == kServerChosen) code = HostFromLanDialog(world);
    // Cancel gives kDPlayFailure, which is -1011 and not -1, so it sets the flag too.
    if (code != -1) world->dplayLocalNetwork = 1;
    return int32_t(code);
}
