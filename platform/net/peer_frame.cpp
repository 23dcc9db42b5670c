#include "platform/net/peer_frame.h"

#include <algorithm>
#include <array>

#include "platform/base/byte_reader.h"

namespace platform {
namespace {

constexpr uint8_t kMagic0 = 'V', kMagic1 = 'Z';

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

bool KnownType(uint8_t type) { return type >= uint8_t(FrameType::Data) && type <= uint8_t(FrameType::EnumReply); }

// The payload length of a header that starts at `h`, or -1 when the header is not one of ours.
int HeaderPayloadLength(const uint8_t* h) {
    if (h[0] != kMagic0 || h[1] != kMagic1 || h[2] != kFrameVersion || !KnownType(h[3])) return -1;
    const size_t length = size_t(h[20]) | size_t(h[21]) << 8;
    return length > kMaxFramePayload ? -1 : int(length);
}

uint32_t ReadCrc(const uint8_t* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; }

}  // namespace

bool IsSequencedFrame(FrameType type) {
    switch (type) {
    case FrameType::Data:
    case FrameType::Hello:
    case FrameType::Welcome:
    case FrameType::Refuse:
    case FrameType::PlayerAdded:
    case FrameType::PlayerRemoved:
    case FrameType::HostChanged:
    case FrameType::Bye: return true;
    default: return false;
    }
}

uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc) {
    const auto& table = CrcTable();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> EncodeFrame(const PeerFrame& frame) {
    std::vector<uint8_t> out;
    out.reserve(kFrameHeaderSize + frame.payload.size() + kFrameTrailerSize);
    out.push_back(kMagic0);
    out.push_back(kMagic1);
    out.push_back(kFrameVersion);
    out.push_back(uint8_t(frame.type));
    Put32(out, frame.sequence);
    Put32(out, frame.ack);
    Put32(out, frame.from);
    Put32(out, frame.to);
    Put16(out, uint16_t(frame.payload.size()));
    out.insert(out.end(), frame.payload.begin(), frame.payload.end());
    Put32(out, Crc32(out.data(), out.size()));
    return out;
}

void FrameSplitter::SkipOne() {
    skippedTail_.push_back(char(pending_.front()));
    if (skippedTail_.size() > 32) skippedTail_.erase(0, skippedTail_.size() - 32);
    pending_.pop_front();
    ++skipped_;
}

bool FrameSplitter::SkippedNoCarrier() const {
    return skippedTail_.find("NO CARRIER\r") != std::string::npos || skippedTail_.find("NO CARRIER\n") != std::string::npos;
}

size_t FrameSplitter::WholeFrameAfterStart() const {
    const std::vector<uint8_t> bytes(pending_.begin(), pending_.end());
    for (size_t at = 1; at + kFrameHeaderSize + kFrameTrailerSize <= bytes.size(); ++at) {
        const int length = HeaderPayloadLength(&bytes[at]);
        if (length < 0) continue;
        const size_t end = at + kFrameHeaderSize + size_t(length) + kFrameTrailerSize;
        if (end <= bytes.size() && Crc32(&bytes[at], end - at - kFrameTrailerSize) == ReadCrc(&bytes[end - kFrameTrailerSize])) return at;
    }
    return 0;
}

void FrameSplitter::Feed(const uint8_t* bytes, size_t size) {
    if (!failed_) pending_.insert(pending_.end(), bytes, bytes + size);
}

bool FrameSplitter::Next(std::vector<uint8_t>* frame) {
    uint8_t header[kFrameHeaderSize];
    while (!failed_ && pending_.size() >= kFrameHeaderSize) {
        std::copy_n(pending_.begin(), kFrameHeaderSize, header);
        const int length = HeaderPayloadLength(header);
        if (length < 0) {
            if (mode_ == Mode::Strict) {
                failed_ = true;
                pending_.clear();
                return false;
            }
            SkipOne();
            continue;
        }
        const size_t whole = kFrameHeaderSize + size_t(length) + kFrameTrailerSize;
        if (pending_.size() < whole) {
            // A garbled length can claim bytes that are never coming, and would hold every
            // frame behind it until they had; a whole good frame inside the claim shows it false.
            const size_t next = mode_ == Mode::Resync ? WholeFrameAfterStart() : 0;
            if (next == 0) return false;
            for (size_t i = 0; i < next; ++i) SkipOne();
            continue;
        }
        frame->assign(pending_.begin(), pending_.begin() + long(whole));
        // On a lossy line a good-looking header may still start a garbled frame: a CRC that
        // fails there costs one byte, and the bytes after it are searched again.
        if (mode_ == Mode::Resync && Crc32(frame->data(), whole - kFrameTrailerSize) != ReadCrc(frame->data() + whole - kFrameTrailerSize)) {
            SkipOne();
            continue;
        }
        pending_.erase(pending_.begin(), pending_.begin() + long(whole));
        skippedTail_.clear();
        return true;
    }
    // On a lossy line, bytes that cannot start a frame go at once, so that a short line of
    // text between frames is seen without waiting for a header's worth of bytes.
    while (mode_ == Mode::Resync && !pending_.empty() &&
           (pending_[0] != kMagic0 || (pending_.size() > 1 && pending_[1] != kMagic1)))
        SkipOne();
    return false;
}

bool DecodeFrame(const uint8_t* bytes, size_t size, PeerFrame* frame) {
    if (size < kFrameHeaderSize + kFrameTrailerSize) return false;
    const int length = HeaderPayloadLength(bytes);
    if (length < 0 || size != kFrameHeaderSize + size_t(length) + kFrameTrailerSize) return false;
    ByteReader r(bytes, size);
    r.Skip(4);
    frame->type = FrameType(bytes[3]);
    frame->sequence = r.U32();
    frame->ack = r.U32();
    frame->from = r.U32();
    frame->to = r.U32();
    r.U16();
    frame->payload.assign(bytes + kFrameHeaderSize, bytes + kFrameHeaderSize + length);
    r.Skip(size_t(length));
    const uint32_t crc = r.U32();
    if (!r.ok() || crc != Crc32(bytes, size - kFrameTrailerSize)) return false;
    // Sequenced frames count from 1; the others carry none.
    return IsSequencedFrame(frame->type) == (frame->sequence != 0);
}

}  // namespace platform
