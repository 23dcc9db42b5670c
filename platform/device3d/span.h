#pragma once
// One row of a triangle: the set-up that stays fixed over its rows, the choice of its span code
// and the texture coordinates of a run (the span loop itself is in span_loop.h).
#include <algorithm>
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
// The row code of a triangle: one with its run inlined when the sampling is fixed.
RowsFn PickRows(const RasterJob& job, const Pixel& p, const SpanSetup& t);
// The span code of a line's pixels.
SpanFn LineSpan(const Pixel& p);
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
// ToFixed of four values at once, in one register.
inline __m128i ToFixed4(const double* v) {
    return _mm_unpacklo_epi64(ToFixed2(_mm_loadu_pd(v)), ToFixed2(_mm_loadu_pd(v + 2)));
}
inline __m128i ToFixed4(const float* v) {
    const __m128 f = _mm_loadu_ps(v);
    return _mm_unpacklo_epi64(ToFixed2(_mm_cvtps_pd(f)), ToFixed2(_mm_cvtps_pd(_mm_movehl_ps(f, f))));
}
// Whether both ends of a run's texel coordinates (u, v) lie within 16383 - size / 2 of the origin.
inline bool Near(__m128d start, __m128d end, __m128d size) {
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d reach = _mm_max_pd(_mm_andnot_pd(sign, start), _mm_andnot_pd(sign, end));
    const __m128d limit = _mm_sub_pd(_mm_set1_pd(16383.0), _mm_mul_pd(size, _mm_set1_pd(0.5)));
    return _mm_movemask_pd(_mm_cmplt_pd(reach, limit)) == 3;
}
#endif

// Whether the set-up of runs uses SSE2 (the same pixels as the portable set-up, faster).
#if defined(__SSE2__)
inline constexpr bool kSse2Setup = true;
#else
inline constexpr bool kSse2Setup = false;
#endif

// The colour values in 16.16 of a row that starts with attribute values `base`, into `c`:
// those that change from row to row, where `half` says whether values 0-3 and 4-7 do. The vector
// set-up converts a whole half at once, each half in one store as the runs load it; a value
// without a step converts to what it holds.
template <bool kVector>
[[gnu::always_inline]] inline void RowColors(const SpanSetup& t, const bool* half, const double* base, int32_t* c) {
#if defined(__SSE2__)
    if constexpr (kVector) {
        for (int h = 0; h < 2; ++h) {
            if (half[h]) _mm_storeu_si128(reinterpret_cast<__m128i*>(c + 4 * h), ToFixed4(base + A::kR + 4 * h));
        }
        return;
    }
#endif
    for (int j = 0; j < t.rowVaryingCount; ++j) {
        const int k = t.rowVarying[j];
        c[k] = ToFixed(base[A::kR + k]);
    }
}

// The step per pixel from one 16.16 coordinate to another over `n` pixels. The ends may lie
// at the two ends of ToFixed's range (a triangle that reaches to the eye), whose difference
// does not fit 32 bits.
inline int32_t RunStep(int32_t from, int32_t to, int n) {
    return static_cast<int32_t>(std::clamp<int64_t>((int64_t{to} - from) / n, INT32_MIN, INT32_MAX));
}

// Texture coordinates of a run over `level`, wrapped near the origin so the fixed point holds.
template <bool kVector>
[[gnu::always_inline]] inline void RunCoords(bool wrap, const Level& l, double us, double vs, double ue, double ve,
                                             int n, int32_t& u, int32_t& v, int32_t& du, int32_t& dv) {
#if defined(__SSE2__)
    if constexpr (kVector) {
        const __m128d size = _mm_setr_pd(l.w, l.h);
        __m128d start = _mm_mul_pd(_mm_setr_pd(us, vs), size), end = _mm_mul_pd(_mm_setr_pd(ue, ve), size);
        // A wrapped run samples by its 16.16 values modulo the level's size, so near the origin,
        // where neither end lies 16383 - size / 2 texels out, the wrap changes no sample: no
        // value reaches ToFixed's limits or overflows along the run with it or without it.
        if (wrap && !Near(start, end, size)) {
            // Scaling by a power of two is exact, so start / size is (us, vs) itself.
            __m128d q = l.wm >= 0 && l.hm >= 0 ? _mm_setr_pd(us, vs) : _mm_div_pd(start, size);
            __m128d k = _mm_mul_pd(_mm_cvtepi32_pd(_mm_srai_epi32(ToFixed2(q), 16)), size);
            start = _mm_sub_pd(start, k);
            end = _mm_sub_pd(end, k);
        }
        __m128i s = ToFixed2(start), e = ToFixed2(end);
        u = _mm_cvtsi128_si32(s);
        v = _mm_cvtsi128_si32(_mm_shuffle_epi32(s, 1));
        if (n == kRun) {
            du = RunStep(u, _mm_cvtsi128_si32(e), kRun);
            dv = RunStep(v, _mm_cvtsi128_si32(_mm_shuffle_epi32(e, 1)), kRun);
        } else {
            // RunStep of both in double, without two 64-bit divisions: the difference of two 32-bit
            // values is exact, and a quotient by less than kRun that is not whole lies too far from
            // the next whole number for its rounding to cross it.
            __m128d d = _mm_div_pd(_mm_sub_pd(_mm_cvtepi32_pd(e), _mm_cvtepi32_pd(s)), _mm_set1_pd(n));
            d = _mm_min_pd(_mm_max_pd(d, _mm_set1_pd(INT32_MIN)), _mm_set1_pd(INT32_MAX));
            const __m128i step = _mm_cvttpd_epi32(d);
            du = _mm_cvtsi128_si32(step);
            dv = _mm_cvtsi128_si32(_mm_shuffle_epi32(step, 1));
        }
        return;
    }
#endif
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
    const int32_t eu = ToFixed(fu), ev = ToFixed(fv);
    if (n == kRun) {
        du = RunStep(u, eu, kRun);
        dv = RunStep(v, ev, kRun);
    } else {
        du = RunStep(u, eu, n);
        dv = RunStep(v, ev, n);
    }
}

}  // namespace platform::device3d::raster
