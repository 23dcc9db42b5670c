// The peer links' receiving side: a byte stream cut into pieces, through the frame splitter (on
// a reliable stream and on a lossy one), the frame check, the reliable layer on a clock that
// moves with the input, and the payload readers of what it delivers. Deliveries come once and
// in order, names stay within their fields, and nothing is read outside the bytes.
#include <algorithm>

#include "platform/net/peer_frame.h"
#include "platform/net/peer_payloads.h"
#include "platform/net/reliable_channel.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void CheckPayload(const platform::PeerFrame& f) {
    platform::HelloPayload hello;
    platform::WelcomePayload welcome;
    platform::PeerMember member;
    platform::EnumReplyPayload reply;
    switch (f.type) {
    case platform::FrameType::Hello:
        if (platform::DecodeHello(f.payload, &hello)) fuzz::Require(hello.name.size() <= platform::kMaxShortNameLength);
        break;
    case platform::FrameType::Welcome:
        if (platform::DecodeWelcome(f.payload, &welcome)) {
            fuzz::Require(welcome.members.size() <= platform::kMaxSessionPlayers);
            for (const auto& m : welcome.members) fuzz::Require(m.name.size() <= platform::kMaxShortNameLength);
        }
        break;
    case platform::FrameType::PlayerAdded:
        if (platform::DecodeMember(f.payload, &member)) fuzz::Require(member.name.size() <= platform::kMaxShortNameLength);
        break;
    case platform::FrameType::EnumReply:
        if (platform::DecodeEnumReply(f.payload, &reply)) fuzz::Require(reply.name.size() <= platform::kMaxSessionNameLength);
        break;
    default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (auto mode : {platform::FrameSplitter::Mode::Strict, platform::FrameSplitter::Mode::Resync}) {
        platform::FrameSplitter splitter(mode);
        platform::ReliableChannel channel(0, 10000);
        uint32_t now = 0, last = 0;
        // The pieces' lengths come from a generator seeded by the input itself.
        uint32_t state = 2166136261u;
        for (size_t i = 0; i < size && i < 16; ++i) state = (state ^ data[i]) * 16777619u;
        std::vector<uint8_t> bytes;
        std::vector<std::vector<uint8_t>> wire;
        for (size_t at = 0; at < size;) {
            state = state * 1103515245u + 12345u;
            const size_t piece = std::min(size - at, size_t(1 + (state >> 16) % 97));
            splitter.Feed(data + at, piece);
            at += piece;
            now += (state >> 8) % 300;
            while (splitter.Next(&bytes)) {
                fuzz::Require(bytes.size() <= platform::kMaxFrameSize);
                platform::PeerFrame f;
                if (platform::DecodeFrame(bytes.data(), bytes.size(), &f)) {
                    CheckPayload(f);
                    channel.Receive(f, now);
                }
            }
            platform::PeerFrame delivered;
            while (channel.Deliver(&delivered)) {
                fuzz::Require(delivered.sequence == last + 1);
                last = delivered.sequence;
                CheckPayload(delivered);
            }
            wire.clear();
            channel.Poll(now, &wire);
        }
    }
    return 0;
}
