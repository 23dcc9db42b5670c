// The two-player dialogs over a cable or a modem: call or answer (136) and the caller's session
// list (123), whose enumeration makes the link.
#include "app/kernel/game_world.h"
#include "net/dplay/dplay_dialogs.h"
#include "net/dplay/dplay_object.h"
#include "net/dplay/dplay_session.h"
#include "platform/dialog/modal_dialog.h"

namespace {

// What dialog 123 came to.
struct ModemSessions {
    int32_t linkError = DP_OK;  // the enumeration's failure: the link was not made
};

// The code of a link that could not be made, whose reason (the device, the modem's answer) is posted.
int32_t LinkFailure(CGameWorld* world, platform::PeerResult r) {
    const int32_t code = DPlayErrorFor(r);
    if (DPlayObject* object = DPlayObjectOf(world); object && !object->session.LastError().empty())
        DPlayPostError(world, code, object->session.LastError());
    return code;
}

void DPlayEnumSessionsModem(platform::Dialog& dialog, CGameWorld* world, ModemSessions& sessions) {
    const platform::PeerResult r = DPlayEnumSessions(dialog, world, kDPlayModemSessionList);
    if (r == platform::PeerResult::Ok) return;
    sessions.linkError = LinkFailure(world, r);
    dialog.End(-1);
}

int64_t DPlayModemDlgProc(CGameWorld* world, ModemSessions& sessions, platform::Dialog& dialog, uint32_t message,
                          uint64_t wParam) {
    switch (message) {
        case platform::kMsgInitDialog:
            DPlayListColumn(dialog, kDPlayModemSessionList);
            DPlayEnumSessionsModem(dialog, world, sessions);
            if (!dialog.Ended()) dialog.SetTimer(kDPlayEnumTimer, kDPlayEnumPeriodMs);
            return 1;
        case platform::kMsgTimer:
            if (int32_t(wParam) == kDPlayEnumTimer) DPlayEnumSessionsModem(dialog, world, sessions);
            return 1;
        case platform::kMsgCommand:
            switch (platform::CommandId(wParam)) {
                case platform::kIdOk: DPlaySelectSession(dialog, world, kDPlayModemSessionList); return 1;
                case platform::kIdCancel:
                    DPlayRelease(world);
                    dialog.End(-1);
                    return 1;
                default: return 0;
            }
        default: return 0;
    }
}

int64_t DPlayRoleDlgProc(CGameWorld* world, platform::Dialog& dialog, uint32_t message, uint64_t wParam) {
    if (message != platform::kMsgCommand) return 0;
    const int32_t id = platform::CommandId(wParam);
    if (id != kDPlayCallButton && id != kDPlayAnswerButton) return 0;
    const uint32_t calls = id == kDPlayCallButton ? 1 : 0;
    DPlaySetHostFlag(world, calls);
    world->dplayModemCaller = calls;
    world->dplayLocalNetwork = 0;
    dialog.End(id);
    return 1;
}

}  // namespace

int32_t DPlayModemChoiceDialog(CGameWorld* world) {
    if (!world) return 0;
    DPlayRegisterDialogs();
    platform::RunModalDialog(
        world->mainWindow, kDPlayRoleDialog,
        [world](platform::Dialog& d, uint32_t m, uint64_t w, int64_t) { return DPlayRoleDlgProc(world, d, m, w); }, 0);
    return 0;
}

int32_t DPlayModemSessionDialog(CGameWorld* world) {
    DPlayObject* object = DPlayObjectOf(world);
    if (!object) return kDPlayFailure;
    // The first enumeration opens the line or dials, asking for the number when the setting
    // names none, before the list is shown, so that the question does not come over it.
    const platform::PeerResult first = object->session.EnumSessions(DPlayApplicationGuid(), [](const platform::PeerSessionInfo*) {});
    if (first != platform::PeerResult::Ok) return LinkFailure(world, first);
    ModemSessions sessions;
    const int64_t code = platform::RunModalDialog(
        world->mainWindow, kDPlayModemDialog,
        [world, &sessions](platform::Dialog& d, uint32_t m, uint64_t w, int64_t) {
            return DPlayModemDlgProc(world, sessions, d, m, w);
        },
        0);
    if (code == DP_OK) return DP_OK;
    return sessions.linkError != DP_OK ? sessions.linkError : kDPlayFailure;
}
