#pragma once
// One mip level as the pixel runs sample it: wrapped or clamped texel addresses, point and
// bilinear samples and the colour-key marks.
#include <cstdint>

#include "platform/device3d/texture.h"

namespace platform::device3d::raster {

struct Level {
    const uint32_t* texels = nullptr;
    const uint8_t* keyed = nullptr;
    const uint32_t* padded = nullptr;  // rows of width + 1 texels
    int32_t w = 1, h = 1, wm = 0, hm = 0, shift = 0;
};

inline int32_t WrapCoord(int32_t i, int32_t size, int32_t mask) {
    if (mask >= 0) return i & mask;
    i %= size;
    return i < 0 ? i + size : i;
}
inline int32_t ClampCoord(int32_t i, int32_t size) { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

// Where texel (ix, iy) is, wrapped or clamped into the level.
inline int32_t TexelAt(const Level& l, int32_t ix, int32_t iy, bool wrap) {
    if (wrap) {
        ix = WrapCoord(ix, l.w, l.wm);
        iy = WrapCoord(iy, l.h, l.hm);
    } else {
        ix = ClampCoord(ix, l.w);
        iy = ClampCoord(iy, l.h);
    }
    return iy * l.w + ix;
}
inline uint32_t Fetch(const Level& l, int32_t ix, int32_t iy, bool wrap) { return l.texels[TexelAt(l, ix, iy, wrap)]; }

// Texels spread into four 16-bit lanes (B, R, G, A) so one multiply weighs all channels.
constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
inline uint64_t Spread(uint32_t t) {
    uint64_t x = t;
    return (x | (x << 24)) & kLanes;
}
inline uint32_t Gather(uint64_t s) { return static_cast<uint32_t>((s & 0xFF00FFu) | ((s >> 24) & 0xFF00FF00u)); }
inline uint64_t Lerp(uint64_t a, uint64_t b, uint32_t f) {  // f in 0..256
    return ((a * (256 - f) + b * f) >> 8) & kLanes;
}

// u, v: 16.16 texel coordinates; the sample point of texel i is its centre i + 0.5.
[[gnu::always_inline]] inline uint32_t Bilinear(const Level& l, int32_t u, int32_t v, bool wrap) {
    int32_t x = u - 0x8000, y = v - 0x8000;
    int32_t ix = x >> 16, iy = y >> 16;
    uint32_t fx = (static_cast<uint32_t>(x) >> 8) & 0xFF, fy = (static_cast<uint32_t>(y) >> 8) & 0xFF;
    int32_t x0, x1, y0, y1;
    if (wrap) {
        x0 = WrapCoord(ix, l.w, l.wm);
        x1 = WrapCoord(ix + 1, l.w, l.wm);
        y0 = WrapCoord(iy, l.h, l.hm);
        y1 = WrapCoord(iy + 1, l.h, l.hm);
    } else {
        x0 = ClampCoord(ix, l.w);
        x1 = ClampCoord(ix + 1, l.w);
        y0 = ClampCoord(iy, l.h);
        y1 = ClampCoord(iy + 1, l.h);
    }
    const uint32_t* r0 = l.texels + y0 * l.w;
    const uint32_t* r1 = l.texels + y1 * l.w;
    uint64_t top = Lerp(Spread(r0[x0]), Spread(r0[x1]), fx);
    uint64_t bottom = Lerp(Spread(r1[x0]), Spread(r1[x1]), fx);
    return Gather(Lerp(top, bottom, fy));
}
inline uint32_t Point(const Level& l, int32_t u, int32_t v, bool wrap) { return Fetch(l, u >> 16, v >> 16, wrap); }
// The colour key looks at the texel the sample point lies in, whatever the filter.
inline bool Keyed(const Level& l, int32_t u, int32_t v, bool wrap) {
    return l.keyed[TexelAt(l, u >> 16, v >> 16, wrap)] != 0;
}

inline Level MakeLevel(const TexelLevel& t) {
    return Level{t.texels.data(), t.keyed.empty() ? nullptr : t.keyed.data(),
                 t.padded.data(), t.width,
                 t.height,        t.widthMask,
                 t.heightMask,    t.widthShift};
}

}  // namespace platform::device3d::raster
