/*
 * Checks the socket kernel against scripted TestServers in the same process: connecting, table
 * limits, closing, polling, writing and swapping callbacks. Connect registers Note for all three
 * events, so each test acts, polls and then reads the recorded calls and the socket's entry.
 * Callbacks for incoming data run only inside SkPoll, while opening and SkClose call theirs at
 * once. The table is global and is reset around each test, which is why a first connection can be
 * expected at index 1.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/net/kernel/socket_fixture.h"

using namespace sockets;
using nettest::TestServer;

namespace {

// Stays outside the fixture, whose SetUp would already have called SkInit. The last poll gives 1
// because the server sends nothing; polls that serve a socket return 0 in the tests below.
TEST(SocketKernelStart, PollNeedsInitAndInitTwiceKeepsSockets) {
    SkResetForTests();
    EXPECT_EQ(SkPoll(0), -1);
    ASSERT_EQ(SkInit(20, 16000), 0);
    TestServer server({});
    const int index = Connect(server.port());
    ASSERT_EQ(index, 1);
    EXPECT_EQ(SkInit(20, 16000), 0);
    EXPECT_TRUE(SkEntry(index)->inUse);
    EXPECT_EQ(SkPoll(0), 1);
    SkResetForTests();
}

TEST_F(SocketKernelTest, ConnectsByDottedAddressAndByName) {
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        // SetUp runs once for both hosts, so the calls of the first round must go. Index 1 is
        // expected in each round because SkClose frees it at the end.
        Calls().clear();
        TestServer server({nettest::AwaitBytes(5), nettest::Send({'h', 'e', 'l', 'l', 'o'})});
        const int index = Connect(server.port(), host);
        ASSERT_EQ(index, 1);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].reason, kSkReasonOpened);
        EXPECT_EQ(SkEntry(index)->type, kSkTypeOutgoing);
        const uint8_t ping[] = {'p', 'i', 'n', 'g', '!'};
        EXPECT_EQ(SkWrite(index, ping, 5), 5);
        ASSERT_TRUE(PollUntil([&] { return DataOf(index).size() == 5; }));
        EXPECT_EQ(DataOf(index), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
        EXPECT_EQ(server.Received(), std::vector<uint8_t>(ping, ping + 5));
        EXPECT_EQ(SkClose(index), 0);
        EXPECT_EQ(CallsOf(index, kSkReasonClosing), 1u);
        EXPECT_FALSE(SkEntry(index)->inUse);
    }
}

// Failed connects leave no socket open and no entry, and call no callback.
TEST_F(SocketKernelTest, FailedConnectsLeaveNothingOpen) {
    // Counted before the first attempt, so that a descriptor leaked by any of the four failures
    // shows in the comparison below.
    const size_t before = OpenDescriptors();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Connect(TestServer::RefusingPort()), -2);
    EXPECT_EQ(Connect(7021, "no-such-host.invalid"), -2);
    EXPECT_EQ(Connect(7021, "10.1.2.3"), -2);
    EXPECT_EQ(SkConnect("127.0.0.1", 7021, 10, Note, Note, Note), -3);
    // The comparison is exact: only the failed name lookup prints to standard output, and the
    // other failures stay in the log.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Could not resolve your host!\n");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR(Skkern,"), std::string::npos);
    EXPECT_NE(log.find("Get Host Failed no-such-host.invalid"), std::string::npos);
    EXPECT_NE(log.find("Could not open a socket for a client"), std::string::npos);
    EXPECT_NE(log.find("Refused to connect to 10.1.2.3"), std::string::npos);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(SkPollCount(), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SocketKernelTest, FullTableRefusesAndIndicesAreReusedLowestFirst) {
    TestServer server({nettest::Send({1})}, 8000);
    // A table of 20 gives out indices 1 to 19; index 0 is not used for a connection.
    for (int expected = 1; expected <= 19; ++expected) ASSERT_EQ(Connect(server.port()), expected);
    // The server, in this process too, has taken its connection once its byte is here.
    ASSERT_TRUE(PollUntil([] { return DataOf(1).size() == 1; }));
    const size_t before = OpenDescriptors();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Connect(server.port()), -3);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(OpenDescriptors(), before);
    // Nineteen openings and one data call; the refused connect must not add another.
    EXPECT_EQ(Calls().size(), 20u);
    EXPECT_EQ(SkClose(7), 0);
    EXPECT_EQ(SkClose(3), 0);
    // Index 7 was freed first, yet 3 comes back first: the lowest free index wins, not the order
    // of closing.
    EXPECT_EQ(Connect(server.port()), 3);
    EXPECT_EQ(Connect(server.port()), 7);
    EXPECT_EQ(SkPollCount(), 19);
}

TEST_F(SocketKernelTest, ClosingUnknownEntriesChangesNothing) {
    TestServer server({});
    ASSERT_EQ(Connect(server.port()), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SkClose(0), -1);
    EXPECT_EQ(SkClose(5), -1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Could not find PollFds for fd 0"), std::string::npos);
    EXPECT_NE(log.find("Could not find PollFds for fd 5"), std::string::npos);
    EXPECT_EQ(SkPollCount(), 1);
    EXPECT_EQ(SkWrite(5, nullptr, 0), -1);
    EXPECT_EQ(SkWrite(-1, nullptr, 0), -1);
    EXPECT_EQ(SkSetCallbacks(5, Note, Note, Note), -1);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(SocketKernelTest, PeerCloseRunsTheCloseCallback) {
    TestServer server({nettest::Send({1, 2, 3}), nettest::Close()});
    const int index = Connect(server.port());
    ASSERT_EQ(index, 1);
    ASSERT_TRUE(PollUntil([&] { return CallsOf(index, kSkReasonClosing) == 1; }));
    EXPECT_EQ(DataOf(index), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(SkEntry(index)->inUse);
    EXPECT_EQ(SkPollCount(), 0);
}

// A socket closed by its data callback ends the poll; the other ready socket waits for the next.
TEST_F(SocketKernelTest, PollThatClosesASocketLeavesTheRestToTheNext) {
    TestServer first({nettest::Send({'a'})});
    TestServer second({nettest::Send({'b'})});
    const int a = Connect(first.port());
    const int b = Connect(second.port());
    ASSERT_EQ(a, 1);
    ASSERT_EQ(b, 2);
    // Makes Note answer -1 to data on this socket, which asks the kernel to close it. The test
    // relies on index 1 being served before index 2.
    DataResult(a) = -1;
    // Both peers have sent once the second's byte is here; then the first is ready too.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(SkPoll(1000), 0);
    EXPECT_EQ(CallsOf(a, kSkReasonClosing), 1u);
    EXPECT_TRUE(DataOf(b).empty());
    EXPECT_EQ(SkPoll(1000), 0);
    EXPECT_EQ(DataOf(b), std::vector<uint8_t>{'b'});
}

TEST_F(SocketKernelTest, SlowReaderReceivesALargeWriteWhole) {
    TestServer server({nettest::Sleep(500)}, 20000);
    const int index = Connect(server.port());
    ASSERT_EQ(index, 1);
    // 16 MiB is meant to outgrow the socket buffers while the server sleeps, so SkWrite has to
    // carry on after partial sends. The result must still be the full length, and closing right
    // afterwards must not lose bytes in transit.
    std::vector<uint8_t> bytes(16 << 20);
    // i * 7 alone repeats every 256 bytes; adding i >> 12 changes the pattern every 4096, so byte
    // 4096 is 1 where byte 0 is 0. Lost or swapped blocks then show in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + (i >> 12));
    EXPECT_EQ(SkWrite(index, bytes.data(), int(bytes.size())), int(bytes.size()));
    EXPECT_EQ(SkClose(index), 0);
    ASSERT_TRUE(server.WaitDone(15000));
    EXPECT_TRUE(server.Received() == bytes);
}

// A send that fails marks the socket; the next poll closes it, outside any callback.
TEST_F(SocketKernelTest, FailedWriteIsClosedByTheNextPoll) {
    TestServer server({nettest::Close()});
    const int index = Connect(server.port());
    ASSERT_EQ(index, 1);
    ASSERT_TRUE(server.WaitDone(3000));
    const uint8_t byte = 0;
    int result = 0;
    // The first writes after the peer's close can succeed, because the system accepts the bytes
    // before it learns that the other end is gone. The loop retries for about a second, until a
    // send fails.
    for (int attempt = 0; attempt < 100 && result >= 0; ++attempt) {
        result = SkWrite(index, &byte, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(SkEntry(index)->broken);
    EXPECT_EQ(SkWrite(index, &byte, 1), -1);
    EXPECT_EQ(CallsOf(index, kSkReasonClosing), 0u);
    SkPoll(0);
    EXPECT_EQ(CallsOf(index, kSkReasonClosing), 1u);
    EXPECT_FALSE(SkEntry(index)->inUse);
}

TEST_F(SocketKernelTest, SetCallbacksHandsTheSocketOver) {
    static int handedOver = 0;
    TestServer server({nettest::Send({9})});
    const int index = Connect(server.port());
    // Swapped before the first poll, so the byte cannot reach Note. The lambda becomes a plain
    // function pointer and may not capture, hence the static counter; its 0 keeps the socket open.
    ASSERT_EQ(SkSetCallbacks(index, Note, [](int, const uint8_t*, int, int) { return ++handedOver, 0; }, Note), 0);
    ASSERT_TRUE(PollUntil([] { return handedOver == 1; }));
    EXPECT_TRUE(DataOf(index).empty());
}

}  // namespace
