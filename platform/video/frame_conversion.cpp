#include "platform/video/frame_conversion.h"

#include <cstring>

#include "platform/video/surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// v * 255 / 31 and v * 255 / 63 rounded down, as multiplies and shifts the vector code shares.
uint32_t Widen5(uint32_t v) { return (v * 1053) >> 7; }
uint32_t Widen6(uint32_t v) { return (v * 259 + 3) >> 6; }

uint32_t FromRgb565(uint16_t v) { return kOpaque | Widen5(v >> 11) << 16 | Widen6((v >> 5) & 63) << 8 | Widen5(v & 31); }
uint32_t FromRgb555(uint16_t v) {
    return kOpaque | Widen5((v >> 10) & 31) << 16 | Widen5((v >> 5) & 31) << 8 | Widen5(v & 31);
}
uint32_t FromArgb4444(uint16_t v) {
    return kOpaque | ((v >> 8) & 15) * 17u << 16 | ((v >> 4) & 15) * 17u << 8 | (v & 15) * 17u;
}

template <uint32_t (*Convert)(uint16_t)>
void ConvertRow(const uint8_t* from, uint32_t* to, int32_t count) {
    for (int32_t x = 0; x < count; ++x) {
        uint16_t v;
        std::memcpy(&v, from + size_t(x) * 2, 2);
        to[x] = Convert(v);
    }
}

}  // namespace

void Rgb565ToXrgb8888(const uint16_t* from, uint32_t* to, int32_t count) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i mask5 = _mm_set1_epi16(31), mask6 = _mm_set1_epi16(63);
    const __m128i times5 = _mm_set1_epi16(1053), times6 = _mm_set1_epi16(259), round6 = _mm_set1_epi16(3);
    const __m128i alpha = _mm_set1_epi16(int16_t(0xFF00));
    for (; x + 8 <= count; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(p, 11), times5), 7);
        const __m128i g = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(p, 5), mask6), times6), round6), 6);
        const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, mask5), times5), 7);
        const __m128i low = _mm_or_si128(_mm_slli_epi16(g, 8), b);  // green, blue
        const __m128i high = _mm_or_si128(alpha, r);                // alpha, red
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_unpacklo_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4), _mm_unpackhi_epi16(low, high));
    }
#endif
    for (; x < count; ++x) to[x] = FromRgb565(from[x]);
}

void ConvertToXrgb8888(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, PixelFormat format,
                       const Palette* palette, uint8_t* out, int32_t outPitch) {
    uint32_t lookup[256];
    if (format == PixelFormat::Pal8) {
        for (uint32_t i = 0; i < 256; ++i) {
            const PaletteEntry e = palette ? palette->Entry(int(i) % palette->Size())
                                           : PaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
            lookup[i] = kOpaque | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = pixels + size_t(y) * size_t(pitch);
        auto* to = reinterpret_cast<uint32_t*>(out + size_t(y) * size_t(outPitch));
        switch (format) {
            case PixelFormat::Rgb565:
                // Surface rows start on even addresses: the pitch is whole pixels.
                Rgb565ToXrgb8888(reinterpret_cast<const uint16_t*>(from), to, width);
                break;
            case PixelFormat::Rgb555: ConvertRow<FromRgb555>(from, to, width); break;
            case PixelFormat::Argb4444: ConvertRow<FromArgb4444>(from, to, width); break;
            case PixelFormat::Pal8:
                for (int32_t x = 0; x < width; ++x) to[x] = lookup[from[x]];
                break;
        }
    }
}

}  // namespace platform
