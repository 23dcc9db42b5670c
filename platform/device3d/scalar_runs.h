/*
 * Draws a run of pixels along one row in scalar code, with a DrawRun compiled for each pairing of
 * sampling kind, depth mode and feature set. A pixel goes through depth test, colour key,
 * texturing, specular, fog, alpha test and blending in that order, and one that fails a test
 * leaves both colour and depth as they were. FindScalarRun turns the run-time choices into one of
 * these functions through a Dispatch table; the two source files that use it take half of the
 * feature sets each.
 */
#pragma once
// The portable pixel runs: one pixel at a time, every state a compile-time choice or a test.
#include "platform/device3d/pixel_math.h"
#include "platform/device3d/pixel_run.h"
#include "platform/device3d/run_dispatch.h"

namespace platform::device3d::raster {

// dst and zrow point to the start of the row and x indexes both, so x to x + n must lie inside
// them: nothing is clipped here. With ZMode::None zrow is not touched.
template <Tex T, ZMode Z, uint32_t F>
void DrawRun(const Pixel& p, const Run& run, int n, uint16_t* dst, uint8_t* zrow, int x, int y) {
    // Stepping happens in a copy, so the caller's run keeps its start values; c points into that
    // copy.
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
        // Colours step at the top of the loop, before any `continue`, so a rejected pixel still
        // moves them on. The first pixel uses the start values unchanged.
        if (i) {
            for (int k = 0; k < 4; ++k) c[k] += r.dc[k];
            if constexpr (kSpecular) {
                for (int k = 4; k < 7; ++k) c[k] += r.dc[k];
            }
            if constexpr (kFog) c[7] += r.dc[7];
        }
        uint32_t zq = 0;
        if constexpr (Z != ZMode::None) {
            zq = DepthValue<Z == ZMode::Z32>(r.z, p.zScale, p.zBias);
            uint32_t old;
            if constexpr (Z == ZMode::Z16) {
                old = reinterpret_cast<uint16_t*>(zrow)[x];
            } else {
                old = reinterpret_cast<uint32_t*>(zrow)[x];
            }
            // The usual test is tried without going through Compare; an equal depth passes it.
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
                // The key is looked up in the first level only, even when two levels are mixed.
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
            // A texture's alpha replaces the vertex alpha instead of being multiplied with it.
            alpha = p.texAlpha ? t >> 24 : ca;
        }
        if constexpr (kSpecular) {
            // The sum is capped: 200 plus 100 gives 255 and does not run into the next channel
            // when packed.
            red = std::min<uint32_t>(255, red + Channel(c[4]));
            green = std::min<uint32_t>(255, green + Channel(c[5]));
            blue = std::min<uint32_t>(255, blue + Channel(c[6]));
        }
        if constexpr (kFog) {
            // The factor weights the pixel's own colour: 255 leaves no weight for the fog colour,
            // 0 leaves only the fog.
            uint32_t f = Channel(c[7]);
            red = Blend255(red, f, p.fogR, 255 - f);
            green = Blend255(green, f, p.fogG, 255 - f);
            blue = Blend255(blue, f, p.fogB, 255 - f);
        }
        // Tested on the final alpha, before the target is read or the depth written.
        if (kExtra && p.alphaTest && !Compare(p.st->alphaFunc, alpha, p.st->alphaRef)) continue;
        if (kExtra && p.blend) {
            uint32_t sf, df;
            switch (p.st->srcBlend) {
                case kBlendZero: sf = 0; break;
                case kBlendSrcAlpha:
                case kBlendBothSrcAlpha: sf = alpha; break;
                case kBlendInvSrcAlpha: sf = 255 - alpha; break;
                // Source factors not listed count as one, while destination factors not listed
                // count as zero.
                default: sf = 255; break;
            }
            // This source mode sets both factors and ignores destBlend: alpha 64 gives 64 and 191.
            if (p.st->srcBlend == kBlendBothSrcAlpha) {
                df = 255 - alpha;
            } else {
                switch (p.st->destBlend) {
                    case kBlendOne: df = 255; break;
                    case kBlendSrcAlpha: df = alpha; break;
                    case kBlendInvSrcAlpha:
                    case kBlendBothSrcAlpha: df = 255 - alpha; break;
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
            // Depth is written last, so keyed or alpha-tested holes do not hide what is drawn
            // behind them later.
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

// The entry Dispatch asks for; it has a function for every combination, so no table slot is null.
template <Tex T, ZMode Z, uint32_t F>
struct ScalarRunEntry {
    static constexpr RunFn Get() { return DrawRun<T, Z, F>; }
};

// The portable runs of the feature sets from First on (see run_dispatch.h).
template <uint32_t First>
RunFn FindScalarRun(Tex t, ZMode z, uint32_t features) {
    // features must lie in [First, First + kPlainFeatures), because Find subtracts First and does
    // not check the range.
    return Dispatch<ScalarRunEntry, First, kPlainFeatures>::Find(t, z, features);
}

}  // namespace platform::device3d::raster
