#pragma once
// Byte arithmetic of the pixel runs: products and blends of 0..255 values, comparisons, the
// ordered dither, target pixel packing and the 16.16 fixed point the runs step in.
#include <algorithm>
#include <cstdint>

#include "platform/device3d/types.h"

namespace platform::device3d::raster {

// round(a * b / 255) for bytes.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
    uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}
// round((a * fa + b * fb) / 255), saturated.
inline uint32_t Blend255(uint32_t a, uint32_t fa, uint32_t b, uint32_t fb) {
    uint32_t x = a * fa + b * fb + 128;
    x = (x + (x >> 8)) >> 8;
    return x > 255 ? 255 : x;
}

inline bool Compare(uint32_t func, uint32_t value, uint32_t reference) {
    switch (func) {
        case kCmpNever: return false;
        case kCmpLess: return value < reference;
        case kCmpEqual: return value == reference;
        case kCmpLessEqual: return value <= reference;
        case kCmpGreater: return value > reference;
        case kCmpNotEqual: return value != reference;
        case kCmpGreaterEqual: return value >= reference;
        default: return true;
    }
}

constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

template <bool k565>
inline uint16_t Pack(uint32_t r, uint32_t g, uint32_t b, bool dither, int x, int y) {
    if (dither) {
        uint32_t d = kBayer[y & 3][x & 3];
        r = std::min<uint32_t>(255, r + (d >> 1));
        b = std::min<uint32_t>(255, b + (d >> 1));
        g = std::min<uint32_t>(255, g + (k565 ? d >> 2 : d >> 1));
    }
    if constexpr (k565) return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

template <bool k565>
inline void Unpack(uint16_t p, uint32_t& r, uint32_t& g, uint32_t& b) {
    if constexpr (k565) {
        uint32_t r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
        r = (r5 << 3) | (r5 >> 2);
        g = (g6 << 2) | (g6 >> 4);
        b = (b5 << 3) | (b5 >> 2);
    } else {
        uint32_t r5 = (p >> 10) & 31, g5 = (p >> 5) & 31, b5 = p & 31;
        r = (r5 << 3) | (r5 >> 2);
        g = (g5 << 3) | (g5 >> 2);
        b = (b5 << 3) | (b5 >> 2);
    }
}

// A depth (clamped to 0..1) as a value of the buffer, less the bias and not below 0. A 16-bit
// buffer scales in float; deeper ones in double, for their range.
template <bool kDeep>
inline uint32_t DepthValue(float z, double scale, uint32_t bias) {
    float zc = z < 0.0f ? 0.0f : (z > 1.0f ? 1.0f : z);
    uint32_t zq;
    if constexpr (kDeep) {
        zq = static_cast<uint32_t>(static_cast<double>(zc) * scale);
    } else {
        zq = static_cast<uint32_t>(zc * 65535.0f);
    }
    return zq > bias ? zq - bias : 0;
}

inline uint32_t Channel(int32_t fixed) {
    int32_t v = (fixed + 0x8000) >> 16;
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline int32_t ToFixed(double v) {
    if (v > 32767.0) v = 32767.0;
    if (v < -32768.0) v = -32768.0;
    double f = v * 65536.0;
    int32_t t = static_cast<int32_t>(f);
    return t - (f < t);  // floor without a library call
}

// A 16.16 value `n` steps on, kept in the range of ToFixed.
inline int32_t StepFixed(int32_t value, int32_t step, int n) {
    const int64_t v = int64_t{value} + int64_t{step} * n;
    return static_cast<int32_t>(std::clamp<int64_t>(v, -32768 * int64_t{65536}, 32767 * int64_t{65536}));
}

// Ordered-dither offsets of two neighbouring pixels as words B, G, R, A: [565][y & 3][x & 3].
struct DitherTable {
    alignas(16) uint16_t w[2][4][4][8];
    DitherTable() {
        for (int f = 0; f < 2; ++f) {
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    for (int k = 0; k < 2; ++k) {
                        uint16_t d = kBayer[y][(x + k) & 3];
                        uint16_t* o = w[f][y][x] + 4 * k;
                        o[0] = o[2] = d >> 1;
                        o[1] = f ? d >> 2 : d >> 1;
                        o[3] = 0;
                    }
                }
            }
        }
    }
};
inline const DitherTable kDitherTable;

}  // namespace platform::device3d::raster
