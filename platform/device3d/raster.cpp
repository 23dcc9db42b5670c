#include "platform/device3d/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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
    int32_t w = 1, h = 1, wm = 0, hm = 0;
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
};

inline uint32_t Channel(int32_t fixed) {
    int32_t v = (fixed + 0x8000) >> 16;
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Features chosen per run at compile time, so the common paths carry no tests for the rest.
enum RunFeature : uint32_t { kRunFog = 1, kRunSpecular = 2, kRunDither = 4, kRunExtra = 8 /* blend, alpha test, key */ };

template <Tex T, ZMode Z, uint32_t F>
void DrawRun(const Pixel& p, Run r, int n, uint16_t* dst, uint8_t* zrow, int x, int y) {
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

using RunFn = void (*)(const Pixel&, Run, int, uint16_t*, uint8_t*, int, int);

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
RunFn PickRun(Tex t, ZMode z, uint32_t features) {
    return PickFeatures(t, z, features, std::make_integer_sequence<uint32_t, 16>{});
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
    return Level{t.texels.data(), t.keyed.empty() ? nullptr : t.keyed.data(), t.width, t.height, t.widthMask,
                 t.heightMask};
}

// Texture coordinates of a run over `level`, wrapped near the origin so the fixed point holds.
void RunCoords(const RasterJob& job, const Level& l, double us, double vs, double ue, double ve, int n,
               int32_t& u, int32_t& v, int32_t& du, int32_t& dv) {
    double su = us * l.w, sv = vs * l.h, eu = ue * l.w, ev = ve * l.h;
    if (job.state->wrap) {
        double ku = static_cast<double>(ToFixed(su / l.w) >> 16) * l.w;
        double kv = static_cast<double>(ToFixed(sv / l.h) >> 16) * l.h;
        su -= ku;
        eu -= ku;
        sv -= kv;
        ev -= kv;
    }
    u = ToFixed(su);
    v = ToFixed(sv);
    du = (ToFixed(eu) - u) / n;
    dv = (ToFixed(ev) - v) / n;
}

bool Finite(float f) { return std::isfinite(f); }

// One row of pixels [x0, x1) at y, from attribute values at x0 with per-pixel steps dx; dy is
// used for the mip level only.
void Span(RasterJob& job, const Pixel& p, const double* base, const float* dx, const float* dy, int y,
          int x0, int x1) {
    const PixelView& t = job.target;
    uint16_t* dst = reinterpret_cast<uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.pitch);
    uint8_t* zrow = job.zbuffer ? job.zbuffer->pixels + static_cast<ptrdiff_t>(y) * job.zbuffer->pitch : nullptr;
    ZMode zm = !job.zbuffer ? ZMode::None : (job.zbuffer->bits == 16 ? ZMode::Z16 : ZMode::Z32);
    const std::vector<TexelLevel>* tex = job.texture;
    const RasterState& s = *job.state;

    for (int x = x0; x < x1;) {
        int n = std::min(kRun, x1 - x);
        double off = x - x0;
        double val[A::kCount];
        for (int k = 0; k < A::kCount; ++k) val[k] = base[k] + off * dx[k];
        Run r{};
        r.z = static_cast<float>(val[A::kZ]);
        r.dz = dx[A::kZ];
        for (int k = 0; k < 8; ++k) {
            r.c[k] = ToFixed(val[A::kR + k]);
            r.dc[k] = ToFixed(dx[A::kR + k]);
        }
        Tex kind = Tex::None;
        if (tex) {
            double w0 = val[A::kW], w1 = val[A::kW] + n * static_cast<double>(dx[A::kW]);
            double us = val[A::kU], vs = val[A::kV];
            double ue = us + n * static_cast<double>(dx[A::kU]), ve = vs + n * static_cast<double>(dx[A::kV]);
            if (job.perspective) {
                if (w0 <= 0 || w1 <= 0) {
                    x += n;
                    continue;
                }
                us /= w0;
                vs /= w0;
                ue /= w1;
                ve /= w1;
            }
            const TexelLevel& top = (*tex)[0];
            int levels = static_cast<int>(tex->size());
            uint32_t filter = s.magFilter;
            double lod = 0;
            if (levels > 1 || s.magFilter != s.minFilter) {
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
                lod = rho > 0 ? 0.5 * std::log2(rho) : 0;
                if (lod > 0) filter = s.minFilter;
            }
            int l0 = 0, l1 = 0;
            uint32_t mix = 0;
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
            RunCoords(job, r.l0, us, vs, ue, ve, n, r.u, r.v, r.du, r.dv);
            if (mix) {
                r.l1 = MakeLevel((*tex)[l1]);
                RunCoords(job, r.l1, us, vs, ue, ve, n, r.u1, r.v1, r.du1, r.dv1);
                r.mix = mix;
                r.bilinear0 = bilinear;
                kind = Tex::General;
            } else {
                kind = bilinear ? Tex::Bilinear : Tex::Point;
            }
        }
        PickRun(kind, zm, p.features)(p, r, n, dst, zrow, x, y);
        x += n;
    }
}

void Grow(RasterJob& job, int x0, int x1, int y) {
    if (!job.any) {
        job.drawn = Rect{x0, y, x1, y + 1};
        job.any = true;
        return;
    }
    job.drawn.left = std::min(job.drawn.left, x0);
    job.drawn.right = std::max(job.drawn.right, x1);
    job.drawn.top = std::min(job.drawn.top, y);
    job.drawn.bottom = std::max(job.drawn.bottom, y + 1);
}

struct Snapped {
    int64_t X, Y;
    const A* v;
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
    std::stable_sort(s, s + 3, [](const Snapped& l, const Snapped& r) { return l.Y < r.Y; });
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
    auto edgeX = [](const Snapped& e0, const Snapped& e1, int64_t ys) {
        int64_t dY = e1.Y - e0.Y, dX = e1.X - e0.X;
        return CeilDiv(e0.X * dY + (ys - e0.Y) * dX, kSubpixel * dY);
    };
    double base[A::kCount];
    for (int64_t y = yTop; y < yEnd; ++y) {
        int64_t ys = y * kSubpixel;
        int64_t xLong = edgeX(s[0], s[2], ys);
        int64_t xShort = ys < s[1].Y ? edgeX(s[0], s[1], ys) : edgeX(s[1], s[2], ys);
        int64_t xl = longLeft ? xLong : xShort, xr = longLeft ? xShort : xLong;
        xl = std::max<int64_t>(xl, sc.left);
        xr = std::min<int64_t>(xr, sc.right);
        if (xl >= xr) continue;
        double ox = static_cast<double>(xl) - x0, oy = static_cast<double>(y) - y0;
        for (int k = 0; k < A::kCount; ++k) base[k] = a0[k] + dx[k] * ox + dy[k] * oy;
        Span(job, p, base, dx, dy, static_cast<int>(y), static_cast<int>(xl), static_cast<int>(xr));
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
    double base[A::kCount];
    const Rect& sc = job.scissor;
    // The last pixel is left out, so joined lines do not draw their shared end twice.
    for (int i = 0; i < steps; ++i) {
        double t = static_cast<double>(i) / steps;
        int x = static_cast<int>(std::floor(ax + (bx - ax) * t + 0.5));
        int y = static_cast<int>(std::floor(ay + (by - ay) * t + 0.5));
        if (x < sc.left || x >= sc.right || y < sc.top || y >= sc.bottom) continue;
        for (int k = 0; k < A::kCount; ++k) base[k] = a.a[k] + (b.a[k] - a.a[k]) * t;
        Span(job, p, base, zero, zero, y, x, x + 1);
        Grow(job, x, x + 1, y);
    }
}

uint16_t PackColor(PixelFormat format, uint32_t argb) {
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return format == PixelFormat::Rgb555 ? Pack<false>(r, g, b, false, 0, 0) : Pack<true>(r, g, b, false, 0, 0);
}

}  // namespace platform::device3d
