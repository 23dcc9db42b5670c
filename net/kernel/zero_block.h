#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// The kernels' tables and buffers: owned, zero-filled blocks of bytes.
using ZeroBlock = std::unique_ptr<uint8_t[]>;

// A zero-filled block of `size` bytes; none for a size below 1.
inline ZeroBlock ZeroAlloc(long size) { return size < 1 ? nullptr : ZeroBlock(new uint8_t[size_t(size)]()); }
// Releases a block: 0 when there was none, else 1.
inline int ZeroFree(ZeroBlock& block) {
    if (!block) return 0;
    block.reset();
    return 1;
}
