// Dialog 134, the arena list: arena name, hourly rate and players of each arena the ticket
// server lists; joining one takes its ticket.
#include "net/kernel/net_log.h"
#include "net/online/login_state.h"
#include "net/online/symain.h"
#include "platform/base/runtime.h"

namespace {

// One list column is added for each width, in this order; OnArenaListNotify relies on it when it
// fills column 1 with the rate and column 2 with the players.
constexpr int32_t kColumnWidths[] = {160, 55, 50};

// The parameter is a list row's position in arenas, as stored by AddArenaRow. Anything outside the
// vector gives null, so callers need no range check of their own.
const LoginState::Arena* ArenaOf(int64_t param) {
    const std::vector<LoginState::Arena>& arenas = Login().arenas;
    return param >= 0 && size_t(param) < arenas.size() ? &arenas[size_t(param)] : nullptr;
}

}  // namespace

void SetupArenaColumns(platform::Dialog& dialog) {
    for (int32_t width : kColumnWidths) dialog.AddListColumn(kArenaListId, width);
}

// Called for a row of the game list, with the dialog pointer passed through as an integer. The
// row's parameter is its position in arenas, so the third arena gets 2. Rows past kMaxArenaRows
// are dropped from both the vector and the list, which keeps the two in step.
void AddArenaRow(const ArenaRow* row, intptr_t dialog, intptr_t) {
    std::vector<LoginState::Arena>& arenas = Login().arenas;
    if (int(arenas.size()) >= kMaxArenaRows) return;
    arenas.push_back(LoginState::Arena{row->rate, row->info});
    reinterpret_cast<platform::Dialog*>(dialog)->InsertListItem(kArenaListId, ServerTextForDisplay(row->info.arenaName),
                                                                int64_t(arenas.size()) - 1);
}

// Returns 1 only once a ticket was obtained; the callers then end the dialog with 1. Every other
// path shows a message and returns 0, which leaves the dialog open for another choice.
int SelectArena(platform::Dialog& dialog) {
    const int32_t selected = dialog.Selection(kArenaListId);
    const LoginState::Arena* arena = selected < 0 ? nullptr : ArenaOf(dialog.ListItemParam(kArenaListId, selected));
    if (!arena) {
        LoginBox("Please select an arena.", kGameTitle);
        return 0;
    }
    // With 8 places, 8 current players are refused here and 7 go on to the ticket request.
    if (arena->info.maxPlayers <= arena->info.currentPlayers) {
        LoginBox("That arena is full. Please select another.", kGameTitle);
        return 0;
    }
    LoginState& state = Login();
    std::string text;
    if (RequestTicket(state.ticketConnection, arena->info.gameId, 0, state.loginName, state.ticket, &text) != 0) {
        LoginBox(ServerTextForDisplay(text), kGameTitle);
        return 0;
    }
    return 1;
}

int64_t OnArenaListNotify(platform::Dialog& dialog, int64_t notify) {
    auto* request = reinterpret_cast<platform::ListViewNotify*>(notify);
    // A double click works on the current selection, just like the join button, so it is handled
    // before the row parameter is looked at.
    if (request->code == platform::kNotifyListDoubleClick) {
        if (SelectArena(dialog)) dialog.End(1);
        return 0;
    }
    const LoginState::Arena* arena = ArenaOf(request->param);
    if (request->code != platform::kNotifyListCellText || !arena) return 0;
    // The rate is split at 100 and the remainder padded to two digits: 1205 becomes "$ 12.05".
    if (request->column == 1)
        request->text = platform::FormatString("$ %d.%02d", int(arena->rate / 100), int(arena->rate % 100));
    if (request->column == 2) request->text = platform::FormatString("%d", int(arena->info.currentPlayers));
    return 0;
}

int64_t wnuiarsl(platform::Dialog& dialog, uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
        case platform::kMsgInitDialog:
            // Must come before the request: AddArenaRow numbers its rows by the size of this
            // vector, and entries from an earlier opening would shift them.
            Login().arenas.clear();
            SetupArenaColumns(dialog);
            dialog.SetFocus(kArenaListId);
            RequestGameList(Login().ticketConnection, kTkGameIdentifier, 0, 0, AddArenaRow,
                            reinterpret_cast<intptr_t>(&dialog), 0);
            // An empty list gets selection -1, which SelectArena answers with the request to
            // select an arena.
            dialog.SetSelection(kArenaListId, dialog.ListItemCount(kArenaListId) > 0 ? 0 : -1);
            return 1;
        case platform::kMsgNotify: return int32_t(wParam) == kArenaListId ? OnArenaListNotify(dialog, lParam) : 0;
        case platform::kMsgCommand:
            if (platform::CommandNotification(wParam) != platform::kNotifyClicked) return 0;
            if (platform::CommandId(wParam) == kJoinButtonId && SelectArena(dialog)) dialog.End(1);
            if (platform::CommandId(wParam) == platform::kIdCancel) dialog.End(0);
            return 0;
        case platform::kMsgDestroy: SY_LOG(NET_DEBUG, "wnuiarsl WM_DESTROY"); return 0;
        default: return 0;
    }
}
