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
    struct Values {};
    LookedUpRuns(const Pixel&, const Run&) {}
    void StartRow(const Run&, int, const bool*, Values&) const {}
};

// The rows of one triangle (or one line pixel): what stays the same over them is worked out
// once, and each row's runs are drawn by a RowRuns (its Draw inlined), or looked up one by one
// with LookedUpRuns. A row is made ready (its start values and its first run's texture
// coordinates, a chain of divisions and conversions) apart from its drawing, so that the rows
// of a triangle can make the next row ready while one draws.
template <typename RowRuns, bool kVectorSetup = kSse2Setup>
class SpanDrawer {
public:
    // Where a row's drawing is: the run at [x, x + n) made ready.
    struct RunPlace {
        int x = 0, n = 0;
        double us = 0, vs = 0, w0 = 0;  // the texture terms where the next run starts
        RunFn fn = nullptr;
        bool drawn = false;
    };
    // A row on its way.
    struct RowState {
        Run r;
        typename RowRuns::Values values;
        uint16_t* dst = nullptr;
        uint8_t* zrow = nullptr;
        int y = 0, x0 = 0, x1 = 0;
        double z0 = 0;
        RunPlace run;
    };

    [[gnu::always_inline]] SpanDrawer(RasterJob& job, const Pixel& p, const SpanSetup& t)
        : job_(job), p_(p), t_(t), runs_(p, Prepared(t)) {
        for (int j = 0; j < t.rowVaryingCount; ++j) rowVaryingHalf_[t.rowVarying[j] / 4] = true;
    }

    // A state for this drawer's rows, holding the values that hold over every row.
    [[gnu::always_inline]] void Begin(RowState& s) const {
        s.r = Prepared(t_);
        runs_.StartRow(s.r, 0, kAllChanged, s.values);
    }

    // Makes row [x0, x1) at y ready, from attribute values at x0.
    [[gnu::always_inline]] void Ready(const double* base, int y, int x0, int x1, RowState& s) const {
        const PixelView& target = job_.target;
        s.dst = reinterpret_cast<uint16_t*>(target.pixels + static_cast<ptrdiff_t>(y) * target.pitch);
        s.zrow = job_.zbuffer ? job_.zbuffer->pixels + static_cast<ptrdiff_t>(y) * job_.zbuffer->pitch : nullptr;
        // a + 0 * d is a: values without a step are the same in every row or run; those that
        // step along the row were stepped by the row before and start again here.
        RowColors<kVectorSetup>(t_, rowVaryingHalf_, base, s.r.c);
        s.z0 = base[A::kZ];
        s.r.z = static_cast<float>(s.z0);
        runs_.StartRow(s.r, y, rowVaryingHalf_, s.values);
        s.y = y;
        s.x0 = x0;
        s.x1 = x1;
        s.run.x = x0;
        s.run.us = base[A::kU];
        s.run.vs = base[A::kV];
        s.run.w0 = base[A::kW];
        ReadyRun(s, s.run);
    }

    // Draws the row made ready in `s`, run after run.
    [[gnu::always_inline]] void Draw(RowState& s) const {
        Run& r = s.r;
        // In registers along the row.
        RunPlace at = s.run;
        for (;;) {
            if (at.drawn) {
                if constexpr (kLookUp) {
                    at.fn(p_, r, at.n, s.dst, s.zrow, at.x, s.y);
                } else {
                    runs_.Draw(r, s.values, at.n, s.dst, s.zrow, at.x);
                }
            }
            // The colours go on in the runs' own fixed-point steps.
            for (int j = 0; j < t_.varyingCount; ++j) {
                const int k = t_.varying[j];
                r.c[k] = StepFixed(r.c[k], r.dc[k], at.n);
            }
            at.x += at.n;
            if (at.x >= s.x1) return;
            ReadyRun(s, at);
        }
    }

    // One row of pixels [x0, x1) at y, from attribute values at x0.
    void Row(const double* base, int y, int x0, int x1) const {
        RowState s;
        Begin(s);
        Ready(base, y, x0, x1, s);
        Draw(s);
    }

private:
    static constexpr bool kLookUp = std::is_same_v<RowRuns, LookedUpRuns>;

    // The run of row `s` at at.x made ready: its length, depth and texture coordinates, and its code.
    [[gnu::always_inline]] void ReadyRun(RowState& s, RunPlace& at) const {
        RasterJob& job = job_;
        const SpanSetup& t = t_;
        Run& r = s.r;
        const float* dx = t.dx;
        const int x = at.x, n = std::min(kRun, s.x1 - x);
        at.n = n;
        if (dx[A::kZ] != 0) r.z = static_cast<float>(s.z0 + (x - s.x0) * static_cast<double>(dx[A::kZ]));
        // The texture terms step from run to run, and with perspective are divided at each run's ends.
        const double us = at.us, vs = at.vs, w0 = at.w0;
        const double ue = us + n * static_cast<double>(dx[A::kU]), ve = vs + n * static_cast<double>(dx[A::kV]),
                     w1 = w0 + n * static_cast<double>(dx[A::kW]);
        at.us = ue;
        at.vs = ve;
        at.w0 = w1;
        at.fn = t.fn;
        at.drawn = true;
        if (!textured_) return;
        double s0 = us, t0 = vs, s1 = ue, t1 = ve;
        if (job.perspective) {
            if (w0 <= 0 || w1 <= 0) {
                at.drawn = false;
                return;
            }
            // Both ends divided anew: the start comes out as the run before's end did, and the
            // two divisions overlap instead of a branch on which to do.
            const double q0 = 1.0 / w0, q1 = 1.0 / w1;
            s0 = us * q0;
            t0 = vs * q0;
            s1 = ue * q1;
            t1 = ve * q1;
        }
        if (kLookUp && t.lodPerRun) {
            int l1 = 0;
            uint32_t mix = 0;
            Tex kind = PickLevels(job, dx, t.dy, s0, t0, w0, r, l1, mix);
            r.mix = mix;
            if (mix) {
                r.l1 = MakeLevel((*job.texture)[l1]);
                RunCoords<kVectorSetup>(job.state->wrap, r.l1, s0, t0, s1, t1, n, r.u1, r.v1, r.du1, r.dv1);
            }
            at.fn = PickRun(p_, kind, ZModeOf(job), r.l0);
        }
        RunCoords<kVectorSetup>(job.state->wrap, r.l0, s0, t0, s1, t1, n, r.u, r.v, r.du, r.dv);
    }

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
    // Whether colour values 0-3 and 4-7 change from row to row: all the values of a half are
    // converted anew, as those without a step convert to what they hold.
    bool rowVaryingHalf_[2] = {false, false};
    RowRuns runs_;
};

// One row of pixels [x0, x1) at y, from attribute values at x0.
template <typename RowRuns, bool kVectorSetup = kSse2Setup>
void Span(RasterJob& job, const Pixel& p, const SpanSetup& t, const double* base, int y, int x0, int x1) {
    SpanDrawer<RowRuns, kVectorSetup>(job, p, t).Row(base, y, x0, x1);
}

// A triangle's rows from rowBegin to rowEnd, the walk of its edges and its runs compiled
// together. Each row is made ready before the row above it draws.
template <typename RowRuns, bool kVectorSetup = kSse2Setup>
void TriangleRows(RasterJob& job, const TriangleSetup& t, int32_t rowBegin, int32_t rowEnd) {
    // The set-up may have been copied: its pointers are to be taken from where it is now.
    Pixel p = t.p;
    p.st = job.state;
    SpanSetup setup = t.setup;
    setup.dx = t.dx;
    setup.dy = t.dy;
    using Drawer = SpanDrawer<RowRuns, kVectorSetup>;
    const Drawer drawer(job, p, setup);
    RowWalk walk(job, t, rowBegin, rowEnd);
    RowSpan span;
    if (!walk.Next(span)) return;
    typename Drawer::RowState rows[2];
    drawer.Begin(rows[0]);
    drawer.Begin(rows[1]);
    int now = 0;
    drawer.Ready(span.base, span.y, span.x0, span.x1, rows[now]);
    for (bool more = true; more; now ^= 1) {
        more = walk.Next(span);
        if (more) drawer.Ready(span.base, span.y, span.x0, span.x1, rows[now ^ 1]);
        drawer.Draw(rows[now]);
    }
    walk.AddDrawn(job);
}

}  // namespace platform::device3d::raster
