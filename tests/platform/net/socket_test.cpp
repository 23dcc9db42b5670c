/*
 * Checks host lookup, connecting and waiting on sockets, using loopback and the refusal of
 * addresses outside it. Addresses are plain 32-bit numbers with the first octet on top, and a
 * lookup that fails gives 0. ConnectStream returns 0 or an errno value, while waits report how
 * many sockets are ready and can be ended by a stop request.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "platform/base/stop_signal.h"
#include "platform/net/socket.h"
#include "tools/nettest/test_server.h"

namespace {

TEST(NetHosts, DottedTextsAreNeverLookedUp) {
    // The form decides, not validity: "..." counts as dotted although it is no address, and a
    // single letter makes a text a name.
    const std::pair<const char*, bool> dotted[] = {
        {"127.0.0.1", true}, {"1.2.3", true}, {"...", true}, {"localhost", false}, {"127.0.0.1a", false}, {"", false},
    };
    for (const auto& [text, expected] : dotted) EXPECT_EQ(platform::IsDottedHost(text), expected) << text;
    EXPECT_EQ(platform::ResolveHostAddress("127.0.0.1"), 0x7F000001u);
    EXPECT_EQ(platform::ResolveHostAddress("1.2.3.4.5"), 0u);
    EXPECT_EQ(platform::ResolveHostAddress(""), 0u);
    // The whole 127 block is loopback, so just the top octet is compared.
    EXPECT_EQ(platform::ResolveHostAddress("localhost") >> 24, 127u);
}

// The tests run with VZ_NET_LOOPBACK_ONLY=1: nothing leaves the machine.
TEST(NetLoopbackRule, OutsideAddressesAreRefused) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(platform::ResolveHostAddress("example.org"), 0u);
    const int s = platform::OpenStreamSocket(platform::kInternetFamily);
    ASSERT_NE(s, platform::kNoSocket);
    EXPECT_EQ(platform::ConnectStream(s, 0xC0000201, 7021), EACCES);
    platform::CloseSocket(s);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Refused to look up host \"example.org\""), std::string::npos) << log;
    EXPECT_NE(log.find("Refused to connect to 192.0.2.1"), std::string::npos) << log;
}

TEST(NetConnect, RefusedAndAccepted) {
    int s = platform::OpenStreamSocket(platform::kInternetFamily);
    EXPECT_EQ(platform::ConnectStream(s, 0x7F000001, nettest::TestServer::RefusingPort()), ECONNREFUSED);
    platform::CloseSocket(s);
    nettest::TestServer server({nettest::Send({'o', 'k'})});
    s = platform::OpenStreamSocket(platform::kInternetFamily);
    ASSERT_EQ(platform::ConnectStream(s, 0x7F000001, server.port()), 0);
    uint16_t ready = 0;
    ASSERT_EQ(platform::WaitSockets(&s, &ready, 1, 3000), 1);
    // The comparison is exact: the socket is readable and reports no other state.
    EXPECT_EQ(ready, platform::kSocketReadable);
    char buffer[8];
    EXPECT_EQ(platform::ReceiveSome(s, buffer, sizeof buffer), 2);
    platform::CloseSocket(s);
    EXPECT_TRUE(server.WaitDone(3000));
}

// A stop request ends a wait that has no time-out of its own.
TEST(NetWaits, StopRequestEndsTheWait) {
    // This must come before the raise, as the default action of SIGTERM would end the test
    // process.
    platform::InstallStopSignals();
    uint16_t port = 0;
    const int listener = platform::ListenLoopback(&port);
    ASSERT_NE(listener, platform::kNoSocket);
    // The signal arrives before the wait starts, so the request has to be remembered and not just
    // interrupt a blocked call.
    std::raise(SIGTERM);
    const auto start = std::chrono::steady_clock::now();
    uint16_t ready = 0;
    EXPECT_EQ(platform::WaitSockets(&listener, &ready, 1, -1), 0);
    // The same request is still pending and cuts this wait short as well, despite its 60 seconds.
    EXPECT_EQ(platform::AcceptConnection(listener, 60000), platform::kNoSocket);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Without this the pending request would also end the waits of later tests in this process.
    platform::ClearStopRequest();
    platform::CloseSocket(listener);
}

}  // namespace
