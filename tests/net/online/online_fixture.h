#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/kernel/net_log.h"
#include "net/kernel/pk_kern.h"
#include "net/kernel/sk_kern.h"
#include "net/online/game_connection.h"
#include "net/online/id_kern.h"
#include "net/online/online_wait.h"
#include "net/online/tk_kern.h"
#include "platform/base/settings.h"
#include "platform/video/message_box.h"
#include "tools/nettest/online_servers.h"
#include "tools/nettest/online_tables.h"
#include "tools/nettest/test_server.h"

// The online login's tests: the kernels set up as the arena's network set-up does, waits
// scaled to 50 ms a poll, and every message box answered and recorded. A wait ends as soon as
// its answer is in, so only a silent server costs the whole of it; the scale keeps enough of
// each wait for a server slowed down by the sanitizers and a loaded machine.
namespace online {

inline constexpr int kFastPollMs = 50;

struct Box {
    std::string text;
    std::string title;
    platform::MessageBoxButtons buttons;
};

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetLogResetForTests();
        SkResetForTests();
        PkResetForTests();
        tkResetForTests();
        cnResetForTests();
        idResetForTests();
        ASSERT_EQ(SkInit(20, 16000), 0);
        ASSERT_EQ(PkInit(20), 0);
        tkInit(0, 0);
        cnInit();
        idInit();
        SetOnlinePollMsForTests(kFastPollMs);
        platform::SetMessageBoxResponder(
            [this](const std::string& said, const std::string& title, platform::MessageBoxButtons buttons) {
                boxes.push_back(Box{said, title, buttons});
                return answer;
            });
        game.banner = Banner();
    }
    void TearDown() override {
        platform::SetMessageBoxResponder(nullptr);
        SetOnlinePollMsForTests(0);
        SkResetForTests();
        cnResetForTests();
    }

    static std::string Banner() { return platform::Settings::Get().Value(platform::kSettingOnlineBanner); }

    // Logs in at a ticket server: its connection index, or -1 with the text in `text`.
    int Login(const nettest::ProtocolServer& server, const char* name = "pilot", const char* password = "hunter2") {
        std::strncpy(loginName, name, sizeof loginName - 1);
        return LoginToTicketServer("127.0.0.1", server.port(), loginName, password, &text);
    }

    // A ticket to the game server at `gamePort`, issued as the ticket service describes.
    Ticket IssuedTicket(uint16_t gamePort) {
        Ticket ticket{};
        std::strcpy(ticket.ticketId, "TKT-ALPHA-0042");
        ticket.ticketNumber = 48213;
        ticket.checkNumber = 91577;
        std::strcpy(ticket.host, "127.0.0.1");
        ticket.port = gamePort;
        return ticket;
    }

    // Sockets the kernel holds open.
    static int OpenSockets() { return SkPollCount(); }

    template <class Done>
    static bool PollUntil(Done done, int timeoutMs = 5000) {
        for (int waited = 0; !done() && waited < timeoutMs; waited += 10) SkPoll(10);
        return done();
    }

    char loginName[64] = {};
    std::string text;
    std::vector<Box> boxes;
    platform::MessageBoxAnswer answer = platform::MessageBoxAnswer::Ok;
    nettest::GameService game;
};

}  // namespace online
