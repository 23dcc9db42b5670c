#pragma once
// One row of a triangle: the set-up that stays fixed over its rows, and the span loop that cuts
// a row into runs, divides for perspective at their ends and hands each to a pixel run.
#include <algorithm>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/device3d/pixel_math.h"
#include "platform/device3d/pixel_run.h"
#include "platform/device3d/raster.h"
#include "platform/device3d/run_dispatch.h"

namespace platform::device3d::raster {

using A = RasterVertex;

// What stays fixed over the rows of one triangle.
struct SpanSetup {
    const float* dx;
    const float* dy;
    int32_t dc[8];  // colour steps in 16.16
    int channels;   // colour values a run needs: 4, or 8 with specular light or fog
    // The colour values among them that change along a row, and those that change from row to
    // row; the others are the same over the whole triangle.
    int varying[8], rowVarying[8];
    int varyingCount = 0, rowVaryingCount = 0;
    int32_t c[8];    // the values at the first vertex, 16.16
    bool lodPerRun;  // the mip level or filter can change from run to run
    // Without lodPerRun: the one sampling of the whole triangle.
    Tex kind = Tex::None;
    Level level;
    RunFn fn = nullptr;
};

inline ZMode ZModeOf(const RasterJob& job) {
    return !job.zbuffer ? ZMode::None : (job.zbuffer->bits == 16 ? ZMode::Z16 : ZMode::Z32);
}

Pixel MakePixel(const RasterJob& job);
SpanSetup MakeSpanSetup(const RasterJob& job, const Pixel& p, const double* a0, const float* dx, const float* dy);
// The run code for a sampling, depth mode and level, vector where the vector runs take it.
RunFn PickRun(const Pixel& p, Tex t, ZMode z, const Level& l);
// The span code of a triangle: one with its run inlined when the sampling is fixed.
SpanFn PickSpan(const RasterJob& job, const Pixel& p, const SpanSetup& t);
// The mip levels, their mix and the filter of one run, from the texture-coordinate slopes.
Tex PickLevels(const RasterJob& job, const float* dx, const float* dy, double us, double vs, double w0, Run& r, int& l1,
               uint32_t& mix);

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

// Whether the set-up of runs uses SSE2 (the same bits as the portable set-up, faster).
#if defined(__SSE2__)
inline constexpr bool kSse2Setup = true;
#else
inline constexpr bool kSse2Setup = false;
#endif

// Texture coordinates of a run over `level`, wrapped near the origin so the fixed point holds.
template <bool kVector>
[[gnu::always_inline]] inline void RunCoords(bool wrap, const Level& l, double us, double vs, double ue, double ve,
                                             int n, int32_t& u, int32_t& v, int32_t& du, int32_t& dv) {
    int32_t eu, ev;
#if defined(__SSE2__)
    if constexpr (kVector) {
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
    } else
#endif
    {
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
    }
    if (n == kRun) {
        du = (eu - u) / kRun;
        dv = (ev - v) / kRun;
    } else {
        du = (eu - u) / n;
        dv = (ev - v) / n;
    }
}

// One row of pixels [x0, x1) at y, from attribute values at x0.
// Runs whose function is looked up one by one, as the mip level can change from run to run.
struct LookedUpRuns {};

// Runs draws every run of the span with Runs::Draw (inlined), or looks each one up.
template <typename Runs, bool kVectorSetup = kSse2Setup>
void Span(RasterJob& job, const Pixel& p, const SpanSetup& t, const double* base, int y, int x0, int x1) {
    const PixelView& target = job.target;
    uint16_t* dst = reinterpret_cast<uint16_t*>(target.pixels + static_cast<ptrdiff_t>(y) * target.pitch);
    uint8_t* zrow = job.zbuffer ? job.zbuffer->pixels + static_cast<ptrdiff_t>(y) * job.zbuffer->pitch : nullptr;
    const ZMode zm = ZModeOf(job);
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
    // The texture terms step from run to run; with perspective each run divides only at its
    // end, as its start is the end of the run before.
    const double du = dx[A::kU], dv = dx[A::kV], dw = dx[A::kW];
    double us = base[A::kU], vs = base[A::kV], w0 = base[A::kW];
    double ps = 0, pt = 0;  // us / w0 and vs / w0 when startDivided
    bool startDivided = false;

    for (int x = x0; x < x1;) {
        const int n = std::min(kRun, x1 - x);
        if (depthSteps) r.z = static_cast<float>(base[A::kZ] + (x - x0) * static_cast<double>(dx[A::kZ]));
        const double ue = us + n * du, ve = vs + n * dv, w1 = w0 + n * dw;
        constexpr bool kLookUp = std::is_same_v<Runs, LookedUpRuns>;
        RunFn fn = t.fn;
        bool drawn = true;
        if (textured) {
            double s0 = us, t0 = vs, s1 = ue, t1 = ve;
            if (job.perspective) {
                if (w0 <= 0 || w1 <= 0) {
                    drawn = startDivided = false;
                } else {
                    if (!startDivided) {
                        const double q0 = 1.0 / w0;
                        ps = us * q0;
                        pt = vs * q0;
                    }
                    const double q1 = 1.0 / w1;
                    s0 = ps;
                    t0 = pt;
                    s1 = ps = ue * q1;
                    t1 = pt = ve * q1;
                    startDivided = true;
                }
            }
            if (drawn && kLookUp && t.lodPerRun) {
                int l1 = 0;
                uint32_t mix = 0;
                Tex kind = PickLevels(job, dx, t.dy, s0, t0, w0, r, l1, mix);
                r.mix = mix;
                if (mix) {
                    r.l1 = MakeLevel((*job.texture)[l1]);
                    RunCoords<kVectorSetup>(job.state->wrap, r.l1, s0, t0, s1, t1, n, r.u1, r.v1, r.du1, r.dv1);
                }
                fn = PickRun(p, kind, zm, r.l0);
            }
            if (drawn) RunCoords<kVectorSetup>(job.state->wrap, r.l0, s0, t0, s1, t1, n, r.u, r.v, r.du, r.dv);
        }
        if (drawn) {
            if constexpr (kLookUp) {
                fn(p, r, n, dst, zrow, x, y);
            } else {
                Runs::Draw(p, r, n, dst, zrow, x, y);
            }
        }
        // The colours go on in the runs' own fixed-point steps.
        for (int j = 0; j < t.varyingCount; ++j) {
            const int k = t.varying[j];
            r.c[k] = StepFixed(r.c[k], r.dc[k], n);
        }
        us = ue;
        vs = ve;
        w0 = w1;
        x += n;
    }
}

}  // namespace platform::device3d::raster
