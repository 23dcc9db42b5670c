// Dialog 135: the call sign the game server registers for a login it knows none for.
#include "net/online/id_kern.h"
#include "net/online/login_state.h"
#include "net/online/symain.h"

int64_t CallsignDlgProc(platform::Dialog& dialog, uint32_t message, uint64_t wParam, int64_t) {
    if (message != platform::kMsgCommand || platform::CommandNotification(wParam) != platform::kNotifyClicked) return 0;
    switch (platform::CommandId(wParam)) {
        case kCallsignOkId: {
            const std::string callsign = dialog.TextBytes(kCallsignEditId).substr(0, kCallsignLength);
            std::string text;
            LoginState& state = Login();
            if (idSetPlayerId(state.gameConnection, state.loginName, callsign.c_str(), &text) == 0)
                dialog.End(0);
            else
                LoginBox(ServerTextForDisplay(text), "Error");
            return 0;
        }
        // Leaving, also by Escape or a stop request.
        case kCallsignExitId:
        case platform::kIdCancel: dialog.End(1); return 0;
        default: return 0;
    }
}
