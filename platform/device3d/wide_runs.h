#pragma once
// The vector pixel runs, for any width of register W (SSE2: four pixels a step, AVX2: eight),
// bit for bit the result of the scalar runs. Colours travel as 16-bit words B, G, R, A, two
// pixels to each 128-bit lane; depth as 16-bit words offset by 0x8000, or 32-bit dwords with
// the top bit flipped, so that signed compares order them. W gives the operations lane by lane
// (see sse2_lanes.h); everything here is a template of W, so that each width is compiled only
// for the processor it needs.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "platform/device3d/pixel_math.h"
#include "platform/device3d/pixel_run.h"
#include "platform/device3d/run_dispatch.h"
#include "platform/device3d/span_loop.h"

namespace platform::device3d::raster {

template <typename W>
struct WideRuns {
    using I = typename W::I;

    static I Mul255(I a, I b) {
        I x = W::Add16(W::Mullo16(a, b), W::Set16(128));
        return W::Srli16(W::Add16(x, W::Srli16(x, 8)), 8);
    }
    // x / 255 rounded, for x already holding the + 128.
    static I Round255(I x) { return W::Srli16(W::Add16(x, W::Srli16(x, 8)), 8); }
    // round((a * fa + b * fb) / 255) on words, for fa + fb <= 255 (no saturation needed).
    static I Blend255(I a, I fa, I b, I fb) {
        return Round255(W::Add16(W::Add16(W::Mullo16(a, fa), W::Mullo16(b, fb)), W::Set16(128)));
    }
    // Channel() of two pixels' 16.16 values already offset by 0x8000.
    static I Channels(I c0, I c1) {
        I w = W::Packs32(W::Srai32(c0, 16), W::Srai32(c1, 16));
        return W::Min16(W::Max16(w, W::Zero()), W::Set16(255));
    }
    static I AlphaWords(I c) { return W::AlphaWords(c); }
    static I Select(I m, I a, I b) { return W::Or(W::And(m, a), W::AndNot(m, b)); }

    template <bool kDwords>
    static I Greater(I a, I b) {
        return kDwords ? W::Cmpgt32(a, b) : W::Cmpgt16(a, b);
    }
    template <bool kDwords>
    static I Equal(I a, I b) {
        return kDwords ? W::Cmpeq32(a, b) : W::Cmpeq16(a, b);
    }
    template <bool kDwords>  // signed words or dwords
    static I Compare(uint32_t func, I a, I b) {
        const I all = W::Set32(-1);
        switch (func) {
            case kCmpNever: return W::Zero();
            case kCmpLess: return Greater<kDwords>(b, a);
            case kCmpEqual: return Equal<kDwords>(a, b);
            case kCmpLessEqual: return W::Xor(Greater<kDwords>(a, b), all);
            case kCmpGreater: return Greater<kDwords>(a, b);
            case kCmpNotEqual: return W::Xor(Equal<kDwords>(a, b), all);
            case kCmpGreaterEqual: return W::Xor(Greater<kDwords>(b, a), all);
            default: return all;
        }
    }
    // Depths of deeper buffers less the bias, down to 0, both with the top bit flipped.
    static I LessBias32(I z, I bias) {
        return W::Xor(W::And(W::Sub32(z, bias), W::Cmpgt32(z, bias)), W::Set32(static_cast<int32_t>(0x80000000u)));
    }

    // Wrap or clamp of texel indices to 0..size-1 (size a power of two).
    static I Address(I i, int32_t mask, bool wrap) {
        if (wrap) return W::And(i, W::Set32(mask));
        I lo = W::Cmpgt32(W::Zero(), i), hi = W::Cmpgt32(i, W::Set32(mask));
        return Select(hi, W::Set32(mask), W::AndNot(lo, i));
    }
    static I PointIndex(const Level& l, bool wrap, I u, I v) {
        I ix = Address(W::Srai32(u, 16), l.wm, wrap), iy = Address(W::Srai32(v, 16), l.hm, wrap);
        return W::Add32(W::Sll32(iy, l.shift), ix);
    }
    static void Point(const Level& l, bool wrap, I u, I v, I& t01, I& t23) {
        alignas(32) int32_t at[W::kGroup];
        W::Store(at, PointIndex(l, wrap, u, v));
        t01 = W::Unpacklo8(W::TexelPairs(l.texels, at, 0), W::Zero());
        t23 = W::Unpacklo8(W::TexelPairs(l.texels, at, 2), W::Zero());
    }
    // Texel coordinates and weight fractions (0..255) of one axis. Past a clamped edge both texels are the edge
    // texel: the first is taken with full weight.
    static void Axis(I c, int32_t size, int32_t mask, bool wrap, I& i0, I& fraction) {
        I x = W::Sub32(c, W::Set32(0x8000));
        I i = W::Srai32(x, 16), f = W::And(W::Srli32(x, 8), W::Set32(0xFF));
        if (wrap) {
            i0 = W::And(i, W::Set32(mask));
        } else {
            I lo = W::Cmpgt32(W::Zero(), i), hi = W::Cmpgt32(i, W::Set32(size - 2));
            i0 = Select(hi, W::Set32(mask), W::AndNot(lo, i));
            f = W::AndNot(W::Or(lo, hi), f);
        }
        fraction = f;
    }
    // Words w0 w0 w0 w0 w1 w1 w1 w1 and w2 ... w3 of four dword weights.
    static void SpreadWeights(I w, I& w01, I& w23) {
        I x = W::Packs32(w, w);
        x = W::Unpacklo16(x, x);
        w01 = W::Unpacklo32(x, x);
        w23 = W::Unpackhi32(x, x);
    }
    // round-down (a * (256 - f) + b * f) / 256 on words of 0..255; the sum stays below 65536.
    static I Mix(I a, I b, I wa, I wb) { return W::Srli16(W::Add16(W::Mullo16(a, wa), W::Mullo16(b, wb)), 8); }
    // Two pixels' texels mixed: rows first, then the two rows.
    static I BilinearPair(const uint32_t* p, const int32_t* at, int first, size_t stride, I wx0, I wx1, I wy0, I wy1) {
        I a0 = W::LoadPairWords(p, at, first, 0);
        I b0 = W::LoadPairWords(p, at, first + 1, 0);
        I a1 = W::LoadPairWords(p, at, first, stride);
        I b1 = W::LoadPairWords(p, at, first + 1, stride);
        I top = Mix(W::Unpacklo64(a0, b0), W::Unpackhi64(a0, b0), wx0, wx1);
        I bottom = Mix(W::Unpacklo64(a1, b1), W::Unpackhi64(a1, b1), wx0, wx1);
        return Mix(top, bottom, wy0, wy1);
    }
    [[gnu::always_inline]] static void Bilinear(const Level& l, bool wrap, I u, I v, I& t01, I& t23) {
        I x0, y0, fx, fy;
        Axis(u, l.w, l.wm, wrap, x0, fx);
        Axis(v, l.h, l.hm, wrap, y0, fy);
        alignas(32) int32_t at[W::kGroup];
        // Row y0 of the padded texels starts at y0 * (w + 1).
        W::Store(at, W::Add32(W::Add32(W::Sll32(y0, l.shift), y0), x0));
        I fx01, fx23, fy01, fy23;
        SpreadWeights(fx, fx01, fx23);
        SpreadWeights(fy, fy01, fy23);
        const I full = W::Set16(256);
        const size_t stride = static_cast<size_t>(l.w) + 1;
        const uint32_t* p = l.padded;
        t01 = BilinearPair(p, at, 0, stride, W::Sub16(full, fx01), fx01, W::Sub16(full, fy01), fy01);
        t23 = BilinearPair(p, at, 2, stride, W::Sub16(full, fx23), fx23, W::Sub16(full, fy23), fy23);
    }
    // Marks of keyed texels as dword masks.
    static I KeyMask(const Level& l, bool wrap, I u, I v) {
        alignas(32) int32_t at[W::kGroup];
        W::Store(at, PointIndex(l, wrap, u, v));
        I k = W::Marks(l.keyed, at);
        return W::Cmpeq32(k, W::Zero());
    }

    // Four 16-bit target pixels as words B, G, R, 0 of 0..255, two pixels to a register.
    static void UnpackTarget(I px, bool is565, I& d01, I& d23) {
        I w = W::Unpacklo16(px, px);
        I p01 = W::Unpacklo32(w, w), p23 = W::Unpackhi32(w, w);
        // Each field moved to the top of its word, then widened to 8 bits by its bit pattern repeated.
        const I up = is565 ? W::Pattern(1 << 11, 1 << 5, 1, 0) : W::Pattern(1 << 11, 1 << 6, 2, 0);
        const I keep = is565 ? W::Pattern(-2048, -1024, -2048, 0) : W::Set16(-2048);
        const I widen = is565 ? W::Pattern(264, 260, 264, 0) : W::Pattern(264, 264, 264, 0);
        d01 = W::MulhiU16(W::And(W::Mullo16(p01, up), keep), widen);
        d23 = W::MulhiU16(W::And(W::Mullo16(p23, up), keep), widen);
    }
    // Where bytes B, G, R of a pixel go in the target format: shifted right to their field, and masked.
    struct Fields {
        I red, green;  // masks
        __m128i redShift, greenShift;
    };
    static Fields FieldsOf(bool is565) {
        return is565 ? Fields{W::Set32(0xF800), W::Set32(0x07E0), _mm_cvtsi32_si128(8), _mm_cvtsi32_si128(5)}
                     : Fields{W::Set32(0x7C00), W::Set32(0x03E0), _mm_cvtsi32_si128(9), _mm_cvtsi32_si128(6)};
    }
    // Four pixels of words B, G, R, A (0..255) to the target format, in the low four words.
    static I PackTarget(I c01, I c23, const Fields& f) {
        I p = W::Packus16(c01, c23);
        I o = W::Or(W::Or(W::And(W::Srl32(p, f.redShift), f.red), W::And(W::Srl32(p, f.greenShift), f.green)),
                    W::And(W::Srli32(p, 3), W::Set32(0x001F)));
        return W::PackWords(o, W::Zero());
    }

    // The runs of a triangle's rows: what stays the same over the triangle is worked out once,
    // what stays the same along a row before the row's first run.
    template <Tex T, ZMode Z, uint32_t F>
    struct Row {
        static_assert(T != Tex::General);
        static_assert(W::kGroup % 4 == 0, "a group spans whole dither columns");
        static constexpr bool kFog = (F & kRunFog) != 0, kSpecular = (F & kRunSpecular) != 0;
        static constexpr bool kDither = (F & kRunDither) != 0, kExtra = (F & kRunExtra) != 0;
        static constexpr bool kZ16 = Z == ZMode::Z16, kZ32 = Z == ZMode::Z32, kZ = kZ16 || kZ32;

        const Pixel& p;
        bool is565, lessEqual, alphaTest, blend, colorKey;
        Fields fields;
        bool flatColor, flatSpecular, flatDepth;
        // One pixel's colour and specular steps as B, G, R, A in a lane of four dwords.
        __m128i dcol1, dspec1;
        I dcol, dspec, dcol2, dspec2, colStep, specStep;
        I zsign, zbias, flip32, zbias32, rgbMask, alphaFull, fogColor, alphaRef;
        // What stays the same along one row, kept apart so that a row can be made ready while
        // the row before draws.
        struct Values {
            I color01{}, spec01{}, specRgb01{}, fog01{}, fogRest01{}, zqFlat{};
            const uint16_t (*dither)[8] = nullptr;
            bool white = false;
        };

        [[gnu::always_inline]] Row(const Pixel& px, const Run& r) : p(px) {
            is565 = p.is565;
            fields = FieldsOf(is565);
            dcol1 = _mm_setr_epi32(r.dc[2], r.dc[1], r.dc[0], r.dc[3]);
            dspec1 = _mm_setr_epi32(r.dc[6], r.dc[5], r.dc[4], r.dc[7]);
            dcol = W::Broadcast(dcol1);
            dspec = W::Broadcast(dspec1);
            dcol2 = W::Add32(dcol, dcol);
            dspec2 = W::Add32(dspec, dspec);
            colStep = dcol;
            specStep = dspec;
            for (int g = 1; g < W::kGroup; g *= 2) {
                colStep = W::Add32(colStep, colStep);
                specStep = W::Add32(specStep, specStep);
            }
            zsign = W::Set16(static_cast<int16_t>(0x8000));
            zbias = W::Set16(static_cast<int>(p.zBias));
            flip32 = W::Set32(static_cast<int32_t>(0x80000000u));
            zbias32 = W::Set32(static_cast<int32_t>(p.zBias ^ 0x80000000u));
            rgbMask = W::Pattern(-1, -1, -1, 0);
            alphaFull = W::Pattern(0, 0, 0, 255);
            fogColor =
                W::Pattern(static_cast<int16_t>(p.fogB), static_cast<int16_t>(p.fogG), static_cast<int16_t>(p.fogR), 0);
            alphaRef = W::Set32(static_cast<int32_t>(p.st->alphaRef));
            alphaTest = kExtra && p.alphaTest;
            blend = kExtra && p.blend;
            colorKey = kExtra && p.colorKey;
            lessEqual = p.zFunc == kCmpLessEqual;
            // Values without a step along the rows are the same in each of their runs.
            flatColor = r.flatColor;
            flatSpecular = r.flatSpecular;
            flatDepth = kZ && r.dz == 0.0f;
        }
        // The values of the row at y that do not change along it, from the row's start in `r`.
        // changed[0] and [1] say whether colour values 0-3 and 4-7 can differ from those `rv`
        // was last started from.
        [[gnu::always_inline]] void StartRow(const Run& r, int y, const bool* changed, Values& rv) const {
            const I zero = W::Zero();
            if constexpr (kDither) rv.dither = kDitherTable.w[is565 ? 1 : 0][y & 3];
            if (flatColor && changed[0]) {
                const I col = Start(r.c[2], r.c[1], r.c[0], r.c[3], dcol1);
                rv.color01 = Channels(col, col);
                rv.white = W::MoveMask8(W::Cmpeq16(rv.color01, W::Set16(255))) == W::kAllBytes;
                if (kExtra && p.texAlpha) rv.color01 = W::Or(rv.color01, alphaFull);
            }
            if ((kSpecular || kFog) && flatSpecular && changed[1]) {
                const I spec = Start(r.c[6], r.c[5], r.c[4], r.c[7], dspec1);
                rv.spec01 = Channels(spec, spec);
                rv.specRgb01 = W::And(rv.spec01, rgbMask);
                rv.fog01 = W::Or(W::And(AlphaWords(rv.spec01), rgbMask), alphaFull);
                // fog colour * (255 - f) + 128 of the rounding, the part of the fog blend that stays.
                rv.fogRest01 = W::Add16(W::Mullo16(fogColor, W::Sub16(W::Set16(255), rv.fog01)), W::Set16(128));
            }
            if (kZ32 && flatDepth) {
                rv.zqFlat = W::Set32(static_cast<int32_t>(DepthValue<true>(r.z, p.zScale, p.zBias) ^ 0x80000000u));
            } else if (flatDepth) {
                float zc = r.z < 0.0f ? 0.0f : (r.z > 1.0f ? 1.0f : r.z);
                I zi = W::Set32(static_cast<int32_t>(zc * 65535.0f));
                rv.zqFlat = W::Subs16(W::Packs32(W::Sub32(zi, W::Set32(32768)), zero), zbias);
            }
        }
        // Four 16.16 values at the first pixel of each group, offset by half a step so that the
        // shift rounds as Channel() does.
        [[gnu::always_inline]] static I Start(int32_t b, int32_t g, int32_t r, int32_t a, __m128i step) {
            return W::Lanes(_mm_add_epi32(_mm_setr_epi32(b, g, r, a), _mm_set1_epi32(0x8000)), step);
        }

        [[gnu::always_inline]] void Draw(const Run& r, const Values& rv, int n, uint16_t* dst, uint8_t* zrow, int x) const {
            const I zero = W::Zero();
            I col = flatColor ? zero : Start(r.c[2], r.c[1], r.c[0], r.c[3], dcol1);
            I spec = (kSpecular || kFog) && !flatSpecular ? Start(r.c[6], r.c[5], r.c[4], r.c[7], dspec1) : zero;
            I u = W::Ramp(r.u, r.du), v = W::Ramp(r.v, r.dv);
            const I duGroup = W::Set32(static_cast<int32_t>(static_cast<uint32_t>(r.du) * uint32_t{W::kGroup}));
            const I dvGroup = W::Set32(static_cast<int32_t>(static_cast<uint32_t>(r.dv) * uint32_t{W::kGroup}));
            float z = r.z;
            const float dz = r.dz;
            // A group is a whole number of dither columns: each of the run's groups takes the same offsets.
            const I dither01 = kDither ? W::LoadPattern(rv.dither[x & 3]) : zero;
            const I dither23 = kDither ? W::LoadPattern(rv.dither[(x + 2) & 3]) : zero;
            for (int i = 0; i < n; i += W::kGroup) {
                const int k = std::min(W::kGroup, n - i);
                // The pixels read and written: a whole group where the row holds one.
                const int moved = x + i + W::kGroup <= p.rowWidth ? W::kGroup : k;
                uint16_t* c16 = dst + x + i;
                uint16_t* z16 = kZ16 ? reinterpret_cast<uint16_t*>(zrow) + x + i : nullptr;
                uint32_t* z32 = kZ32 ? reinterpret_cast<uint32_t*>(zrow) + x + i : nullptr;
                I live = W::FirstOf(k);
                I zq = zero, zold = zero;
                if constexpr (kZ16) {
                    if (flatDepth) {
                        zq = rv.zqFlat;
                    } else {
                        // Depth steps in float one pixel after another, as the scalar loop does.
                        I zi = W::Depths(z, dz);
                        zq = W::Subs16(W::Packs32(W::Sub32(zi, W::Set32(32768)), zero), zbias);
                    }
                    zold = W::Xor(W::LoadPixels(z16, moved), zsign);
                    I pass = lessEqual ? W::Xor(W::Cmpgt16(zq, zold), W::Set16(-1)) : Compare<false>(p.zFunc, zq, zold);
                    live = W::And(live, W::Unpacklo16(pass, pass));
                }
                if constexpr (kZ32) {
                    zq = flatDepth ? rv.zqFlat : LessBias32(W::Depths32(z, dz, p.zScale), zbias32);
                    zold = W::Xor(W::LoadDepths(z32, moved), flip32);
                    live = W::And(live, lessEqual ? W::Xor(W::Cmpgt32(zq, zold), W::Set32(-1))
                                                  : Compare<true>(p.zFunc, zq, zold));
                }
                if (W::MoveMask8(live) != 0) {
                    if (colorKey) live = W::And(live, KeyMask(r.l0, p.wrap, u, v));
                    I a01, a23;
                    if (flatColor) {
                        a01 = a23 = rv.color01;
                    } else {
                        I c1 = W::Add32(col, dcol);
                        a01 = Channels(col, c1);
                        a23 = Channels(W::Add32(col, dcol2), W::Add32(c1, dcol2));
                        if (kExtra && p.texAlpha) {  // the texel's own alpha, not modulated
                            a01 = W::Or(a01, alphaFull);
                            a23 = W::Or(a23, alphaFull);
                        }
                    }
                    if constexpr (T != Tex::None) {
                        I t01, t23;
                        if constexpr (T == Tex::Point) {
                            Point(r.l0, p.wrap, u, v, t01, t23);
                        } else {
                            Bilinear(r.l0, p.wrap, u, v, t01, t23);
                        }
                        if (rv.white) {  // t * 255 / 255 is t
                            a01 = t01;
                            a23 = t23;
                        } else {
                            a01 = Mul255(t01, a01);
                            a23 = Mul255(t23, a23);
                        }
                    }
                    if constexpr (kSpecular || kFog) {
                        if (flatSpecular) {
                            if constexpr (kSpecular) {
                                a01 = W::Min16(W::Add16(a01, rv.specRgb01), W::Set16(255));
                                a23 = W::Min16(W::Add16(a23, rv.specRgb01), W::Set16(255));
                            }
                            if constexpr (kFog) {
                                a01 = Round255(W::Add16(W::Mullo16(a01, rv.fog01), rv.fogRest01));
                                a23 = Round255(W::Add16(W::Mullo16(a23, rv.fog01), rv.fogRest01));
                            }
                        } else {
                            I s1 = W::Add32(spec, dspec);
                            I s01 = Channels(spec, s1);
                            I s23 = Channels(W::Add32(spec, dspec2), W::Add32(s1, dspec2));
                            if constexpr (kSpecular) {
                                a01 = W::Min16(W::Add16(a01, W::And(s01, rgbMask)), W::Set16(255));
                                a23 = W::Min16(W::Add16(a23, W::And(s23, rgbMask)), W::Set16(255));
                            }
                            if constexpr (kFog) {
                                I f01 = W::Or(W::And(AlphaWords(s01), rgbMask), alphaFull);
                                I f23 = W::Or(W::And(AlphaWords(s23), rgbMask), alphaFull);
                                a01 = Blend255(a01, f01, fogColor, W::Sub16(W::Set16(255), f01));
                                a23 = Blend255(a23, f23, fogColor, W::Sub16(W::Set16(255), f23));
                            }
                        }
                    }
                    if (alphaTest) {
                        I alpha = W::Srli32(W::Packus16(a01, a23), 24);
                        // Dword compares of 0..255 give the same answers as the word compares.
                        live = W::And(live, Compare<true>(p.st->alphaFunc, alpha, alphaRef));
                    }
                    I m = W::Packs32(live, zero);
                    // Lanes left out write back what they hold: a select costs less than a branch
                    // on whether there are any.
                    I old = W::LoadPixels(c16, moved);
                    if (blend) {
                        I d01, d23;
                        UnpackTarget(old, is565, d01, d23);
                        // Alpha keeps its own value through the blend (factor 255 against 0).
                        I sf01 = W::Or(W::And(AlphaWords(a01), rgbMask), alphaFull);
                        I sf23 = W::Or(W::And(AlphaWords(a23), rgbMask), alphaFull);
                        a01 = Blend255(a01, sf01, d01, W::Sub16(W::Set16(255), sf01));
                        a23 = Blend255(a23, sf23, d23, W::Sub16(W::Set16(255), sf23));
                    }
                    if constexpr (kDither) {
                        a01 = W::Min16(W::Add16(a01, dither01), W::Set16(255));
                        a23 = W::Min16(W::Add16(a23, dither23), W::Set16(255));
                    }
                    I out = PackTarget(a01, a23, fields);
                    W::StorePixels(c16, Select(m, out, old), moved);
                    if constexpr (kZ16) {
                        if (p.zWrite) W::StorePixels(z16, W::Xor(Select(m, zq, zold), zsign), moved);
                    }
                    if constexpr (kZ32) {
                        if (p.zWrite) W::StoreDepths(z32, W::Xor(Select(live, zq, zold), flip32), moved);
                    }
                }
                col = W::Add32(col, colStep);
                spec = W::Add32(spec, specStep);
                u = W::Add32(u, duGroup);
                v = W::Add32(v, dvGroup);
            }
        }
    };
};

// The dispatch entries of the runs of width W: a run function and triangle rows with the run inlined,
// for the sampling kinds and depth modes the vector runs take.
template <typename W>
struct VectorEntries {
    // No mix of levels.
    template <Tex T, ZMode>
    static constexpr bool kTaken = T != Tex::General;

    template <Tex T, ZMode Z, uint32_t F>
    static void DrawRun(const Pixel& p, const Run& r, int n, uint16_t* dst, uint8_t* zrow, int x, int y) {
        const typename WideRuns<W>::template Row<T, Z, F> row(p, r);
        typename WideRuns<W>::template Row<T, Z, F>::Values values;
        row.StartRow(r, y, kAllChanged, values);
        row.Draw(r, values, n, dst, zrow, x);
    }
    template <Tex T, ZMode Z, uint32_t F>
    struct Run {
        static constexpr RunFn Get() {
            if constexpr (kTaken<T, Z>) {
                return DrawRun<T, Z, F>;
            } else {
                return nullptr;
            }
        }
    };
    template <Tex T, ZMode Z, uint32_t F>
    struct Rows {
        static constexpr RowsFn Get() {
            if constexpr (kTaken<T, Z>) {
                return raster::TriangleRows<typename WideRuns<W>::template Row<T, Z, F>>;
            } else {
                return nullptr;
            }
        }
    };
};

// The run and triangle-row code of width W for the feature sets from First on (see run_dispatch.h).
template <typename W, uint32_t First>
RunFn FindRun(Tex t, ZMode z, uint32_t features) {
    return Dispatch<VectorEntries<W>::template Run, First, kPlainFeatures>::Find(t, z, features);
}
template <typename W, uint32_t First>
RowsFn FindRows(Tex t, ZMode z, uint32_t features) {
    return Dispatch<VectorEntries<W>::template Rows, First, kPlainFeatures>::Find(t, z, features);
}

}  // namespace platform::device3d::raster
