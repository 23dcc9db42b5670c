/*
 * Runs the packet kernel on top of the socket kernel over real loopback connections to a scripted
 * TestServer. SendMsg encodes and writes to the socket, the server records those bytes and sends
 * its own, and SkPoll passes what arrives to PkReceive, whose messages end up in the golden log.
 * Both kernels keep global state, so the fixture resets and initialises them before each test.
 * Nothing is received unless the test polls.
 */
#include <gtest/gtest.h>

#include "tests/net/kernel/golden_frames.h"
#include "tests/net/kernel/socket_fixture.h"
#include "tools/nettest/wire_codec.h"

using golden::Bytes;

namespace {

int Closed(int, const uint8_t*, int, int) { return 0; }

class PacketsOverSockets : public ::testing::Test {
protected:
    void SetUp() override {
        golden::SetUpKernel();
        SkResetForTests();
        ASSERT_EQ(SkInit(20, 16000), 0);
    }
    void TearDown() override { SkResetForTests(); }

    // The three callbacks run on opening, on data and on closing, in that order. Emptying the
    // receive buffer on opening keeps bytes of an earlier connection with the same index out of
    // the new stream.
    static int ConnectPackets(uint16_t port) { return SkConnect("127.0.0.1", port, 2, PkResetRxBuffer, PkReceive, Closed); }
};

std::string Hex(const Bytes& bytes) {
    std::string text;
    // Holds two digits, the space and the NUL. The spacing and lower case must match the kernel's
    // dump lines, or the searches for absent frames would pass without proving anything.
    char cell[4];
    for (uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02x ", b);
        text += cell;
    }
    return text;
}

TEST_F(PacketsOverSockets, GoldenFramesArriveAndTheClientCodesTheSameBytes) {
    const Bytes all = golden::Join({golden::kScalarsFrame, golden::kTextFrame, golden::kBlockFrame,
                                    golden::kArrayFrame, golden::kEmptyFrame, golden::kSecretFrame,
                                    golden::kEmptyArrayFrame});
    // Junk, a frame split over three writes, a bad checksum, then the rest and the frames only
    // a peer writes (over-long and NUL-cut texts) in one write.
    const Bytes damaged = {0x02, 0x00, 0x03, 0x07, 0x03, 0x00, 0xF5};
    // The first frame is 16 bytes long: head ends right after its id, middle completes it, and
    // rest begins with the second frame.
    const Bytes head(all.begin(), all.begin() + 5), middle(all.begin() + 5, all.begin() + 16),
        rest(all.begin() + 16, all.end());
    nettest::TestServer server({nettest::AwaitBytes(all.size()), nettest::Send({0x55, 0x66}), nettest::Send(head),
                                nettest::Sleep(50), nettest::Send(middle), nettest::Sleep(50),
                                nettest::Send(golden::Join({damaged, rest, golden::kLongTextFrame,
                                                            golden::kNulTextFrame}))});
    const int connection = ConnectPackets(server.port());
    ASSERT_EQ(connection, 1);

    NetMsg scalars = golden::Message(golden::kScalars, {0x01020304, 0xFFFFFFFE, 0xFFFE, 0xFF, 0xFFFFFFFF});
    NetMsg text = golden::Message(golden::kText);
    golden::PutText(text, 0, "ABCDEFGHIJKLMNOPQRST");
    // Little-endian memory holds 0xCCBBAA as AA BB CC, the order in which the block's bytes are
    // sent.
    NetMsg block = golden::Message(golden::kBlock, {3, 0xCCBBAA});
    NetMsg array = golden::Message(golden::kArray, {2, 1, 2, 3, 4, 0xFFFFFFFF, 0, 0x7FFF, 0x80});
    NetMsg empty = golden::Message(golden::kEmpty);
    NetMsg secret = golden::Message(golden::kSecret);
    golden::PutText(secret, 0, "secret");
    NetMsg tooMany = golden::Message(golden::kArray, {17});
    ::testing::internal::CaptureStderr();
    // The text of 20 characters and the array count of 17 are both out of range, yet each is sent
    // in a reduced form that equals its golden frame, so no send may fail.
    for (NetMsg* m : {&scalars, &text, &block, &array, &empty, &secret, &tooMany}) EXPECT_GT(SendMsg(connection, m), 0);
    // Nine messages are the seven frames of all plus the two that only the server writes. Junk and
    // the damaged frame must add none.
    ASSERT_TRUE(sockets::PollUntil([] { return golden::Log().size() == 9; }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(server.Received(), all);
    EXPECT_NE(log.find("Bad Frame 55"), std::string::npos);
    EXPECT_NE(log.find("Bad Check Sum"), std::string::npos);

    std::vector<uint32_t> ids;
    for (const auto& r : golden::Log()) ids.push_back(r.message.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{golden::kScalars, golden::kText, golden::kBlock, golden::kArray,
                                          golden::kEmpty, golden::kSecret, golden::kArray, golden::kTextThenByte,
                                          golden::kText}));
    EXPECT_EQ(int32_t(golden::Log()[0].message.slot[1]), -2);
    EXPECT_EQ(golden::TextAt(golden::Log()[1].message, 0), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(golden::Log()[3].message.slot[5], 0xFFFFFFFFu);
    EXPECT_EQ(golden::TextAt(golden::Log()[5].message, 0), "secret");
    EXPECT_EQ(golden::Log()[6].message.slot[0], 0u);
    EXPECT_EQ(golden::TextAt(golden::Log()[7].message, 0), "1234567");
    EXPECT_EQ(golden::Log()[7].message.slot[2], 0x2Au);
    EXPECT_EQ(golden::TextAt(golden::Log()[8].message, 0), "AB");
    for (const auto& r : golden::Log()) EXPECT_EQ(r.connection, connection);
}

// With the COM traces on, the frames of a row marked not to be dumped show in neither direction.
TEST_F(PacketsOverSockets, SecretRowsStayOutOfTheDumps) {
    nettest::TestServer server({nettest::AwaitFrames(2), nettest::Send(golden::kSecretFrame),
                                nettest::Send(golden::kEmptyFrame)});
    const int connection = ConnectPackets(server.port());
    ASSERT_EQ(connection, 1);
    NetLogSetSwitch(NET_COM, true);
    NetMsg secret = golden::Message(golden::kSecret);
    golden::PutText(secret, 0, "secret");
    NetMsg empty = golden::Message(golden::kEmpty);
    ::testing::internal::CaptureStderr();
    // The secret frame has to be sent and received in full; only its trace is held back.
    EXPECT_EQ(SendMsg(connection, &secret), int(golden::kSecretFrame.size()));
    EXPECT_EQ(SendMsg(connection, &empty), int(golden::kEmptyFrame.size()));
    ASSERT_TRUE(sockets::PollUntil([] { return golden::Log().size() == 2; }));
    const std::string log = ::testing::internal::GetCapturedStderr();
    NetLogSetSwitch(NET_COM, false);
    EXPECT_EQ(nettest::SplitFrames(server.Received()).size(), 2u);
    EXPECT_EQ(golden::TextAt(golden::Log()[0].message, 0), "secret");
    // These are the characters of the text in hex. Searching for them alone also catches a dump
    // that splits the frame or leaves out its header.
    EXPECT_EQ(log.find("73 65 63 72 65 74"), std::string::npos) << log;
    EXPECT_EQ(log.find(Hex(golden::kSecretFrame)), std::string::npos) << log;
    // The dumpable frame is there both ways, and the traffic lines with it.
    size_t first = log.find(Hex(golden::kEmptyFrame));
    ASSERT_NE(first, std::string::npos) << log;
    // The client sends this frame and gets it back, so with both directions traced it must appear
    // a second time behind the first hit.
    EXPECT_NE(log.find(Hex(golden::kEmptyFrame), first + 1), std::string::npos) << log;
    EXPECT_NE(log.find(":COM(Skkern,"), std::string::npos);
    EXPECT_NE(log.find("Writing Fd=1"), std::string::npos);
    EXPECT_NE(log.find("Reading Fd= 1"), std::string::npos);
}

}  // namespace
