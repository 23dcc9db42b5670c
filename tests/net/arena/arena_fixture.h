#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/arena/arena_groups.h"
#include "net/arena/arena_state.h"
#include "net/kernel/net_log.h"
#include "net/kernel/pk_kern.h"
#include "net/kernel/sk_kern.h"
#include "net/online/id_kern.h"
#include "platform/net/socket.h"
#include "tools/nettest/arena_tables.h"
#include "tools/nettest/protocol_server.h"

// The arena's handlers on a live kernel: a game server of the test servers connected the way
// the game connection is, the six groups registered, and a session state of the test's own
// made current (tests that need none clear it).
namespace arena_test {

inline constexpr uint32_t kMarkerGroup = 35;

inline uint32_t& MarkerSeen() {
    static uint32_t seen = 0;
    return seen;
}

inline int OnMarker(int, NetMsg* message) {
    MarkerSeen() = message->slot[0];
    return 0;
}

inline MsgDef markerTable[1] = {{0, "l", "testMARKER", 4, OnMarker}};

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetLogResetForTests();
        SkResetForTests();
        PkResetForTests();
        ArenaResetForTests();
        ArenaClockResetForTests();
        ASSERT_EQ(SkInit(20, 16000), 0);
        ASSERT_EQ(PkInit(20), 0);
        InitArenaGroups();
        ASSERT_TRUE(server.listening());
        connection =
            SkConnect("127.0.0.1", server.port(), platform::kInternetFamily, PkResetRxBuffer, PkReceive, nullptr);
        ASSERT_GE(connection, 0);
        ASSERT_EQ(RegisterMsgGroup(kMarkerGroup, markerTable, 1), 0);
        SetCurrentArenaSession(session.get());
    }
    void TearDown() override {
        SetCurrentArenaSession(nullptr);
        SkResetForTests();
        PkResetForTests();
    }

    // Sends frames from the server, then a marker of a group of the test's own, and polls until
    // the marker's handler ran: every frame before it has been handled by then.
    void Receive(std::vector<std::vector<uint8_t>> frames) {
        ASSERT_TRUE(server.WaitFor([&] { return server.Accepted() > 0; }, 5000));
        const uint32_t marker = ++markersSent;
        std::vector<nettest::Answer> answers;
        for (auto& frame : frames) answers.push_back(nettest::Answer{std::move(frame)});
        answers.push_back(nettest::Answer{nettest::Frame(kMarkerGroup, 0, {0, 0, 0, uint8_t(marker)})});
        server.Push(0, std::move(answers));
        for (int waited = 0; waited < 5000 && MarkerSeen() != marker; waited += 10) SkPoll(10);
        ASSERT_EQ(MarkerSeen(), marker);
    }
    void Receive(uint8_t group, uint8_t id, const std::vector<nettest::WireValue>& fields) {
        Receive({nettest::Reply(group, id, fields).frame});
    }

    // Waits for `count` messages of group and id at the server.
    std::vector<nettest::Heard> Heard(uint8_t group, uint8_t id, size_t count = 1) {
        server.WaitFor([&] { return server.MessagesOf(group, id).size() >= count; }, 5000);
        return server.MessagesOf(group, id);
    }

    nettest::ProtocolServer server{30000};
    std::unique_ptr<ArenaState> session = std::make_unique<ArenaState>();
    int connection = -1;
    uint32_t markersSent = MarkerSeen() = 0;
};

}  // namespace arena_test
