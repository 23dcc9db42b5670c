#pragma once
// The arena server made known to the game and its login answered as a pilot would: the name
// and password typed into dialog 133, the first arena of the list joined.
#include <fstream>
#include <string>

#include "net/arena/arena_session.h"
#include "net/online/login_host.h"
#include "net/online/symain.h"
#include "platform/base/settings.h"
#include "platform/dialog/modal_dialog.h"
#include "tools/nettest/arena_server.h"

namespace arena_login {

// Writes the login-host file that points the game at `arena`'s ticket port.
inline void PointAt(const nettest::ArenaServer& arena) {
    std::ofstream(platform::Settings::ConfigDir() + "/" + kLoginHostFile) << "127.0.0.1\n" << arena.TicketPort() << "\n";
}

inline void AnswerAsPilot() {
    platform::SetDialogResponder([](platform::Dialog& d) {
        if (d.TemplateId() == kArenaLoginDialogId) {
            d.Type(kLoginNameEditId, "pilot");
            d.Type(kLoginPasswordEditId, "hunter2");
            d.Click(platform::kIdOk);
        } else if (d.TemplateId() == kArenaDialogId) {
            d.SetSelection(kArenaListId, 0);
            d.Click(kJoinButtonId);
        }
    });
}

}  // namespace arena_login
