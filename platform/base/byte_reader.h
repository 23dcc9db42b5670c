#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform {

// A cursor over a span of bytes with explicit little-endian (and, where a format asks,
// big-endian) reads. Failure is sticky: a read past the end fails, returns zero and leaves
// the cursor failed, and every later read fails too, so a reader checks `ok()` once at the
// end of a record instead of after every field.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

    bool ok() const { return ok_; }
    size_t offset() const { return offset_; }
    size_t size() const { return size_; }
    size_t remaining() const { return ok_ ? size_ - offset_ : 0; }
    // True when `count` records of `recordSize` bytes each fit in what is left (64-bit safe).
    bool Fits(uint64_t count, uint64_t recordSize) const {
        return ok_ && (recordSize == 0 || count <= remaining() / recordSize);
    }
    // The bytes not read yet (null when failed or at the end).
    const uint8_t* here() const { return ok_ && offset_ < size_ ? data_ + offset_ : nullptr; }

    // Makes the cursor failed, for a value that was read whole but is out of range.
    void Fail() { ok_ = false; }

    uint8_t U8() { return uint8_t(Take<1>()); }
    uint16_t U16() { return uint16_t(Take<2>()); }
    uint32_t U32() { return uint32_t(Take<4>()); }
    int32_t I32() { return int32_t(U32()); }
    // A signalling NaN comes back quiet, so that bytes from outside never raise the
    // invalid-operation flag merely by being compared; every other value is bit-exact.
    float F32() {
        uint32_t bits = U32();
        if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0) bits |= 0x00400000u;
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    uint16_t U16BE() { return Swap16(U16()); }
    uint32_t U32BE() { return __builtin_bswap32(U32()); }
    int32_t I32BE() { return int32_t(U32BE()); }

    // Copies `count` bytes into `out`; on failure `out` is zero-filled.
    bool Bytes(void* out, size_t count) {
        if (!Need(count)) {
            if (out && count) std::memset(out, 0, count);
            return false;
        }
        if (count) std::memcpy(out, data_ + offset_, count);
        offset_ += count;
        return true;
    }
    // A fixed-length field of `length` bytes, taken up to its first NUL.
    std::string FixedString(size_t length) {
        if (!Need(length)) return {};
        const char* p = reinterpret_cast<const char*>(data_ + offset_);
        offset_ += length;
        return std::string(p, strnlen(p, length));
    }
    bool Skip(size_t count) {
        if (!Need(count)) return false;
        offset_ += count;
        return true;
    }
    // Moves to an absolute offset within the span (the end itself included).
    bool Seek(size_t offset) {
        if (!ok_ || offset > size_) return ok_ = false;
        offset_ = offset;
        return true;
    }

private:
    static uint16_t Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
    bool Need(size_t count) {
        if (ok_ && count <= size_ - offset_) return true;
        ok_ = false;
        return false;
    }
    template <int N>
    uint32_t Take() {
        if (!Need(N)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < N; ++i) v |= uint32_t(data_[offset_ + i]) << (8 * i);
        offset_ += N;
        return v;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t offset_ = 0;
    bool ok_ = true;
};

}  // namespace platform
