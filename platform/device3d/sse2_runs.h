#pragma once
// The pixel runs four pixels at a time in SSE2 registers.
#include <emmintrin.h>

#include <cstring>

#include "platform/device3d/pixel_math.h"
#include "platform/device3d/pixel_run.h"

namespace platform::device3d::raster {

// The same pixel work four pixels at a time in SSE2 registers, bit for bit the result of
// DrawRun. Colours travel as 16-bit words B, G, R, A, two pixels to a register; depth as
// 16-bit words offset by 0x8000 so that signed compares order them.
namespace vec {

inline __m128i Words(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
inline __m128i Dwords(int32_t v) { return _mm_set1_epi32(v); }
// start, start + step, ... for four pixels, wrapping as the scalar steps do.
inline __m128i Ramp(int32_t start, int32_t step) {
    __m128i s = Dwords(step);
    __m128i s2 = _mm_add_epi32(s, s);
    return _mm_add_epi32(Dwords(start), _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_setzero_si128(), s),
                                                           _mm_unpacklo_epi32(s2, _mm_add_epi32(s2, s))));
}

// round(a * b / 255) on words of 0..255.
inline __m128i Mul255(__m128i a, __m128i b) {
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(a, b), Words(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// x / 255 rounded, for x already holding the + 128.
inline __m128i Round255(__m128i x) { return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8); }
// round((a * fa + b * fb) / 255) on words, for fa + fb <= 255 (no saturation needed).
inline __m128i Blend255(__m128i a, __m128i fa, __m128i b, __m128i fb) {
    return Round255(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, fa), _mm_mullo_epi16(b, fb)), Words(128)));
}
// Channel() of two pixels' 16.16 values already offset by 0x8000.
inline __m128i Channels(__m128i c0, __m128i c1) {
    __m128i w = _mm_packs_epi32(_mm_srai_epi32(c0, 16), _mm_srai_epi32(c1, 16));
    return _mm_min_epi16(_mm_max_epi16(w, _mm_setzero_si128()), Words(255));
}
inline __m128i AlphaWords(__m128i c) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF); }
inline __m128i Select(__m128i m, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }

inline __m128i Compare(uint32_t func, __m128i a, __m128i b) {  // signed words or dwords of 0..255
    switch (func) {
    case kCmpNever: return _mm_setzero_si128();
    case kCmpLess: return _mm_cmpgt_epi16(b, a);
    case kCmpEqual: return _mm_cmpeq_epi16(a, b);
    case kCmpLessEqual: return _mm_xor_si128(_mm_cmpgt_epi16(a, b), Words(-1));
    case kCmpGreater: return _mm_cmpgt_epi16(a, b);
    case kCmpNotEqual: return _mm_xor_si128(_mm_cmpeq_epi16(a, b), Words(-1));
    case kCmpGreaterEqual: return _mm_xor_si128(_mm_cmpgt_epi16(b, a), Words(-1));
    default: return Words(-1);
    }
}

// Wrap or clamp of texel indices to 0..size-1 (size a power of two).
inline __m128i Address(__m128i i, int32_t mask, bool wrap) {
    if (wrap) return _mm_and_si128(i, Dwords(mask));
    __m128i lo = _mm_cmpgt_epi32(_mm_setzero_si128(), i), hi = _mm_cmpgt_epi32(i, Dwords(mask));
    return Select(hi, Dwords(mask), _mm_andnot_si128(lo, i));
}
inline __m128i PointIndex(const Level& l, bool wrap, __m128i u, __m128i v) {
    __m128i ix = Address(_mm_srai_epi32(u, 16), l.wm, wrap), iy = Address(_mm_srai_epi32(v, 16), l.hm, wrap);
    return _mm_add_epi32(_mm_sll_epi32(iy, _mm_cvtsi32_si128(l.shift)), ix);
}
inline void Point(const Level& l, bool wrap, __m128i u, __m128i v, __m128i& t01, __m128i& t23) {
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), PointIndex(l, wrap, u, v));
    __m128i a = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(l.texels[at[0]])),
                                   _mm_cvtsi32_si128(static_cast<int32_t>(l.texels[at[1]])));
    __m128i b = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(l.texels[at[2]])),
                                   _mm_cvtsi32_si128(static_cast<int32_t>(l.texels[at[3]])));
    t01 = _mm_unpacklo_epi8(a, _mm_setzero_si128());
    t23 = _mm_unpacklo_epi8(b, _mm_setzero_si128());
}
// Texel coordinates and weight fractions (0..255) of one axis. Past a clamped edge both texels are the edge
// texel: the first is taken with full weight.
inline void Axis(__m128i c, int32_t size, int32_t mask, bool wrap, __m128i& i0, __m128i& fraction) {
    __m128i x = _mm_sub_epi32(c, Dwords(0x8000));
    __m128i i = _mm_srai_epi32(x, 16), f = _mm_and_si128(_mm_srli_epi32(x, 8), Dwords(0xFF));
    if (wrap) {
        i0 = _mm_and_si128(i, Dwords(mask));
    } else {
        __m128i lo = _mm_cmpgt_epi32(_mm_setzero_si128(), i), hi = _mm_cmpgt_epi32(i, Dwords(size - 2));
        i0 = Select(hi, Dwords(mask), _mm_andnot_si128(lo, i));
        f = _mm_andnot_si128(_mm_or_si128(lo, hi), f);
    }
    fraction = f;
}
// Words w0 w0 w0 w0 w1 w1 w1 w1 and w2 ... w3 of four dword weights.
inline void SpreadWeights(__m128i w, __m128i& w01, __m128i& w23) {
    __m128i x = _mm_packs_epi32(w, w);
    x = _mm_unpacklo_epi16(x, x);
    w01 = _mm_unpacklo_epi32(x, x);
    w23 = _mm_unpackhi_epi32(x, x);
}
// round-down (a * (256 - f) + b * f) / 256 on words of 0..255; the sum stays below 65536.
inline __m128i Mix(__m128i a, __m128i b, __m128i wa, __m128i wb) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), 8);
}
// Two pixels' texels mixed: rows first, then the two rows.
inline __m128i BilinearPair(const uint32_t* p0, const uint32_t* p1, size_t stride, __m128i wx0, __m128i wx1,
                            __m128i wy0, __m128i wy1) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0)), zero);
    __m128i b0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1)), zero);
    __m128i a1 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + stride)), zero);
    __m128i b1 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1 + stride)), zero);
    __m128i top = Mix(_mm_unpacklo_epi64(a0, b0), _mm_unpackhi_epi64(a0, b0), wx0, wx1);
    __m128i bottom = Mix(_mm_unpacklo_epi64(a1, b1), _mm_unpackhi_epi64(a1, b1), wx0, wx1);
    return Mix(top, bottom, wy0, wy1);
}
inline void Bilinear(const Level& l, bool wrap, __m128i u, __m128i v, __m128i& t01, __m128i& t23) {
    __m128i x0, y0, fx, fy;
    Axis(u, l.w, l.wm, wrap, x0, fx);
    Axis(v, l.h, l.hm, wrap, y0, fy);
    alignas(16) int32_t at[4];
    // Row y0 of the padded texels starts at y0 * (w + 1).
    _mm_store_si128(reinterpret_cast<__m128i*>(at),
                    _mm_add_epi32(_mm_add_epi32(_mm_sll_epi32(y0, _mm_cvtsi32_si128(l.shift)), y0), x0));
    __m128i fx01, fx23, fy01, fy23;
    SpreadWeights(fx, fx01, fx23);
    SpreadWeights(fy, fy01, fy23);
    const __m128i full = Words(256);
    const size_t stride = static_cast<size_t>(l.w) + 1;
    const uint32_t* p = l.padded;
    t01 = BilinearPair(p + at[0], p + at[1], stride, _mm_sub_epi16(full, fx01), fx01, _mm_sub_epi16(full, fy01), fy01);
    t23 = BilinearPair(p + at[2], p + at[3], stride, _mm_sub_epi16(full, fx23), fx23, _mm_sub_epi16(full, fy23), fy23);
}
// Marks of keyed texels as dword masks.
inline __m128i KeyMask(const Level& l, bool wrap, __m128i u, __m128i v) {
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), PointIndex(l, wrap, u, v));
    __m128i k = _mm_setr_epi32(l.keyed[at[0]], l.keyed[at[1]], l.keyed[at[2]], l.keyed[at[3]]);
    return _mm_cmpeq_epi32(k, _mm_setzero_si128());
}

// The first k (1..4) of four 16-bit values; nothing past them is read or written.
inline __m128i LoadWords(const uint16_t* p, int k) {
    if (k == 4) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    int32_t low = p[0];
    if (k >= 2) std::memcpy(&low, p, sizeof low);
    __m128i v = _mm_cvtsi32_si128(low);
    return k == 3 ? _mm_insert_epi16(v, p[2], 2) : v;
}
inline void StoreWords(uint16_t* p, __m128i v, int k) {
    if (k == 4) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
        return;
    }
    int32_t low = _mm_cvtsi128_si32(v);
    if (k >= 2) {
        std::memcpy(p, &low, sizeof low);
    } else {
        p[0] = static_cast<uint16_t>(low);
    }
    if (k == 3) p[2] = static_cast<uint16_t>(_mm_extract_epi16(v, 2));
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

// Four 16-bit target pixels as words B, G, R, 0 of 0..255, two pixels to a register.
inline void UnpackTarget(__m128i px, bool is565, __m128i& d01, __m128i& d23) {
    __m128i w = _mm_unpacklo_epi16(px, px);
    __m128i p01 = _mm_unpacklo_epi32(w, w), p23 = _mm_unpackhi_epi32(w, w);
    // Each field moved to the top of its word, then widened to 8 bits by its bit pattern repeated.
    const __m128i up = is565 ? _mm_setr_epi16(1 << 11, 1 << 5, 1, 0, 1 << 11, 1 << 5, 1, 0)
                             : _mm_setr_epi16(1 << 11, 1 << 6, 2, 0, 1 << 11, 1 << 6, 2, 0);
    const __m128i keep = is565 ? _mm_setr_epi16(-2048, -1024, -2048, 0, -2048, -1024, -2048, 0) : Words(-2048);
    const __m128i widen = is565 ? _mm_setr_epi16(264, 260, 264, 0, 264, 260, 264, 0) : _mm_setr_epi16(264, 264, 264, 0, 264, 264, 264, 0);
    d01 = _mm_mulhi_epu16(_mm_and_si128(_mm_mullo_epi16(p01, up), keep), widen);
    d23 = _mm_mulhi_epu16(_mm_and_si128(_mm_mullo_epi16(p23, up), keep), widen);
}
// Four pixels of words B, G, R, A (0..255) to the target format, in the low four words.
inline __m128i PackTarget(__m128i c01, __m128i c23, bool is565) {
    __m128i p = _mm_packus_epi16(c01, c23);
    __m128i o;
    if (is565) {
        o = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 8), Dwords(0xF800)),
                                      _mm_and_si128(_mm_srli_epi32(p, 5), Dwords(0x07E0))),
                         _mm_and_si128(_mm_srli_epi32(p, 3), Dwords(0x001F)));
    } else {
        o = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 9), Dwords(0x7C00)),
                                      _mm_and_si128(_mm_srli_epi32(p, 6), Dwords(0x03E0))),
                         _mm_and_si128(_mm_srli_epi32(p, 3), Dwords(0x001F)));
    }
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(o, 16), 16), _mm_setzero_si128());
}

}  // namespace vec

template <Tex T, ZMode Z, uint32_t F>
[[gnu::always_inline]] inline void DrawRunVector(const Pixel& p, const Run& r, int n, uint16_t* dst, uint8_t* zrow,
                                                 int x, int y) {
    static_assert(T != Tex::General && Z != ZMode::Z32);
    constexpr bool kFog = (F & kRunFog) != 0, kSpecular = (F & kRunSpecular) != 0;
    constexpr bool kDither = (F & kRunDither) != 0, kExtra = (F & kRunExtra) != 0;
    constexpr bool kZ = Z == ZMode::Z16;
    const __m128i zero = _mm_setzero_si128();
    const bool is565 = p.is565;
    // Colours offset by half a step so that the shift rounds as Channel() does.
    __m128i col = _mm_add_epi32(_mm_setr_epi32(r.c[2], r.c[1], r.c[0], r.c[3]), vec::Dwords(0x8000));
    __m128i dcol = _mm_setr_epi32(r.dc[2], r.dc[1], r.dc[0], r.dc[3]);
    __m128i spec = _mm_add_epi32(_mm_setr_epi32(r.c[6], r.c[5], r.c[4], r.c[7]), vec::Dwords(0x8000));
    __m128i dspec = _mm_setr_epi32(r.dc[6], r.dc[5], r.dc[4], r.dc[7]);
    const __m128i dcol2 = _mm_add_epi32(dcol, dcol), dspec2 = _mm_add_epi32(dspec, dspec);
    __m128i u = vec::Ramp(r.u, r.du), v = vec::Ramp(r.v, r.dv);
    const __m128i du4 = vec::Dwords(static_cast<int32_t>(static_cast<uint32_t>(r.du) * 4u));
    const __m128i dv4 = vec::Dwords(static_cast<int32_t>(static_cast<uint32_t>(r.dv) * 4u));
    float z = r.z;
    const float dz = r.dz;
    const __m128i zsign = vec::Words(static_cast<int16_t>(0x8000));
    const __m128i zbias = vec::Words(static_cast<int>(p.zBias));
    const __m128i rgbMask = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alphaFull = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i fogColor = _mm_setr_epi16(static_cast<int16_t>(p.fogB), static_cast<int16_t>(p.fogG),
                                            static_cast<int16_t>(p.fogR), 0, static_cast<int16_t>(p.fogB),
                                            static_cast<int16_t>(p.fogG), static_cast<int16_t>(p.fogR), 0);
    const __m128i alphaRef = vec::Dwords(static_cast<int32_t>(p.st->alphaRef));
    const bool alphaTest = kExtra && p.alphaTest, blend = kExtra && p.blend, colorKey = kExtra && p.colorKey;
    const uint16_t(*dither)[8] = kDither ? vec::kDitherTable.w[is565 ? 1 : 0][y & 3] : nullptr;

    const bool lessEqual = p.zFunc == kCmpLessEqual;
    // What does not change along the run is worked out once.
    const bool flatColor = r.flatColor, flatSpecular = r.flatSpecular, flatDepth = kZ && dz == 0.0f;
    __m128i color01 = flatColor ? vec::Channels(col, col) : zero;
    const bool white = flatColor && _mm_movemask_epi8(_mm_cmpeq_epi16(color01, vec::Words(255))) == 0xFFFF;
    if (flatColor && kExtra && p.texAlpha) color01 = _mm_or_si128(color01, alphaFull);
    const __m128i spec01 = (kSpecular || kFog) && flatSpecular ? vec::Channels(spec, spec) : zero;
    const __m128i specRgb01 = _mm_and_si128(spec01, rgbMask);
    const __m128i fog01 = _mm_or_si128(_mm_and_si128(vec::AlphaWords(spec01), rgbMask), alphaFull);
    // fog colour * (255 - f) + 128 of the rounding, the part of the fog blend that stays.
    const __m128i fogRest01 = _mm_add_epi16(_mm_mullo_epi16(fogColor, _mm_sub_epi16(vec::Words(255), fog01)), vec::Words(128));
    __m128i zqFlat = zero;
    if (flatDepth) {
        float zc = z < 0.0f ? 0.0f : (z > 1.0f ? 1.0f : z);
        __m128i zi = vec::Dwords(static_cast<int32_t>(zc * 65535.0f));
        zqFlat = _mm_subs_epi16(_mm_packs_epi32(_mm_sub_epi32(zi, vec::Dwords(32768)), zero), zbias);
    }

    for (int i = 0; i < n; i += 4) {
        const int k = std::min(4, n - i);
        uint16_t* c16 = dst + x + i;
        uint16_t* z16 = kZ ? reinterpret_cast<uint16_t*>(zrow) + x + i : nullptr;
        static const int32_t kValid[5][4] = {{0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}, {-1, -1, -1, -1}};
        __m128i live = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kValid[k]));
        __m128i zq = zero, zold = zero;
        if constexpr (kZ) {
            if (flatDepth) {
                zq = zqFlat;
            } else {
                // Depth steps in float one pixel after another, as the scalar loop does.
                float z0 = z, z1 = z0 + dz, z2 = z1 + dz, z3 = z2 + dz;
                z = z3 + dz;
                __m128 zf = _mm_min_ps(_mm_max_ps(_mm_setr_ps(z0, z1, z2, z3), _mm_setzero_ps()), _mm_set1_ps(1.0f));
                __m128i zi = _mm_cvttps_epi32(_mm_mul_ps(zf, _mm_set1_ps(65535.0f)));
                zq = _mm_subs_epi16(_mm_packs_epi32(_mm_sub_epi32(zi, vec::Dwords(32768)), zero), zbias);
            }
            zold = _mm_xor_si128(vec::LoadWords(z16, k), zsign);
            __m128i pass = lessEqual ? _mm_xor_si128(_mm_cmpgt_epi16(zq, zold), vec::Words(-1)) : vec::Compare(p.zFunc, zq, zold);
            live = _mm_and_si128(live, _mm_unpacklo_epi16(pass, pass));
        }
        if (_mm_movemask_epi8(live) != 0) {
            if (colorKey) live = _mm_and_si128(live, vec::KeyMask(r.l0, p.wrap, u, v));
            __m128i a01, a23;
            if (flatColor) {
                a01 = a23 = color01;
            } else {
                __m128i c1 = _mm_add_epi32(col, dcol);
                a01 = vec::Channels(col, c1);
                a23 = vec::Channels(_mm_add_epi32(col, dcol2), _mm_add_epi32(c1, dcol2));
                if (kExtra && p.texAlpha) {  // the texel's own alpha, not modulated
                    a01 = _mm_or_si128(a01, alphaFull);
                    a23 = _mm_or_si128(a23, alphaFull);
                }
            }
            if constexpr (T != Tex::None) {
                __m128i t01, t23;
                if constexpr (T == Tex::Point) {
                    vec::Point(r.l0, p.wrap, u, v, t01, t23);
                } else {
                    vec::Bilinear(r.l0, p.wrap, u, v, t01, t23);
                }
                if (white) {  // t * 255 / 255 is t
                    a01 = t01;
                    a23 = t23;
                } else {
                    a01 = vec::Mul255(t01, a01);
                    a23 = vec::Mul255(t23, a23);
                }
            }
            if constexpr (kSpecular || kFog) {
                if (flatSpecular) {
                    if constexpr (kSpecular) {
                        a01 = _mm_min_epi16(_mm_add_epi16(a01, specRgb01), vec::Words(255));
                        a23 = _mm_min_epi16(_mm_add_epi16(a23, specRgb01), vec::Words(255));
                    }
                    if constexpr (kFog) {
                        a01 = vec::Round255(_mm_add_epi16(_mm_mullo_epi16(a01, fog01), fogRest01));
                        a23 = vec::Round255(_mm_add_epi16(_mm_mullo_epi16(a23, fog01), fogRest01));
                    }
                } else {
                    __m128i s1 = _mm_add_epi32(spec, dspec);
                    __m128i s01 = vec::Channels(spec, s1);
                    __m128i s23 = vec::Channels(_mm_add_epi32(spec, dspec2), _mm_add_epi32(s1, dspec2));
                    if constexpr (kSpecular) {
                        a01 = _mm_min_epi16(_mm_add_epi16(a01, _mm_and_si128(s01, rgbMask)), vec::Words(255));
                        a23 = _mm_min_epi16(_mm_add_epi16(a23, _mm_and_si128(s23, rgbMask)), vec::Words(255));
                    }
                    if constexpr (kFog) {
                        __m128i f01 = _mm_or_si128(_mm_and_si128(vec::AlphaWords(s01), rgbMask), alphaFull);
                        __m128i f23 = _mm_or_si128(_mm_and_si128(vec::AlphaWords(s23), rgbMask), alphaFull);
                        a01 = vec::Blend255(a01, f01, fogColor, _mm_sub_epi16(vec::Words(255), f01));
                        a23 = vec::Blend255(a23, f23, fogColor, _mm_sub_epi16(vec::Words(255), f23));
                    }
                }
            }
            if (alphaTest) {
                __m128i alpha = _mm_srli_epi32(_mm_packus_epi16(a01, a23), 24);
                // Dword compares of 0..255 give the same answers as the word compares.
                __m128i ok;
                switch (p.st->alphaFunc) {
                case kCmpNever: ok = zero; break;
                case kCmpLess: ok = _mm_cmpgt_epi32(alphaRef, alpha); break;
                case kCmpEqual: ok = _mm_cmpeq_epi32(alpha, alphaRef); break;
                case kCmpLessEqual: ok = _mm_xor_si128(_mm_cmpgt_epi32(alpha, alphaRef), vec::Dwords(-1)); break;
                case kCmpGreater: ok = _mm_cmpgt_epi32(alpha, alphaRef); break;
                case kCmpNotEqual: ok = _mm_xor_si128(_mm_cmpeq_epi32(alpha, alphaRef), vec::Dwords(-1)); break;
                case kCmpGreaterEqual: ok = _mm_xor_si128(_mm_cmpgt_epi32(alphaRef, alpha), vec::Dwords(-1)); break;
                default: ok = vec::Dwords(-1); break;
                }
                live = _mm_and_si128(live, ok);
            }
            __m128i m = _mm_packs_epi32(live, zero);
            const bool all = (_mm_movemask_epi8(m) & 0xFF) == 0xFF;
            // The target is read only where its pixels show through: blending or lanes left out.
            __m128i old = blend || !all ? vec::LoadWords(c16, k) : zero;
            if (blend) {
                __m128i d01, d23;
                vec::UnpackTarget(old, is565, d01, d23);
                // Alpha keeps its own value through the blend (factor 255 against 0).
                __m128i sf01 = _mm_or_si128(_mm_and_si128(vec::AlphaWords(a01), rgbMask), alphaFull);
                __m128i sf23 = _mm_or_si128(_mm_and_si128(vec::AlphaWords(a23), rgbMask), alphaFull);
                a01 = vec::Blend255(a01, sf01, d01, _mm_sub_epi16(vec::Words(255), sf01));
                a23 = vec::Blend255(a23, sf23, d23, _mm_sub_epi16(vec::Words(255), sf23));
            }
            if constexpr (kDither) {
                int px = (x + i) & 3;
                a01 = _mm_min_epi16(_mm_add_epi16(a01, _mm_load_si128(reinterpret_cast<const __m128i*>(dither[px]))), vec::Words(255));
                a23 = _mm_min_epi16(_mm_add_epi16(a23, _mm_load_si128(reinterpret_cast<const __m128i*>(dither[(px + 2) & 3]))), vec::Words(255));
            }
            __m128i out = vec::PackTarget(a01, a23, is565);
            vec::StoreWords(c16, all ? out : vec::Select(m, out, old), k);
            if constexpr (kZ) {
                if (p.zWrite) vec::StoreWords(z16, _mm_xor_si128(all ? zq : vec::Select(m, zq, zold), zsign), k);
            }
        }
        col = _mm_add_epi32(col, _mm_add_epi32(dcol2, dcol2));
        spec = _mm_add_epi32(spec, _mm_add_epi32(dspec2, dspec2));
        u = _mm_add_epi32(u, du4);
        v = _mm_add_epi32(v, dv4);
    }
}

}  // namespace platform::device3d::raster
