#pragma once
// What a benchmark's frame drew, printed beside its figures so that a rate of a frame that drew
// nothing, or drew something else, shows: the pixels whose depth the frame wrote (it starts
// from a cleared depth buffer) and a hash of its colours.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

struct FrameCheck {
    uint32_t drawn = 0;  // pixels whose depth is no longer the cleared value
    uint32_t hash = 0;   // FNV-1a of the colour buffer's bytes
};

// `depth` holds `count` values of `T`, cleared to `cleared` before the frame.
template <typename T>
FrameCheck CheckFrame(const uint16_t* color, const T* depth, size_t count, T cleared) {
    FrameCheck c;
    for (size_t i = 0; i < count; ++i) c.drawn += depth[i] != cleared;
    c.hash = 2166136261u;
    const auto* bytes = reinterpret_cast<const uint8_t*>(color);
    for (size_t i = 0; i < count * sizeof(uint16_t); ++i) c.hash = (c.hash ^ bytes[i]) * 16777619u;
    return c;
}

// "N px, frame HHHHHHHH", as the figures print it.
inline std::string Describe(const FrameCheck& c) {
    char text[48];
    std::snprintf(text, sizeof text, "%u px, frame %08x", c.drawn, c.hash);
    return text;
}

}  // namespace bench
