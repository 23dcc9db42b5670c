#pragma once
// The span loop: a row of a triangle cut into runs, divided for perspective at their ends and
// handed to the pixel runs. A vector file includes it only where its own instruction set is on,
// so that its spans are compiled for that set with their runs inlined.
#include <algorithm>
#include <type_traits>

#include "platform/device3d/row_walk.h"
#include "platform/device3d/span.h"

namespace platform::device3d::raster {

// Runs whose function is looked up one by one, as the mip level can change from run to run.
struct LookedUpRuns {
    LookedUpRuns(const Pixel&, const Run&) {}
    void StartRow(const Run&, int) {}
};

// The rows of one triangle (or one line pixel): what stays the same over them is worked out
// once, and each row's runs are drawn by a RowRuns (its Draw inlined), or looked up one by one
// with LookedUpRuns.
template <typename RowRuns, bool kVectorSetup = kSse2Setup>
class SpanDrawer {
public:
    [[gnu::always_inline]] SpanDrawer(RasterJob& job, const Pixel& p, const SpanSetup& t)
        : job_(job), p_(p), t_(t), r_(Prepared(t)), runs_(p, r_) {}

    // One row of pixels [x0, x1) at y, from attribute values at x0.
    [[gnu::always_inline]] void Row(const double* base, int y, int x0, int x1) {
        RasterJob& job = job_;
        const Pixel& p = p_;
        const SpanSetup& t = t_;
        Run& r = r_;
        const PixelView& target = job.target;
        uint16_t* dst = reinterpret_cast<uint16_t*>(target.pixels + static_cast<ptrdiff_t>(y) * target.pitch);
        uint8_t* zrow = job.zbuffer ? job.zbuffer->pixels + static_cast<ptrdiff_t>(y) * job.zbuffer->pitch : nullptr;
        const float* dx = t.dx;
        // a + 0 * d is a: values without a step are the same in every row or run; those that
        // step along the row were stepped by the row before and start again here.
        for (int j = 0; j < t.rowVaryingCount; ++j) {
            int k = t.rowVarying[j];
            r.c[k] = ToFixed(base[A::kR + k]);
        }
        r.z = static_cast<float>(base[A::kZ]);
        runs_.StartRow(r, y);
        const bool depthSteps = dx[A::kZ] != 0;
        // The texture terms step from run to run, and with perspective are divided at each run's ends.
        const double du = dx[A::kU], dv = dx[A::kV], dw = dx[A::kW];
        double us = base[A::kU], vs = base[A::kV], w0 = base[A::kW];

        for (int x = x0; x < x1;) {
            const int n = std::min(kRun, x1 - x);
            if (depthSteps) r.z = static_cast<float>(base[A::kZ] + (x - x0) * static_cast<double>(dx[A::kZ]));
            const double ue = us + n * du, ve = vs + n * dv, w1 = w0 + n * dw;

            RunFn fn = t.fn;
            bool drawn = true;
            if (textured_) {
                double s0 = us, t0 = vs, s1 = ue, t1 = ve;
                if (job.perspective) {
                    if (w0 <= 0 || w1 <= 0) {
                        drawn = false;
                    } else {
                        // Both ends divided anew: the start comes out as the run before's end
                        // did, and the two divisions overlap instead of a branch on which to do.
                        const double q0 = 1.0 / w0, q1 = 1.0 / w1;
                        s0 = us * q0;
                        t0 = vs * q0;
                        s1 = ue * q1;
                        t1 = ve * q1;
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
                    fn = PickRun(p, kind, ZModeOf(job), r.l0);
                }
                if (drawn) RunCoords<kVectorSetup>(job.state->wrap, r.l0, s0, t0, s1, t1, n, r.u, r.v, r.du, r.dv);
            }
            if (drawn) {
                if constexpr (kLookUp) {
                    fn(p, r, n, dst, zrow, x, y);
                } else {
                    runs_.Draw(r, n, dst, zrow, x);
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

private:
    static constexpr bool kLookUp = std::is_same_v<RowRuns, LookedUpRuns>;

    // The run values that hold over every row.
    [[gnu::always_inline]] static Run Prepared(const SpanSetup& t) {
        Run r;
        r.dz = t.dx[A::kZ];
        for (int k = 0; k < 8; ++k) {
            r.dc[k] = t.dc[k];
            r.c[k] = k < t.channels ? t.c[k] : 0;
        }
        r.u = r.v = r.du = r.dv = 0;
        r.mix = 0;
        r.l0 = t.level;
        r.flatColor = t.dc[0] == 0 && t.dc[1] == 0 && t.dc[2] == 0 && t.dc[3] == 0;
        r.flatSpecular = t.dc[4] == 0 && t.dc[5] == 0 && t.dc[6] == 0 && t.dc[7] == 0;
        r.z = 0;
        return r;
    }

    RasterJob& job_;
    const Pixel& p_;
    const SpanSetup& t_;
    const bool textured_ = job_.texture != nullptr;
    Run r_;
    RowRuns runs_;
};

// One row of pixels [x0, x1) at y, from attribute values at x0.
template <typename RowRuns, bool kVectorSetup = kSse2Setup>
void Span(RasterJob& job, const Pixel& p, const SpanSetup& t, const double* base, int y, int x0, int x1) {
    SpanDrawer<RowRuns, kVectorSetup>(job, p, t).Row(base, y, x0, x1);
}

// A triangle's rows from rowBegin to rowEnd, the walk of its edges and its runs compiled together.
template <typename RowRuns, bool kVectorSetup = kSse2Setup>
void TriangleRows(RasterJob& job, const TriangleSetup& t, int32_t rowBegin, int32_t rowEnd) {
    // The set-up may have been copied: its pointers are to be taken from where it is now.
    Pixel p = t.p;
    p.st = job.state;
    SpanSetup setup = t.setup;
    setup.dx = t.dx;
    setup.dy = t.dy;
    SpanDrawer<RowRuns, kVectorSetup> drawer(job, p, setup);
    WalkRows(job, t, rowBegin, rowEnd, [&](const double* base, int y, int x0, int x1) { drawer.Row(base, y, x0, x1); });
}

}  // namespace platform::device3d::raster
