#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform {

// The frames every peer link carries, little-endian: "VZ", version, type, sequence, cumulative
// ack, from player, to player (0: all), payload length, payload, CRC-32 of all before it.
enum class FrameType : uint8_t {
    Data = 1,
    Ack,
    Hello,
    Welcome,
    Refuse,
    PlayerAdded,
    PlayerRemoved,
    HostChanged,
    Ping,
    Pong,
    Bye,
    EnumRequest,
    EnumReply,
};

inline constexpr uint8_t kFrameVersion = 1;
inline constexpr size_t kFrameHeaderSize = 22;
inline constexpr size_t kFrameTrailerSize = 4;
inline constexpr size_t kMaxFramePayload = 4096;
inline constexpr size_t kMaxFrameSize = kFrameHeaderSize + kMaxFramePayload + kFrameTrailerSize;

struct PeerFrame {
    FrameType type = FrameType::Data;
    uint32_t sequence = 0;  // 0 for the frames that are not delivered reliably
    uint32_t ack = 0;       // every sequence up to this one has arrived
    uint32_t from = 0;
    uint32_t to = 0;
    std::vector<uint8_t> payload;
};

// Frames that take a sequence number, are acknowledged and delivered once and in order.
bool IsSequencedFrame(FrameType type);

uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc = 0);

// The frame's bytes; the payload must be at most kMaxFramePayload.
std::vector<uint8_t> EncodeFrame(const PeerFrame& frame);

// Splits a byte stream into whole frames with checked headers. On a stream that can lose or
// garble bytes (a serial line) a bad header costs one byte and the search goes on; on one that
// cannot (TCP) it means the peer is broken, and the reader fails for good.
class FrameSplitter {
public:
    enum class Mode { Resync, Strict };
    explicit FrameSplitter(Mode mode) : mode_(mode) {}

    void Feed(const uint8_t* bytes, size_t size);
    // The next whole frame's bytes (header checked, CRC not yet), or false when none is complete.
    bool Next(std::vector<uint8_t>* frame);
    bool Failed() const { return failed_; }
    // Bytes skipped while looking for a frame.
    uint64_t SkippedBytes() const { return skipped_; }
    // A modem's "NO CARRIER" line among the bytes skipped since the last frame.
    bool SkippedNoCarrier() const;

private:
    void SkipOne();
    // Where the first whole frame with a good CRC after the first byte starts, or 0.
    size_t WholeFrameAfterStart() const;
    Mode mode_;
    bool failed_ = false;
    uint64_t skipped_ = 0;
    std::string skippedTail_;  // the last bytes skipped since the last frame
    std::deque<uint8_t> pending_;
};

// Checks a whole frame's CRC and fields and decodes it; false for anything malformed.
bool DecodeFrame(const uint8_t* bytes, size_t size, PeerFrame* frame);

}  // namespace platform
