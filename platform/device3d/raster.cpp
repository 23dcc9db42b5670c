#include "platform/device3d/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/device3d/band_workers.h"
#include "platform/device3d/clipper.h"
#include "platform/device3d/primitive_setup.h"
#include "platform/device3d/row_walk.h"
#include "platform/device3d/span.h"

namespace platform::device3d {

using namespace raster;

namespace {

// Coordinates beyond the guard band are clipped first so that the fixed-point edge maths cannot
// overflow.
constexpr float kGuard = 16384.0f;

bool Finite(float f) { return std::isfinite(f); }

// Whether every value of a vertex is finite, from the bits of all at once: a float is not when
// its exponent bits are all set, and only then does adding one to them carry into the sign bit.
bool AllFinite(const RasterVertex& v) {
    constexpr uint32_t kExponent = 0x7F800000, kExponentOne = 0x00800000;
#if defined(__SSE2__)
    const __m128i exponent = _mm_set1_epi32(static_cast<int32_t>(kExponent));
    const __m128i one = _mm_set1_epi32(static_cast<int32_t>(kExponentOne));
    auto carry = [&](__m128i bits) { return _mm_add_epi32(_mm_and_si128(bits, exponent), one); };
    static_assert(A::kCount == 12);
    const __m128i* a = reinterpret_cast<const __m128i*>(v.a);
    const __m128i xy = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.x));
    const __m128i carried = _mm_or_si128(_mm_or_si128(carry(xy), carry(_mm_loadu_si128(a))),
                                         _mm_or_si128(carry(_mm_loadu_si128(a + 1)), carry(_mm_loadu_si128(a + 2))));
    return _mm_movemask_ps(_mm_castsi128_ps(carried)) == 0;
#else
    auto carry = [](float f) { return (std::bit_cast<uint32_t>(f) & kExponent) + kExponentOne; };
    uint32_t carried = carry(v.x) | carry(v.y);
    for (float f : v.a) carried |= carry(f);
    return (carried >> 31) == 0;
#endif
}

void Grow(RasterJob& job, int x0, int x1, int y) { job.drawn = Union(job.drawn, Rect{x0, y, x1, y + 1}); }

int64_t Snap(float coordinate) { return static_cast<int64_t>(std::floor(coordinate * kSubpixel + 0.5f)); }

// Snap of the three vertices' positions (inside the guard band), four at a time where SSE2 is
// on: the same float steps, and a floor exact for the band's range.
void SnapAll(const RasterVertex* const* v, SnappedPoint* s) {
#if defined(__SSE2__)
    auto snap = [](__m128 c) {
        c = _mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(static_cast<float>(kSubpixel))), _mm_set1_ps(0.5f));
        const __m128i t = _mm_cvttps_epi32(c);
        // Truncation is one above the floor where it rounded a negative value up.
        return _mm_add_epi32(t, _mm_castps_si128(_mm_cmplt_ps(c, _mm_cvtepi32_ps(t))));
    };
    alignas(16) int32_t q[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(q), snap(_mm_setr_ps(v[0]->x, v[0]->y, v[1]->x, v[1]->y)));
    _mm_store_si128(reinterpret_cast<__m128i*>(q + 4), snap(_mm_setr_ps(v[2]->x, v[2]->y, 0, 0)));
    for (int i = 0; i < 3; ++i) s[i] = SnappedPoint{q[2 * i], q[2 * i + 1]};
#else
    for (int i = 0; i < 3; ++i) s[i] = SnappedPoint{Snap(v[i]->x), Snap(v[i]->y)};
#endif
}

// The rows of pixel centres from snapped Y `top` to `bottom`, cut to the scissor.
void Rows(const Rect& scissor, int64_t top, int64_t bottom, int64_t* yTop, int64_t* yEnd) {
    *yTop = std::max<int64_t>(CeilDiv(top, kSubpixel), scissor.top);
    *yEnd = std::min<int64_t>(CeilDiv(bottom, kSubpixel), scissor.bottom);
}

}  // namespace

bool CoversNoRow(const RasterJob& job, const RasterVertex* tri) {
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    for (int i = 0; i < 3; ++i) {
        if (!Finite(tri[i].y) || std::fabs(tri[i].x) > kGuard || std::fabs(tri[i].y) > kGuard) return false;
        const int64_t y = Snap(tri[i].y);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    int64_t yTop = 0, yEnd = 0;
    Rows(job.scissor, top, bottom, &yTop, &yEnd);
    return yTop >= yEnd;
}

bool raster::PlaceTriangle(const RasterJob& job, const A& a, const A& b, const A& c, TriangleEdges* e) {
    const A* v[3] = {&a, &b, &c};
    SnappedPoint* s = e->s;
    SnapAll(v, s);
    // Sorted by Y, keeping the order of equal ones (an insertion sort of three).
    if (s[1].Y < s[0].Y) {
        std::swap(s[0], s[1]);
        std::swap(v[0], v[1]);
    }
    if (s[2].Y < s[1].Y) {
        std::swap(s[1], s[2]);
        std::swap(v[1], v[2]);
        if (s[1].Y < s[0].Y) {
            std::swap(s[0], s[1]);
            std::swap(v[0], v[1]);
        }
    }
    int64_t cross = (s[1].X - s[0].X) * (s[2].Y - s[0].Y) - (s[2].X - s[0].X) * (s[1].Y - s[0].Y);
    if (cross == 0) return false;
    int64_t yTop = 0, yEnd = 0;
    Rows(job.scissor, s[0].Y, s[2].Y, &yTop, &yEnd);
    if (yTop >= yEnd) return false;
    e->yTop = static_cast<int32_t>(yTop);
    e->yEnd = static_cast<int32_t>(yEnd);
    e->longLeft = cross > 0;
    for (int i = 0; i < 3; ++i) e->v[i] = *v[i];
    return true;
}

raster::DrawSetup::DrawSetup(const RasterJob& job) : pixel_(MakePixel(job)), sampling_(SpanSampling(job)) {}

const raster::DrawSetup::Code& raster::DrawSetup::CodeOf(const RasterJob& job, const Pixel& p) {
    Code& c = code_[p.features & kDroppable];
    if (!c.rows) {
        SpanSetup t = sampling_;
        if (!t.lodPerRun) c.run = PickRun(p, t.kind, ZModeOf(job), t.level);
        c.rows = PickRows(job, p, t);
    }
    return c;
}

void raster::SetUpTriangle(const RasterJob& job, DrawSetup& shared, const TriangleEdges& e, TriangleSetup* t) {
    // A triangle without specular light or fog skips that work.
    Pixel& p = t->p;
    p = shared.PixelState();
    const A* v[3] = {&e.v[0], &e.v[1], &e.v[2]};
    auto all = [&](int k, float f) { return v[0]->a[k] == f && v[1]->a[k] == f && v[2]->a[k] == f; };
    if (all(A::kSR, 0) && all(A::kSG, 0) && all(A::kSB, 0)) p.features &= ~kRunSpecular;
    if (all(A::kFog, 255)) p.features &= ~kRunFog;
    const SnappedPoint* s = e.s;
    t->e = &e;

    // Attribute planes over the snapped positions.
    double x0 = static_cast<double>(s[0].X) / kSubpixel, y0 = static_cast<double>(s[0].Y) / kSubpixel;
    double x1 = static_cast<double>(s[1].X) / kSubpixel - x0, y1 = static_cast<double>(s[1].Y) / kSubpixel - y0;
    double x2 = static_cast<double>(s[2].X) / kSubpixel - x0, y2 = static_cast<double>(s[2].Y) / kSubpixel - y0;
    double area = x1 * y2 - x2 * y1;
    // Only the planes of the attributes the pixels read; the others stay flat. Every plane is
    // worked out, so that the loop has no branch, and those not read are masked to 0 before
    // they are narrowed (a value no pixel reads must not overflow a float).
    uint64_t read[A::kCount];
    auto use = [&](int first, int last, bool used) {
        for (int k = first; k <= last; ++k) read[k] = used ? ~uint64_t{0} : 0;
    };
    use(A::kZ, A::kZ, true);
    use(A::kW, A::kW, job.perspective);
    use(A::kU, A::kV, job.texture != nullptr);
    use(A::kR, A::kA, true);
    use(A::kSR, A::kSB, (p.features & kRunSpecular) != 0);
    use(A::kFog, A::kFog, (p.features & kRunFog) != 0);
    const double perArea = 1.0 / area;
    for (int k = 0; k < A::kCount; ++k) {
        const double v0 = v[0]->a[k];
        const double d1 = v[1]->a[k] - v0, d2 = v[2]->a[k] - v0;
        const double gx = (d1 * y2 - d2 * y1) * perArea, gy = (d2 * x1 - d1 * x2) * perArea;
        t->a0[k] = v0;
        t->dx[k] = static_cast<float>(std::bit_cast<double>(std::bit_cast<uint64_t>(gx) & read[k]));
        t->dy[k] = static_cast<float>(std::bit_cast<double>(std::bit_cast<uint64_t>(gy) & read[k]));
    }
    t->x0 = x0;
    t->y0 = y0;
    t->setup = shared.Sampling();
    SetSpanColors(p, t->a0, t->dx, t->dy, &t->setup);
    const DrawSetup::Code& code = shared.CodeOf(job, p);
    t->setup.fn = code.run;
    t->rows = code.rows;
}

namespace {

A LerpVertex(const A& a, const A& b, float t) {
    A r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    for (int k = 0; k < A::kCount; ++k) r.a[k] = a.a[k] + (b.a[k] - a.a[k]) * t;
    return r;
}

// Signed screen area of a polygon; positive when clockwise on screen (y down).
double Area(const RasterVertex* p, int n) {
    double a = 0;
    for (int i = 0; i < n; ++i) {
        const RasterVertex& q = p[i];
        const RasterVertex& r = p[i + 1 < n ? i + 1 : 0];
        a += static_cast<double>(q.x) * r.y - static_cast<double>(r.x) * q.y;
    }
    return a;
}

bool Culled(uint32_t mode, double area) {
    if (!(area != 0) || !std::isfinite(area)) return true;
    if (mode == kCullCounterClockwise) return area < 0;
    if (mode == kCullClockwise) return area > 0;
    return false;
}

// Liang-Barsky clip of a screen segment to a rectangle; attributes follow linearly.
bool ClipSegment(RasterVertex& a, RasterVertex& b, const Rect& r) {
    double t0 = 0, t1 = 1;
    double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - (r.left - 1.0), (r.right + 0.0) - a.x, a.y - (r.top - 1.0), (r.bottom + 0.0) - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return false;
    RasterVertex na = a, nb = b;
    auto at = [&](double t, RasterVertex& o) {
        o.x = static_cast<float>(a.x + dx * t);
        o.y = static_cast<float>(a.y + dy * t);
        for (int k = 0; k < RasterVertex::kCount; ++k) {
            o.a[k] = static_cast<float>(a.a[k] + (static_cast<double>(b.a[k]) - a.a[k]) * t);
        }
    };
    at(t0, na);
    at(t1, nb);
    a = na;
    b = nb;
    return true;
}

// Clips to one guard-band side: keeps where sign * coord <= kGuard.
int ClipGuard(const A* in, int n, A* out, bool useX, float sign) {
    return ClipPolygon(
        in, n, out, [&](const A& v) { return kGuard - sign * (useX ? v.x : v.y); }, LerpVertex);
}

}  // namespace

void RasterPolygon(RasterJob& job, const RasterVertex* poly, int count) {
    if (count < 3 || count > 8) return;
    bool inside = true;
    for (int i = 0; i < count; ++i) {
        const A& v = poly[i];
        if (!AllFinite(v)) return;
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
        if (n < 3) return;
    }
    for (int i = 1; i + 1 < n; ++i) {
        TriangleEdges e;
        if (!PlaceTriangle(job, cur[0], cur[i], cur[i + 1], &e)) continue;
        if (job.workers) {
            job.workers->Add(e);
            continue;
        }
        TriangleSetup t;
        SetUpTriangle(job, *job.shared, e, &t);
        DrawTriangleRows(job, t, e.yTop, e.yEnd);
    }
}

bool raster::SetUpLine(const RasterJob& job, const A& a, const A& b, LineSetup* l) {
    if (!Finite(a.x) || !Finite(a.y) || !Finite(b.x) || !Finite(b.y)) return false;
    if (std::fabs(a.x) > kGuard || std::fabs(a.y) > kGuard || std::fabs(b.x) > kGuard || std::fabs(b.y) > kGuard) {
        return false;  // the device clips lines to the guard band before they get here
    }
    l->ax = std::floor(a.x + 0.5);
    l->ay = std::floor(a.y + 0.5);
    l->bx = std::floor(b.x + 0.5);
    l->by = std::floor(b.y + 0.5);
    l->steps = static_cast<int>(std::max(std::fabs(l->bx - l->ax), std::fabs(l->by - l->ay)));
    if (l->steps == 0) return false;
    const Rect& sc = job.scissor;
    l->yTop = std::max(static_cast<int32_t>(std::min(l->ay, l->by)), sc.top);
    l->yEnd = std::min(static_cast<int32_t>(std::max(l->ay, l->by)) + 1, sc.bottom);
    if (l->yTop >= l->yEnd) return false;
    l->a = a;
    l->b = b;
    l->p = MakePixel(job);
    // Each pixel of a line is a span of its own: every value is worked out at each.
    l->setup = MakeSpanSetup(job, l->p, nullptr, l->zero, l->zero);
    l->span = LineSpan(l->p);
    return true;
}

void raster::DrawLineRows(RasterJob& job, const LineSetup& l, int32_t rowBegin, int32_t rowEnd) {
    Pixel p = l.p;
    p.st = job.state;
    SpanSetup setup = l.setup;
    setup.dx = setup.dy = l.zero;
    double base[A::kCount];
    const Rect& sc = job.scissor;
    const int32_t top = std::max(rowBegin, sc.top), bottom = std::min(rowEnd, sc.bottom);
    // The last pixel is left out, so joined lines do not draw their shared end twice.
    for (int i = 0; i < l.steps; ++i) {
        double t = static_cast<double>(i) / l.steps;
        int x = static_cast<int>(std::floor(l.ax + (l.bx - l.ax) * t + 0.5));
        int y = static_cast<int>(std::floor(l.ay + (l.by - l.ay) * t + 0.5));
        if (x < sc.left || x >= sc.right || y < top || y >= bottom) continue;
        for (int k = 0; k < A::kCount; ++k) base[k] = l.a.a[k] + (l.b.a[k] - l.a.a[k]) * t;
        l.span(job, p, setup, base, y, x, x + 1);
        Grow(job, x, x + 1, y);
    }
}

RasterVertex ScreenVertex(const TLVertex& t, bool perspective) {
    RasterVertex v;
    v.x = t.sx;
    v.y = t.sy;
    v.a[RasterVertex::kZ] = t.sz;
    v.a[RasterVertex::kW] = t.rhw;
    v.a[RasterVertex::kU] = perspective ? t.tu * t.rhw : t.tu;
    v.a[RasterVertex::kV] = perspective ? t.tv * t.rhw : t.tv;
    static_assert(RasterVertex::kFog == RasterVertex::kR + 7, "the colour and the specular bytes lie in a row");
#if defined(__SSE2__)
    // The eight bytes of both colours spread to words, each colour's B, G, R, A turned to R, G,
    // B, A, and widened to floats four at a time.
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(t.color)),
                                             _mm_cvtsi32_si128(static_cast<int32_t>(t.specular)));
    __m128i words = _mm_unpacklo_epi8(bytes, zero);
    words = _mm_shufflehi_epi16(_mm_shufflelo_epi16(words, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    _mm_storeu_ps(v.a + RasterVertex::kR, _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero)));
    _mm_storeu_ps(v.a + RasterVertex::kSR, _mm_cvtepi32_ps(_mm_unpackhi_epi16(words, zero)));
#else
    UnpackColor(t.color, v.a + RasterVertex::kR);
    UnpackColor(t.specular, v.a + RasterVertex::kSR);
#endif
    return v;
}

void CopyFlatColors(RasterVertex& to, const RasterVertex& from) {
    for (int k = RasterVertex::kR; k < RasterVertex::kCount; ++k) {
        if (k != RasterVertex::kFog) to.a[k] = from.a[k];
    }
}

bool FacesAway(const RasterVertex* poly, int count, uint32_t cull) { return Culled(cull, Area(poly, count)); }

bool DrawScreenPolygon(RasterJob& job, const RasterVertex* poly, int count, uint32_t cull) {
    if (FacesAway(poly, count, cull)) return false;
    RasterPolygon(job, poly, count);
    return true;
}

bool DrawScreenLine(RasterJob& job, RasterVertex a, RasterVertex b) {
    if (!ClipSegment(a, b, job.scissor)) return false;
    LineSetup l;
    if (!SetUpLine(job, a, b, &l)) return true;
    if (job.workers) {
        job.workers->Add(l);
    } else {
        DrawLineRows(job, l, l.yTop, l.yEnd);
    }
    return true;
}

uint16_t PackColor(PixelFormat format, uint32_t argb) {
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return format == PixelFormat::Rgb555 ? Pack<false>(r, g, b, false, 0, 0) : Pack<true>(r, g, b, false, 0, 0);
}

}  // namespace platform::device3d
