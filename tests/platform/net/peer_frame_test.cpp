#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/peer_frame.h"
#include "platform/net/peer_payloads.h"
#include "tests/fixtures/damaged_input.h"

namespace {

using platform::FrameSplitter;
using platform::FrameType;
using platform::PeerFrame;

PeerFrame Data(uint32_t sequence, std::vector<uint8_t> payload) {
    return PeerFrame{FrameType::Data, sequence, 7, 0x101, 0, std::move(payload)};
}

std::vector<std::vector<uint8_t>> Split(FrameSplitter& splitter, const std::vector<uint8_t>& stream) {
    splitter.Feed(stream.data(), stream.size());
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> frame;
    while (splitter.Next(&frame)) out.push_back(frame);
    return out;
}

TEST(PeerFrame, CrcAndRoundTrip) {
    const std::string check = "123456789";
    EXPECT_EQ(platform::Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    const PeerFrame f = Data(9, {1, 2, 3});
    const std::vector<uint8_t> bytes = platform::EncodeFrame(f);
    ASSERT_EQ(bytes.size(), platform::kFrameHeaderSize + 3 + platform::kFrameTrailerSize);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "VZ");
    PeerFrame back;
    ASSERT_TRUE(platform::DecodeFrame(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.sequence, 9u);
    EXPECT_EQ(back.ack, 7u);
    EXPECT_EQ(back.from, 0x101u);
    EXPECT_EQ(back.payload, f.payload);
    // A sequenced frame must carry a sequence, and the others none.
    EXPECT_FALSE(platform::DecodeFrame(platform::EncodeFrame(Data(0, {})).data(), bytes.size() - 3, &back));
    const auto ping = platform::EncodeFrame(PeerFrame{FrameType::Ping, 3, 0, 0, 0, {}});
    EXPECT_FALSE(platform::DecodeFrame(ping.data(), ping.size(), &back));
}

// A reliable stream ends at the first broken header; a lossy one searches on, byte by byte.
TEST(PeerFrame, SplitterFailsOrResynchronises) {
    const auto a = platform::EncodeFrame(Data(1, {0xAA})), b = platform::EncodeFrame(Data(2, std::vector<uint8_t>(300, 0x55)));
    auto garbled = b;
    garbled[30] ^= 0x40;
    auto tooLong = a;
    tooLong[20] = 0x01;
    tooLong[21] = 0x10;  // 4,097 bytes of payload
    struct Case {
        const char* name;
        std::vector<uint8_t> middle;
        size_t strictFrames, resyncFrames;
    };
    const Case cases[] = {
        {"noise", {'V', 'Z', 9, 1, 2, 3, 'Z'}, 1, 2},
        {"garbled frame", garbled, 3, 2},  // on TCP it is split whole and its CRC drops it later
        {"length above the limit", tooLong, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> stream = a;
        stream.insert(stream.end(), c.middle.begin(), c.middle.end());
        stream.insert(stream.end(), b.begin(), b.end());
        FrameSplitter strict(FrameSplitter::Mode::Strict), lossy(FrameSplitter::Mode::Resync);
        EXPECT_EQ(Split(strict, stream).size(), c.strictFrames);
        const auto frames = Split(lossy, stream);
        ASSERT_EQ(frames.size(), c.resyncFrames);
        EXPECT_EQ(frames.back(), b);
        EXPECT_EQ(strict.Failed(), c.strictFrames == 1);
    }
    // A garbled length that claims more bytes than follow does not hold the good frames behind it.
    auto claimsMore = a;
    claimsMore[21] = 0x08;  // 2,048 bytes more than it has
    std::vector<uint8_t> stream = claimsMore;
    for (uint32_t s = 2; s < 5; ++s) {
        const auto f = platform::EncodeFrame(Data(s, {uint8_t(s)}));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    FrameSplitter lossy(FrameSplitter::Mode::Resync);
    const auto behind = Split(lossy, stream);
    ASSERT_EQ(behind.size(), 3u);
    EXPECT_EQ(behind[0], platform::EncodeFrame(Data(2, {2})));
    EXPECT_EQ(lossy.SkippedBytes(), a.size());
    // A frame fed a byte at a time comes out once it is whole.
    FrameSplitter slow(FrameSplitter::Mode::Strict);
    std::vector<uint8_t> frame;
    for (size_t i = 0; i < b.size(); ++i) {
        EXPECT_FALSE(slow.Next(&frame));
        slow.Feed(&b[i], 1);
    }
    EXPECT_TRUE(slow.Next(&frame));
}

// A modem's "NO CARRIER" between frames is seen at once; the same text inside a record is data.
TEST(PeerFrame, NoCarrierBetweenFramesOnly) {
    const std::string line = "\r\nNO CARRIER\r\n";
    const std::vector<uint8_t> text(line.begin(), line.end());
    FrameSplitter between(FrameSplitter::Mode::Resync), inside(FrameSplitter::Mode::Resync);
    std::vector<uint8_t> stream = platform::EncodeFrame(Data(1, {1}));
    stream.insert(stream.end(), text.begin(), text.end());
    EXPECT_EQ(Split(between, stream).size(), 1u);
    EXPECT_TRUE(between.SkippedNoCarrier());
    EXPECT_EQ(Split(inside, platform::EncodeFrame(Data(1, text))).size(), 1u);
    EXPECT_FALSE(inside.SkippedNoCarrier());
}

TEST(PeerPayloads, NamesAreCutAndCountsChecked) {
    platform::HelloPayload hello;
    hello.claimedId = 5;
    hello.name = std::string(60, 'n');
    platform::HelloPayload back;
    ASSERT_TRUE(platform::DecodeHello(platform::EncodeHello(hello), &back));
    EXPECT_EQ(back.name, std::string(40, 'n'));
    // A longer name than the field holds, from a peer that ignores the rule, is cut too.
    std::vector<uint8_t> bytes = platform::EncodeHello(platform::HelloPayload{});
    bytes.back() = 45;
    bytes.insert(bytes.end(), 45, 'x');
    ASSERT_TRUE(platform::DecodeHello(bytes, &back));
    EXPECT_EQ(back.name.size(), 40u);
    bytes.push_back(0);
    EXPECT_FALSE(platform::DecodeHello(bytes, &back)) << "bytes after the payload";

    platform::WelcomePayload welcome{3, 1, {}};
    for (uint32_t id = 1; id <= 9; ++id) welcome.members.push_back({id, 0x7F000001, 4000, "p"});
    platform::WelcomePayload w;
    EXPECT_FALSE(platform::DecodeWelcome(platform::EncodeWelcome(welcome), &w)) << "nine members";
    welcome.members.resize(8);
    ASSERT_TRUE(platform::DecodeWelcome(platform::EncodeWelcome(welcome), &w));
    EXPECT_EQ(w.members.size(), 8u);
    EXPECT_EQ(w.members[7].port, 4000u);

    platform::EnumReplyPayload reply{{}, {}, 8, 9, 0, 1, "s"};
    platform::EnumReplyPayload r;
    EXPECT_FALSE(platform::DecodeEnumReply(platform::EncodeEnumReply(reply), &r)) << "more players than places";
}

// Every cut and corruption of a frame holding a WELCOME is refused or decoded within bounds.
TEST(DamagedPeerFrame, WelcomeFrame) {
    platform::WelcomePayload welcome{3, 1, {{1, 0x7F000001, 4000, "host"}, {2, 0x7F000001, 4001, "second"}}};
    const auto valid = platform::EncodeFrame(PeerFrame{FrameType::Welcome, 1, 0, 1, 3, platform::EncodeWelcome(welcome)});
    fixtures::SweepDamagedCopies(valid, 63, 400,
                                      [&](const std::vector<uint8_t>& copy) {
                                          PeerFrame f;
                                          platform::WelcomePayload w;
                                          const bool decoded = platform::DecodeFrame(copy.data(), copy.size(), &f);
                                          if (copy == valid) {
                                              EXPECT_TRUE(decoded);
                                          }
                                          if (decoded && platform::DecodeWelcome(f.payload, &w)) {
                                              EXPECT_LE(w.members.size(), platform::kMaxSessionPlayers);
                                          }
                                          // The CRC catches every change of a whole frame.
                                          if (copy.size() == valid.size() && copy != valid) {
                                              EXPECT_FALSE(decoded);
                                          }
                                      });
}

}  // namespace
