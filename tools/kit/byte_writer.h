#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kit {

// Appends little-endian fields to a byte vector: the writers' side of platform::ByteReader.
// Sizes and offsets that are known only later are written as placeholders and patched.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    size_t size() const { return out_.size(); }

    ByteWriter& U8(uint8_t v) {
        out_.push_back(v);
        return *this;
    }
    ByteWriter& U16(uint16_t v) { return Little(v, 2); }
    ByteWriter& U32(uint32_t v) { return Little(v, 4); }
    ByteWriter& I32(int32_t v) { return U32(uint32_t(v)); }
    ByteWriter& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    // A four-character chunk or form id, as it stands.
    ByteWriter& Id(const char (&id)[5]) { return Bytes(id, 4); }
    ByteWriter& Bytes(const void* data, size_t count) {
        const auto* p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + count);
        return *this;
    }
    ByteWriter& Bytes(const std::vector<uint8_t>& bytes) { return Bytes(bytes.data(), bytes.size()); }
    ByteWriter& Fill(uint8_t value, size_t count) {
        out_.insert(out_.end(), count, value);
        return *this;
    }
    // A field of exactly `length` bytes: the text, cut to the field, then NULs.
    ByteWriter& FixedString(const std::string& text, size_t length) {
        const size_t n = text.size() < length ? text.size() : length;
        Bytes(text.data(), n);
        return Fill(0, length - n);
    }
    // Overwrites a field written before; false (nothing written) when it lies past the end.
    bool PatchU32(size_t at, uint32_t v) {
        if (at > out_.size() || out_.size() - at < 4) return false;
        for (int i = 0; i < 4; ++i) out_[at + size_t(i)] = uint8_t(v >> (8 * i));
        return true;
    }

private:
    ByteWriter& Little(uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }

    std::vector<uint8_t>& out_;
};

}  // namespace kit
