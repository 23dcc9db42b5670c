#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace platform {

// A movable, zero-filled block of bytes with one owner: handed from the code that builds
// a record to the code that sends and frees it.
class MemoryBlock {
public:
    MemoryBlock() = default;
    explicit MemoryBlock(size_t size) : bytes_(size ? new uint8_t[size]() : nullptr), size_(size) {}

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Little-endian 32-bit words at a byte offset; out-of-range access reads 0 and writes nothing.
    uint32_t Word(size_t offset) const {
        uint32_t v = 0;
        if (offset + 4 <= size_) std::memcpy(&v, bytes_.get() + offset, 4);
        return v;
    }
    void SetWord(size_t offset, uint32_t v) {
        if (offset + 4 <= size_) std::memcpy(bytes_.get() + offset, &v, 4);
    }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};

}  // namespace platform
