// The packet kernel's receive path: a byte stream cut into random pieces, through every group
// registered so far with their handlers live: the login's groups with every answer awaited on
// the connection, the file transfers' group, and the arena's groups acting on a live session.
// Texts stay terminated inside their fields, counts within their sizes, and nothing is read or
// written outside the frame and message.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "net/arena/arena_groups.h"
#include "net/arena/arena_state.h"
#include "net/kernel/net_log.h"
#include "net/kernel/pk_kern.h"
#include "net/online/ftkern.h"
#include "net/online/game_connection.h"
#include "net/online/id_kern.h"
#include "net/online/tk_kern.h"
#include "platform/base/settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/net/kernel/golden_frames.h"

namespace {

const uint8_t* Bytes(const NetMsg& m) { return reinterpret_cast<const uint8_t*>(m.slot); }

int CheckedHandler(int connection, NetMsg* m) {
    fuzz::Require(connection == 1);
    switch (m->id) {
    case golden::kText: fuzz::Require(Bytes(*m)[19] == 0); break;
    case golden::kSecret: fuzz::Require(Bytes(*m)[15] == 0); break;
    case golden::kTextThenByte: fuzz::Require(Bytes(*m)[7] == 0 && m->slot[2] <= 0xFF); break;
    case golden::kBlock: fuzz::Require(m->slot[0] <= 0x300); break;
    case golden::kArray: fuzz::Require(m->slot[0] <= 0x10); break;
    case golden::kScalars: fuzz::Require(m->slot[2] <= 0xFFFF && m->slot[3] <= 0xFF); break;
    default: break;
    }
    // Some messages ask for the connection to be closed, as the online handlers do.
    return (m->slot[0] & 0xFF) == 0x7F ? -1 : 0;
}

Ticket ticket;
ArenaState arena;

void CheckedRow(const ArenaRow* row, intptr_t, intptr_t) { fuzz::Require(row->info.arenaName[51] == 0); }

// The file transfers' files go to a scratch player-data folder, emptied after each input.
const std::string& Downloads() {
    static const std::string folder = [] {
        platform::Settings::Get().Set(platform::kSettingPlayerData, fuzz::Folder() + "/player");
        return fuzz::Folder() + "/player/downloads";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Downloads();
    golden::SetUpKernel();
    ftResetForTests();
    ftInit();
    for (int level = 0; level < NET_LOG_LEVELS; ++level) NetLogSetSwitch(level, false);
    for (uint32_t id = 0; id < golden::kRows; ++id) SetMsgHandler(golden::kGroup, id, CheckedHandler);
    tkInit(0, 0);
    cnInit();
    idInit();
    tkAwaitAllForTests(1, CheckedRow, &ticket);
    idAwaitForTests(1);
    InitArenaGroups();
    SetCurrentArenaSession(&arena);
    // The pieces' lengths come from a generator seeded by the input itself.
    uint32_t state = 2166136261u;
    for (size_t i = 0; i < size && i < 16; ++i) state = (state ^ data[i]) * 16777619u;
    size_t at = 0;
    while (at < size) {
        state = state * 1103515245u + 12345u;
        const size_t piece = std::min(size - at, size_t(1 + (state >> 16) % 97));
        if (PkReceive(1, data + at, int(piece), 2) != 0) PkResetRxBuffer(1, nullptr, 0, 1);
        at += piece;
    }
    fuzz::Require(ticket.ticketId[19] == 0 && ticket.host[31] == 0);
    ftConnectionClosed(1);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Downloads(), ignored))
        std::filesystem::remove(entry.path(), ignored);
    for (const char* line : arena.chatLines) fuzz::Require(std::memchr(line, 0, kChatLineBytes) != nullptr);
    return 0;
}
