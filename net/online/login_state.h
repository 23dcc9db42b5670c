#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "net/online/tk_kern.h"
#include "platform/dialog/dialog.h"
#include "platform/video/message_box.h"

// What the login's steps and dialogs share while BeginSession runs.
struct LoginState {
    int ticketConnection = -1;
    Ticket* ticket = nullptr;
    int gameConnection = -1;
    char loginName[20] = {};
    char password[20] = {};
    // The arena list's rows; an item's parameter is its row's index.
    struct Arena {
        uint32_t rate;
        GameInfo info;
    };
    std::vector<Arena> arenas;
};

LoginState& Login();
// A message box over the world's window.
platform::MessageBoxAnswer LoginBox(const std::string& text, const char* title,
                                    platform::MessageBoxButtons buttons = platform::MessageBoxButtons::Ok);
// Runs one of the login's dialogs modally with the frame paused: its end code.
using LoginDialogProcedure = int64_t (*)(platform::Dialog&, uint32_t, uint64_t, int64_t);
int64_t RunLoginDialog(int32_t id, LoginDialogProcedure procedure);
