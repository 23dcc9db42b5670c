#include "platform/device3d/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::device3d {
namespace {

// Vertices are snapped to 1/16 pixel; coordinates beyond the guard band are clipped first so
// that the fixed-point edge maths cannot overflow.
constexpr int kSubpixel = 16;
constexpr float kGuard = 16384.0f;
// Perspective division happens at the ends of runs of this many pixels.
constexpr int kRun = 16;

using A = RasterVertex;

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

inline int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
inline int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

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

inline uint32_t Fetch(const Level& l, int32_t ix, int32_t iy, bool wrap) {
    if (wrap) {
        ix = WrapCoord(ix, l.w, l.wm);
        iy = WrapCoord(iy, l.h, l.hm);
    } else {
        ix = ClampCoord(ix, l.w);
        iy = ClampCoord(iy, l.h);
    }
    return l.texels[iy * l.w + ix];
}

// Texels spread into four 16-bit lanes (B, R, G, A) so one multiply weighs all channels.
constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
inline uint64_t Spread(uint32_t t) {
    uint64_t x = t;
    return (x | (x << 24)) & kLanes;
}
inline uint32_t Gather(uint64_t s) {
    return static_cast<uint32_t>((s & 0xFF00FFu) | ((s >> 24) & 0xFF00FF00u));
}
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
    int32_t ix = u >> 16, iy = v >> 16;
    if (wrap) {
        ix = WrapCoord(ix, l.w, l.wm);
        iy = WrapCoord(iy, l.h, l.hm);
    } else {
        ix = ClampCoord(ix, l.w);
        iy = ClampCoord(iy, l.h);
    }
    return l.keyed[iy * l.w + ix] != 0;
}

enum class Tex { None, Point, Bilinear, General };
enum class ZMode { None, Z16, Z32 };

// What stays fixed over one job.
struct Pixel {
    const RasterState* st;
    bool is565;
    uint32_t features;  // kRun... bits
    bool fog, specular, blend, alphaTest, colorKey, dither, texAlpha, zWrite, wrap;
    bool vectorBlend;  // the blend factors are alpha and 255 - alpha
    uint32_t zFunc, zBias;
    double zScale;
    uint32_t fogR, fogG, fogB;
};

// Per-run stepping, 16.16 fixed point for colours and texture coordinates.
struct Run {
    float z, dz;
    int32_t c[8], dc[8];  // r, g, b, a, specular r, g, b, fog
    int32_t u, v, du, dv;
    // General sampling: second level and the mix between them.
    int32_t u1, v1, du1, dv1;
    Level l0, l1;
    bool bilinear0 = false;
    uint32_t mix = 0;  // 0..256 weight of l1
    // Values that do not change along the run (their steps are 0), worked out once.
    bool flatColor = false, flatSpecular = false;
};

inline uint32_t Channel(int32_t fixed) {
    int32_t v = (fixed + 0x8000) >> 16;
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Features chosen per run at compile time, so the common paths carry no tests for the rest.
enum RunFeature : uint32_t { kRunFog = 1, kRunSpecular = 2, kRunDither = 4, kRunExtra = 8 /* blend, alpha test, key */ };

template <Tex T, ZMode Z, uint32_t F>
void DrawRun(const Pixel& p, const Run& run, int n, uint16_t* dst, uint8_t* zrow, int x, int y) {
    Run r = run;
    constexpr bool kFog = (F & kRunFog) != 0, kSpecular = (F & kRunSpecular) != 0;
    constexpr bool kDither = (F & kRunDither) != 0, kExtra = (F & kRunExtra) != 0;
    const bool k565 = p.is565;
    int32_t* c = r.c;
    for (int i = 0; i < n; ++i, ++x, r.z += r.dz, r.u += r.du, r.v += r.dv) {
        if constexpr (T == Tex::General) {
            if (i) {
                r.u1 += r.du1;
                r.v1 += r.dv1;
            }
        }
        if (i) {
            for (int k = 0; k < 4; ++k) c[k] += r.dc[k];
            if constexpr (kSpecular) {
                for (int k = 4; k < 7; ++k) c[k] += r.dc[k];
            }
            if constexpr (kFog) c[7] += r.dc[7];
        }
        uint32_t zq = 0;
        if constexpr (Z != ZMode::None) {
            float zc = r.z < 0.0f ? 0.0f : (r.z > 1.0f ? 1.0f : r.z);
            if constexpr (Z == ZMode::Z16) {
                zq = static_cast<uint32_t>(zc * 65535.0f);
            } else {
                zq = static_cast<uint32_t>(static_cast<double>(zc) * p.zScale);
            }
            zq = zq > p.zBias ? zq - p.zBias : 0;
            uint32_t old;
            if constexpr (Z == ZMode::Z16) {
                old = reinterpret_cast<uint16_t*>(zrow)[x];
            } else {
                old = reinterpret_cast<uint32_t*>(zrow)[x];
            }
            if (p.zFunc == kCmpLessEqual ? zq > old : !Compare(p.zFunc, zq, old)) continue;
        }
        uint32_t cr = Channel(c[0]), cg = Channel(c[1]), cb = Channel(c[2]), ca = Channel(c[3]);
        uint32_t red, green, blue, alpha;
        if constexpr (T == Tex::None) {
            red = cr;
            green = cg;
            blue = cb;
            alpha = ca;
        } else {
            uint32_t t;
            if constexpr (T == Tex::Point) {
                if (kExtra && p.colorKey && Keyed(r.l0, r.u, r.v, p.wrap)) continue;
                t = Point(r.l0, r.u, r.v, p.wrap);
            } else if constexpr (T == Tex::Bilinear) {
                if (kExtra && p.colorKey && Keyed(r.l0, r.u, r.v, p.wrap)) continue;
                t = Bilinear(r.l0, r.u, r.v, p.wrap);
            } else {
                if (p.colorKey && Keyed(r.l0, r.u, r.v, p.wrap)) continue;
                t = r.bilinear0 ? Bilinear(r.l0, r.u, r.v, p.wrap) : Point(r.l0, r.u, r.v, p.wrap);
                if (r.mix) {
                    uint32_t t1 = r.bilinear0 ? Bilinear(r.l1, r.u1, r.v1, p.wrap) : Point(r.l1, r.u1, r.v1, p.wrap);
                    t = Gather(Lerp(Spread(t), Spread(t1), r.mix));
                }
            }
            red = Mul255((t >> 16) & 0xFF, cr);
            green = Mul255((t >> 8) & 0xFF, cg);
            blue = Mul255(t & 0xFF, cb);
            alpha = p.texAlpha ? t >> 24 : ca;
        }
        if constexpr (kSpecular) {
            red = std::min<uint32_t>(255, red + Channel(c[4]));
            green = std::min<uint32_t>(255, green + Channel(c[5]));
            blue = std::min<uint32_t>(255, blue + Channel(c[6]));
        }
        if constexpr (kFog) {
            uint32_t f = Channel(c[7]);
            red = Blend255(red, f, p.fogR, 255 - f);
            green = Blend255(green, f, p.fogG, 255 - f);
            blue = Blend255(blue, f, p.fogB, 255 - f);
        }
        if (kExtra && p.alphaTest && !Compare(p.st->alphaFunc, alpha, p.st->alphaRef)) continue;
        if (kExtra && p.blend) {
            uint32_t sf, df;
            switch (p.st->srcBlend) {
            case kBlendZero: sf = 0; break;
            case kBlendSrcAlpha: case kBlendBothSrcAlpha: sf = alpha; break;
            case kBlendInvSrcAlpha: sf = 255 - alpha; break;
            default: sf = 255; break;
            }
            if (p.st->srcBlend == kBlendBothSrcAlpha) {
                df = 255 - alpha;
            } else {
                switch (p.st->destBlend) {
                case kBlendOne: df = 255; break;
                case kBlendSrcAlpha: df = alpha; break;
                case kBlendInvSrcAlpha: case kBlendBothSrcAlpha: df = 255 - alpha; break;
                default: df = 0; break;
                }
            }
            uint32_t dr, dg, db;
            if (k565) {
                Unpack<true>(dst[x], dr, dg, db);
            } else {
                Unpack<false>(dst[x], dr, dg, db);
            }
            red = Blend255(red, sf, dr, df);
            green = Blend255(green, sf, dg, df);
            blue = Blend255(blue, sf, db, df);
        }
        dst[x] = k565 ? Pack<true>(red, green, blue, kDither, x, y) : Pack<false>(red, green, blue, kDither, x, y);
        if constexpr (Z != ZMode::None) {
            if (p.zWrite) {
                if constexpr (Z == ZMode::Z16) {
                    reinterpret_cast<uint16_t*>(zrow)[x] = static_cast<uint16_t>(zq);
                } else {
                    reinterpret_cast<uint32_t*>(zrow)[x] = zq;
                }
            }
        }
    }
}

#if defined(__SSE2__)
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
const DitherTable kDitherTable;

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
#endif

using RunFn = void (*)(const Pixel&, const Run&, int, uint16_t*, uint8_t*, int, int);

template <ZMode Z, uint32_t F>
RunFn PickTex(Tex t) {
    switch (t) {
    case Tex::None: return DrawRun<Tex::None, Z, F>;
    case Tex::Point: return DrawRun<Tex::Point, Z, F>;
    case Tex::Bilinear: return DrawRun<Tex::Bilinear, Z, F>;
    default: return DrawRun<Tex::General, Z, F>;
    }
}
template <uint32_t F>
RunFn PickZ(Tex t, ZMode z) {
    switch (z) {
    case ZMode::None: return PickTex<ZMode::None, F>(t);
    case ZMode::Z16: return PickTex<ZMode::Z16, F>(t);
    default: return PickTex<ZMode::Z32, F>(t);
    }
}
template <uint32_t... Fs>
RunFn PickFeatures(Tex t, ZMode z, uint32_t f, std::integer_sequence<uint32_t, Fs...>) {
    RunFn fn = nullptr;
    ((f == Fs ? (fn = PickZ<Fs>(t, z), true) : false) || ...);
    return fn;
}
#if defined(__SSE2__)
template <ZMode Z, uint32_t F>
RunFn PickVectorTex(Tex t) {
    switch (t) {
    case Tex::None: return DrawRunVector<Tex::None, Z, F>;
    case Tex::Point: return DrawRunVector<Tex::Point, Z, F>;
    default: return DrawRunVector<Tex::Bilinear, Z, F>;
    }
}
template <uint32_t... Fs>
RunFn PickVectorFeatures(Tex t, ZMode z, uint32_t f, std::integer_sequence<uint32_t, Fs...>) {
    RunFn fn = nullptr;
    ((f == Fs ? (fn = z == ZMode::Z16 ? PickVectorTex<ZMode::Z16, Fs>(t) : PickVectorTex<ZMode::None, Fs>(t), true)
              : false) ||
     ...);
    return fn;
}
#endif

#if defined(__SSE2__)
// The vector runs take 16-bit or no depth, one power-of-two level and the usual alpha blend;
// everything else goes to the scalar runs.
bool VectorRun(const Pixel& p, Tex t, ZMode z, const Level& l) {
    bool level = t == Tex::None || (t != Tex::General && l.wm >= 0 && l.hm >= 0 && l.shift >= 0);
    return z != ZMode::Z32 && level && (!p.blend || p.vectorBlend);
}
#endif

RunFn PickRun(const Pixel& p, Tex t, ZMode z, const Level& l) {
#if defined(__SSE2__)
    if (VectorRun(p, t, z, l)) {
        return PickVectorFeatures(t, z, p.features, std::make_integer_sequence<uint32_t, 16>{});
    }
#else
    (void)l;
#endif
    return PickFeatures(t, z, p.features, std::make_integer_sequence<uint32_t, 16>{});
}

Pixel MakePixel(const RasterJob& job) {
    const RasterState& s = *job.state;
    Pixel p{};
    p.st = &s;
    p.fog = s.fog;
    p.specular = s.specular;
    p.blend = s.blend && !(s.srcBlend == kBlendOne && s.destBlend == kBlendZero);
    p.alphaTest = s.alphaFunc != kCmpAlways;
    p.colorKey = s.colorKey && job.textureKeyed && job.texture;
    p.dither = s.dither;
    p.texAlpha = job.textureAlpha;
    p.zWrite = s.zWrite;
    p.wrap = s.wrap;
    p.zFunc = s.zFunc;
    p.fogR = (s.fogColor >> 16) & 0xFF;
    p.fogG = (s.fogColor >> 8) & 0xFF;
    p.fogB = s.fogColor & 0xFF;
    p.is565 = job.target.format == PixelFormat::Rgb565;
    p.vectorBlend = (s.srcBlend == kBlendSrcAlpha && (s.destBlend == kBlendInvSrcAlpha || s.destBlend == kBlendBothSrcAlpha)) ||
                    s.srcBlend == kBlendBothSrcAlpha;
    p.features = (p.fog ? uint32_t{kRunFog} : 0u) | (p.specular ? uint32_t{kRunSpecular} : 0u) |
                 (p.dither ? uint32_t{kRunDither} : 0u) | ((p.blend || p.alphaTest || p.colorKey) ? uint32_t{kRunExtra} : 0u);
    int bits = job.zbuffer ? job.zbuffer->bits : 16;
    p.zScale = bits == 16 ? 65535.0 : (bits == 24 ? 16777215.0 : 4294967295.0);
    // One step of bias is one step of a 16-bit buffer, whatever the buffer's depth.
    p.zBias = s.zBias << (bits - 16);
    return p;
}

inline int32_t ToFixed(double v) {
    if (v > 32767.0) v = 32767.0;
    if (v < -32768.0) v = -32768.0;
    double f = v * 65536.0;
    int32_t t = static_cast<int32_t>(f);
    return t - (f < t);  // floor without a library call
}

Level MakeLevel(const TexelLevel& t) {
    return Level{t.texels.data(), t.keyed.empty() ? nullptr : t.keyed.data(), t.padded.data(), t.width, t.height,
                 t.widthMask, t.heightMask, t.widthShift};
}

#if defined(__SSE2__)
// ToFixed of two values at once, the same bits as one by one.
inline __m128i ToFixed2(__m128d v) {
    v = _mm_min_pd(_mm_max_pd(v, _mm_set1_pd(-32768.0)), _mm_set1_pd(32767.0));
    __m128d f = _mm_mul_pd(v, _mm_set1_pd(65536.0));
    __m128i t = _mm_cvttpd_epi32(f);
    __m128i below = _mm_castpd_si128(_mm_cmplt_pd(f, _mm_cvtepi32_pd(t)));
    return _mm_add_epi32(t, _mm_shuffle_epi32(below, _MM_SHUFFLE(3, 3, 2, 0)));
}
#endif

// Texture coordinates of a run over `level`, wrapped near the origin so the fixed point holds.
inline void RunCoords(bool wrap, const Level& l, double us, double vs, double ue, double ve, int n, int32_t& u,
                      int32_t& v, int32_t& du, int32_t& dv) {
    int32_t eu, ev;
#if defined(__SSE2__)
    const __m128d size = _mm_setr_pd(l.w, l.h);
    __m128d start = _mm_mul_pd(_mm_setr_pd(us, vs), size), end = _mm_mul_pd(_mm_setr_pd(ue, ve), size);
    if (wrap) {
        // Scaling by a power of two is exact, so start / size is (us, vs) itself.
        __m128d q = l.wm >= 0 && l.hm >= 0 ? _mm_setr_pd(us, vs) : _mm_div_pd(start, size);
        __m128d k = _mm_mul_pd(_mm_cvtepi32_pd(_mm_srai_epi32(ToFixed2(q), 16)), size);
        start = _mm_sub_pd(start, k);
        end = _mm_sub_pd(end, k);
    }
    __m128i s = ToFixed2(start), e = ToFixed2(end);
    u = _mm_cvtsi128_si32(s);
    v = _mm_cvtsi128_si32(_mm_shuffle_epi32(s, 1));
    eu = _mm_cvtsi128_si32(e);
    ev = _mm_cvtsi128_si32(_mm_shuffle_epi32(e, 1));
#else
    double su = us * l.w, sv = vs * l.h, fu = ue * l.w, fv = ve * l.h;
    if (wrap) {
        double ku = static_cast<double>(ToFixed(su / l.w) >> 16) * l.w;
        double kv = static_cast<double>(ToFixed(sv / l.h) >> 16) * l.h;
        su -= ku;
        fu -= ku;
        sv -= kv;
        fv -= kv;
    }
    u = ToFixed(su);
    v = ToFixed(sv);
    eu = ToFixed(fu);
    ev = ToFixed(fv);
#endif
    if (n == kRun) {
        du = (eu - u) / kRun;
        dv = (ev - v) / kRun;
    } else {
        du = (eu - u) / n;
        dv = (ev - v) / n;
    }
}

bool Finite(float f) { return std::isfinite(f); }

// What stays fixed over the rows of one triangle.
struct SpanSetup {
    const float* dx;
    const float* dy;
    int32_t dc[8];   // colour steps in 16.16
    int channels;    // colour values a run needs: 4, or 8 with specular light or fog
    // The colour values among them that change along a row, and those that change from row to
    // row; the others are the same over the whole triangle.
    int varying[8], rowVarying[8];
    int varyingCount = 0, rowVaryingCount = 0;
    int32_t c[8];  // the values at the first vertex, 16.16
    bool lodPerRun;  // the mip level or filter can change from run to run
    // Without lodPerRun: the one sampling of the whole triangle.
    Tex kind = Tex::None;
    Level level;
    RunFn fn = nullptr;
};

SpanSetup MakeSpanSetup(const RasterJob& job, const Pixel& p, const double* a0, const float* dx, const float* dy) {
    SpanSetup t;
    t.dx = dx;
    t.dy = dy;
    for (int k = 0; k < 8; ++k) t.dc[k] = ToFixed(dx[A::kR + k]);
    t.channels = (p.features & (kRunFog | kRunSpecular)) ? 8 : 4;
    for (int k = 0; k < t.channels; ++k) {
        if (dx[A::kR + k] != 0) t.varying[t.varyingCount++] = k;
        if (!a0 || dx[A::kR + k] != 0 || dy[A::kR + k] != 0) t.rowVarying[t.rowVaryingCount++] = k;
        t.c[k] = a0 ? ToFixed(a0[A::kR + k]) : 0;
    }
    const std::vector<TexelLevel>* tex = job.texture;
    const RasterState& s = *job.state;
    t.lodPerRun = tex && (tex->size() > 1 || s.magFilter != s.minFilter);
    if (tex && !t.lodPerRun) {
        bool bilinear = s.magFilter == kFilterLinear || s.magFilter == kFilterMipLinear ||
                        s.magFilter == kFilterLinearMipLinear;
        t.kind = bilinear ? Tex::Bilinear : Tex::Point;
        t.level = MakeLevel((*tex)[0]);
    }
    ZMode zm = !job.zbuffer ? ZMode::None : (job.zbuffer->bits == 16 ? ZMode::Z16 : ZMode::Z32);
    if (!t.lodPerRun) t.fn = PickRun(p, t.kind, zm, t.level);
    return t;
}

// The mip levels, their mix and the filter of one run, from the texture-coordinate slopes.
Tex PickLevels(const RasterJob& job, const float* dx, const float* dy, double us, double vs, double w0, Run& r,
               int& l1, uint32_t& mix) {
    const std::vector<TexelLevel>* tex = job.texture;
    const RasterState& s = *job.state;
    const TexelLevel& top = (*tex)[0];
    int levels = static_cast<int>(tex->size());
    uint32_t filter = s.magFilter;
    double dudx, dvdx, dudy, dvdy;
    if (job.perspective) {
        dudx = (dx[A::kU] - us * dx[A::kW]) / w0;
        dvdx = (dx[A::kV] - vs * dx[A::kW]) / w0;
        dudy = (dy[A::kU] - us * dy[A::kW]) / w0;
        dvdy = (dy[A::kV] - vs * dy[A::kW]) / w0;
    } else {
        dudx = dx[A::kU];
        dvdx = dx[A::kV];
        dudy = dy[A::kU];
        dvdy = dy[A::kV];
    }
    dudx *= top.width;
    dudy *= top.width;
    dvdx *= top.height;
    dvdy *= top.height;
    double rho = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
    double lod = rho > 0 ? 0.5 * std::log2(rho) : 0;
    if (lod > 0) filter = s.minFilter;
    int l0 = 0;
    l1 = 0;
    mix = 0;
    bool bilinear = filter == kFilterLinear || filter == kFilterMipLinear || filter == kFilterLinearMipLinear;
    if (lod > 0 && levels > 1) {
        if (filter == kFilterMipNearest || filter == kFilterMipLinear) {
            l0 = std::min(levels - 1, static_cast<int>(lod + 0.5));
        } else if (filter == kFilterLinearMipNearest || filter == kFilterLinearMipLinear) {
            double fl = std::floor(lod);
            l0 = std::min(levels - 1, static_cast<int>(fl));
            l1 = std::min(levels - 1, l0 + 1);
            if (l1 != l0) mix = static_cast<uint32_t>((lod - fl) * 256.0);
        }
    }
    r.l0 = MakeLevel((*tex)[l0]);
    if (mix) {
        r.bilinear0 = bilinear;
        return Tex::General;
    }
    return bilinear ? Tex::Bilinear : Tex::Point;
}

// One row of pixels [x0, x1) at y, from attribute values at x0.
// Runs whose function is looked up one by one, as the mip level can change from run to run.
struct LookedUpRuns {};
template <Tex T, ZMode Z, uint32_t F>
struct VectorRuns {
    static void Draw(const Pixel& p, const Run& r, int n, uint16_t* dst, uint8_t* zrow, int x, int y) {
        DrawRunVector<T, Z, F>(p, r, n, dst, zrow, x, y);
    }
};

// Runs draws every run of the span with Runs::Draw (inlined), or looks each one up.
template <typename Runs>
void Span(RasterJob& job, const Pixel& p, const SpanSetup& t, const double* base, int y, int x0, int x1) {
    const PixelView& target = job.target;
    uint16_t* dst = reinterpret_cast<uint16_t*>(target.pixels + static_cast<ptrdiff_t>(y) * target.pitch);
    uint8_t* zrow = job.zbuffer ? job.zbuffer->pixels + static_cast<ptrdiff_t>(y) * job.zbuffer->pitch : nullptr;
    ZMode zm = !job.zbuffer ? ZMode::None : (job.zbuffer->bits == 16 ? ZMode::Z16 : ZMode::Z32);
    const float* dx = t.dx;
    const bool textured = job.texture != nullptr;
    Run r;
    r.dz = dx[A::kZ];
    for (int k = 0; k < 8; ++k) {
        r.dc[k] = t.dc[k];
        r.c[k] = 0;
    }
    r.u = r.v = r.du = r.dv = 0;
    r.mix = 0;
    r.l0 = t.level;
    r.flatColor = t.dc[0] == 0 && t.dc[1] == 0 && t.dc[2] == 0 && t.dc[3] == 0;
    r.flatSpecular = t.dc[4] == 0 && t.dc[5] == 0 && t.dc[6] == 0 && t.dc[7] == 0;
    // a + 0 * d is a: values without a step are the same in every row or run.
    for (int k = 0; k < t.channels; ++k) r.c[k] = t.c[k];
    for (int j = 0; j < t.rowVaryingCount; ++j) {
        int k = t.rowVarying[j];
        r.c[k] = ToFixed(base[A::kR + k]);
    }
    r.z = static_cast<float>(base[A::kZ]);
    const bool depthSteps = dx[A::kZ] != 0;

    for (int x = x0; x < x1;) {
        int n = std::min(kRun, x1 - x);
        double off = x - x0;
        if (depthSteps) r.z = static_cast<float>(base[A::kZ] + off * dx[A::kZ]);
        for (int j = 0; j < t.varyingCount; ++j) {
            int k = t.varying[j];
            r.c[k] = ToFixed(base[A::kR + k] + off * dx[A::kR + k]);
        }
        constexpr bool kLookUp = std::is_same_v<Runs, LookedUpRuns>;
        RunFn fn = t.fn;
        if (textured) {
            double w0 = 0, w1 = 0;
            double us = base[A::kU] + off * dx[A::kU], vs = base[A::kV] + off * dx[A::kV];
            double ue = us + n * static_cast<double>(dx[A::kU]), ve = vs + n * static_cast<double>(dx[A::kV]);
            if (job.perspective) {
                w0 = base[A::kW] + off * dx[A::kW];
                w1 = w0 + n * static_cast<double>(dx[A::kW]);
                if (w0 <= 0 || w1 <= 0) {
                    x += n;
                    continue;
                }
#if defined(__SSE2__)
                __m128d s0 = _mm_div_pd(_mm_setr_pd(us, vs), _mm_set1_pd(w0));
                __m128d s1 = _mm_div_pd(_mm_setr_pd(ue, ve), _mm_set1_pd(w1));
                us = _mm_cvtsd_f64(s0);
                vs = _mm_cvtsd_f64(_mm_unpackhi_pd(s0, s0));
                ue = _mm_cvtsd_f64(s1);
                ve = _mm_cvtsd_f64(_mm_unpackhi_pd(s1, s1));
#else
                us /= w0;
                vs /= w0;
                ue /= w1;
                ve /= w1;
#endif
            }
            if (kLookUp && t.lodPerRun) {
                int l1 = 0;
                uint32_t mix = 0;
                Tex kind = PickLevels(job, dx, t.dy, us, vs, w0, r, l1, mix);
                r.mix = mix;
                if (mix) {
                    r.l1 = MakeLevel((*job.texture)[l1]);
                    RunCoords(job.state->wrap, r.l1, us, vs, ue, ve, n, r.u1, r.v1, r.du1, r.dv1);
                }
                fn = PickRun(p, kind, zm, r.l0);
            }
            RunCoords(job.state->wrap, r.l0, us, vs, ue, ve, n, r.u, r.v, r.du, r.dv);
        }
        if constexpr (kLookUp) {
            fn(p, r, n, dst, zrow, x, y);
        } else {
            Runs::Draw(p, r, n, dst, zrow, x, y);
        }
        x += n;
    }
}

using SpanFn = void (*)(RasterJob&, const Pixel&, const SpanSetup&, const double*, int, int, int);

#if defined(__SSE2__)
template <ZMode Z, uint32_t F>
SpanFn PickVectorSpanTex(Tex t) {
    switch (t) {
    case Tex::None: return Span<VectorRuns<Tex::None, Z, F>>;
    case Tex::Point: return Span<VectorRuns<Tex::Point, Z, F>>;
    default: return Span<VectorRuns<Tex::Bilinear, Z, F>>;
    }
}
template <uint32_t... Fs>
SpanFn PickVectorSpan(Tex t, ZMode z, uint32_t f, std::integer_sequence<uint32_t, Fs...>) {
    SpanFn fn = nullptr;
    ((f == Fs ? (fn = z == ZMode::Z16 ? PickVectorSpanTex<ZMode::Z16, Fs>(t) : PickVectorSpanTex<ZMode::None, Fs>(t), true)
              : false) ||
     ...);
    return fn;
}
#endif

SpanFn PickSpan(const RasterJob& job, const Pixel& p, const SpanSetup& t) {
#if defined(__SSE2__)
    ZMode zm = !job.zbuffer ? ZMode::None : (job.zbuffer->bits == 16 ? ZMode::Z16 : ZMode::Z32);
    if (!t.lodPerRun && VectorRun(p, t.kind, zm, t.level)) {
        return PickVectorSpan(t.kind, zm, p.features, std::make_integer_sequence<uint32_t, 16>{});
    }
#else
    (void)job;
    (void)p;
    (void)t;
#endif
    return Span<LookedUpRuns>;
}

void Grow(RasterJob& job, int x0, int x1, int y) { job.drawn = Union(job.drawn, Rect{x0, y, x1, y + 1}); }

struct Snapped {
    int64_t X, Y;
    const A* v;
};

// The first pixel centre at or right of an edge, row by row: ceil((X0 * dY + (ys - Y0) * dX) /
// (16 dY)) with the quotient and remainder carried from row to row instead of divided anew.
struct Edge {
    int64_t x = 0, rest = 0;          // numerator = x * den - rest, 0 <= rest < den
    int64_t den = 1, stepX = 0, stepRest = 0;  // one row adds stepX * den + stepRest
    void Start(const Snapped& e0, const Snapped& e1, int64_t ys) {
        int64_t dY = e1.Y - e0.Y, dX = e1.X - e0.X;
        den = kSubpixel * dY;
        int64_t n = e0.X * dY + (ys - e0.Y) * dX;
        x = CeilDiv(n, den);
        rest = x * den - n;
        int64_t step = kSubpixel * dX;
        stepX = FloorDiv(step, den);
        stepRest = step - stepX * den;
    }
    void Step() {
        x += stepX;
        rest -= stepRest;
        if (rest < 0) {
            rest += den;
            ++x;
        }
    }
};

bool RasterTriangle(RasterJob& job, const Pixel& shared, const A& a, const A& b, const A& c) {
    // A triangle without specular light or fog skips that work.
    Pixel p = shared;
    auto all = [&](int k, float v) { return a.a[k] == v && b.a[k] == v && c.a[k] == v; };
    if (all(A::kSR, 0) && all(A::kSG, 0) && all(A::kSB, 0)) p.features &= ~kRunSpecular;
    if (all(A::kFog, 255)) p.features &= ~kRunFog;
    Snapped s[3] = {{0, 0, &a}, {0, 0, &b}, {0, 0, &c}};
    for (Snapped& q : s) {
        q.X = static_cast<int64_t>(std::floor(q.v->x * kSubpixel + 0.5f));
        q.Y = static_cast<int64_t>(std::floor(q.v->y * kSubpixel + 0.5f));
    }
    // Sorted by Y, keeping the order of equal ones (an insertion sort of three).
    if (s[1].Y < s[0].Y) std::swap(s[0], s[1]);
    if (s[2].Y < s[1].Y) {
        std::swap(s[1], s[2]);
        if (s[1].Y < s[0].Y) std::swap(s[0], s[1]);
    }
    int64_t cross = (s[1].X - s[0].X) * (s[2].Y - s[0].Y) - (s[2].X - s[0].X) * (s[1].Y - s[0].Y);
    if (cross == 0) return false;

    // Attribute planes over the snapped positions.
    double x0 = static_cast<double>(s[0].X) / kSubpixel, y0 = static_cast<double>(s[0].Y) / kSubpixel;
    double x1 = static_cast<double>(s[1].X) / kSubpixel - x0, y1 = static_cast<double>(s[1].Y) / kSubpixel - y0;
    double x2 = static_cast<double>(s[2].X) / kSubpixel - x0, y2 = static_cast<double>(s[2].Y) / kSubpixel - y0;
    double area = x1 * y2 - x2 * y1;
    float dx[A::kCount], dy[A::kCount];
    double a0[A::kCount];
    for (int k = 0; k < A::kCount; ++k) {
        double v0 = s[0].v->a[k];
        double d1 = s[1].v->a[k] - v0, d2 = s[2].v->a[k] - v0;
        dx[k] = static_cast<float>((d1 * y2 - d2 * y1) / area);
        dy[k] = static_cast<float>((d2 * x1 - d1 * x2) / area);
        a0[k] = v0;
    }

    const Rect& sc = job.scissor;
    int64_t yTop = std::max<int64_t>(CeilDiv(s[0].Y, kSubpixel), sc.top);
    int64_t yEnd = std::min<int64_t>(CeilDiv(s[2].Y, kSubpixel), sc.bottom);
    bool longLeft = cross > 0;
    bool drew = false;
    if (yTop >= yEnd) return false;
    const SpanSetup setup = MakeSpanSetup(job, p, a0, dx, dy);
    const SpanFn span = PickSpan(job, p, setup);
    double base[A::kCount];
    Edge longEdge, shortEdge;
    longEdge.Start(s[0], s[2], yTop * kSubpixel);
    bool upper = yTop * kSubpixel < s[1].Y;
    if (upper) {
        shortEdge.Start(s[0], s[1], yTop * kSubpixel);
    } else {
        shortEdge.Start(s[1], s[2], yTop * kSubpixel);
    }
    for (int64_t y = yTop; y < yEnd; ++y, longEdge.Step(), shortEdge.Step()) {
        int64_t ys = y * kSubpixel;
        if (upper && ys >= s[1].Y) {
            upper = false;
            shortEdge.Start(s[1], s[2], ys);
        }
        int64_t xLong = longEdge.x, xShort = shortEdge.x;
        int64_t xl = longLeft ? xLong : xShort, xr = longLeft ? xShort : xLong;
        xl = std::max<int64_t>(xl, sc.left);
        xr = std::min<int64_t>(xr, sc.right);
        if (xl >= xr) continue;
        double ox = static_cast<double>(xl) - x0, oy = static_cast<double>(y) - y0;
        for (int k = 0; k < A::kCount; ++k) base[k] = a0[k] + dx[k] * ox + dy[k] * oy;
        span(job, p, setup, base, static_cast<int>(y), static_cast<int>(xl), static_cast<int>(xr));
        Grow(job, static_cast<int>(xl), static_cast<int>(xr), static_cast<int>(y));
        drew = true;
    }
    return drew;
}

A LerpVertex(const A& a, const A& b, float t) {
    A r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    for (int k = 0; k < A::kCount; ++k) r.a[k] = a.a[k] + (b.a[k] - a.a[k]) * t;
    return r;
}

// Sutherland-Hodgman against one guard-band side: keep where sign * coord <= kGuard.
int ClipGuard(const A* in, int n, A* out, bool useX, float sign) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const A& cur = in[i];
        const A& nxt = in[(i + 1) % n];
        float dc = kGuard - sign * (useX ? cur.x : cur.y);
        float dn = kGuard - sign * (useX ? nxt.x : nxt.y);
        if (dc >= 0) out[m++] = cur;
        if ((dc >= 0) != (dn >= 0)) out[m++] = LerpVertex(cur, nxt, dc / (dc - dn));
    }
    return m;
}

}  // namespace

bool RasterPolygon(RasterJob& job, const RasterVertex* poly, int count) {
    if (count < 3 || count > 8) return false;
    bool inside = true;
    for (int i = 0; i < count; ++i) {
        const A& v = poly[i];
        if (!Finite(v.x) || !Finite(v.y)) return false;
        for (float f : v.a) {
            if (!Finite(f)) return false;
        }
        if (std::fabs(v.x) > kGuard || std::fabs(v.y) > kGuard) inside = false;
    }
    A bufA[16], bufB[16];
    const A* cur = poly;
    int n = count;
    if (!inside) {
        std::copy(poly, poly + count, bufA);
        n = ClipGuard(bufA, n, bufB, true, 1.0f);
        n = ClipGuard(bufB, n, bufA, true, -1.0f);
        n = ClipGuard(bufA, n, bufB, false, 1.0f);
        n = ClipGuard(bufB, n, bufA, false, -1.0f);
        cur = bufA;
        if (n < 3) return false;
    }
    Pixel p = MakePixel(job);
    bool drew = false;
    for (int i = 1; i + 1 < n; ++i) drew |= RasterTriangle(job, p, cur[0], cur[i], cur[i + 1]);
    return drew;
}

void RasterLine(RasterJob& job, const RasterVertex& a, const RasterVertex& b) {
    if (!Finite(a.x) || !Finite(a.y) || !Finite(b.x) || !Finite(b.y)) return;
    if (std::fabs(a.x) > kGuard || std::fabs(a.y) > kGuard || std::fabs(b.x) > kGuard || std::fabs(b.y) > kGuard) {
        return;  // the device clips lines to the guard band before they get here
    }
    double ax = std::floor(a.x + 0.5), ay = std::floor(a.y + 0.5);
    double bx = std::floor(b.x + 0.5), by = std::floor(b.y + 0.5);
    int steps = static_cast<int>(std::max(std::fabs(bx - ax), std::fabs(by - ay)));
    if (steps == 0) return;
    Pixel p = MakePixel(job);
    float zero[A::kCount] = {};
    // Each pixel of a line is a span of its own: every value is worked out at each.
    const SpanSetup setup = MakeSpanSetup(job, p, nullptr, zero, zero);
    const SpanFn span = PickSpan(job, p, setup);
    double base[A::kCount];
    const Rect& sc = job.scissor;
    // The last pixel is left out, so joined lines do not draw their shared end twice.
    for (int i = 0; i < steps; ++i) {
        double t = static_cast<double>(i) / steps;
        int x = static_cast<int>(std::floor(ax + (bx - ax) * t + 0.5));
        int y = static_cast<int>(std::floor(ay + (by - ay) * t + 0.5));
        if (x < sc.left || x >= sc.right || y < sc.top || y >= sc.bottom) continue;
        for (int k = 0; k < A::kCount; ++k) base[k] = a.a[k] + (b.a[k] - a.a[k]) * t;
        span(job, p, setup, base, y, x, x + 1);
        Grow(job, x, x + 1, y);
    }
}

uint16_t PackColor(PixelFormat format, uint32_t argb) {
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return format == PixelFormat::Rgb555 ? Pack<false>(r, g, b, false, 0, 0) : Pack<true>(r, g, b, false, 0, 0);
}

}  // namespace platform::device3d
