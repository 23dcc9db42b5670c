/*
 * Turns a job's render states into per-draw constants and picks the compiled code that draws with
 * them. MakePixel comes first, since its path and feature bits steer the later choices.
 * SpanSampling then settles the texture filter and level if one choice holds for the whole draw,
 * and SetSpanColors adds the colour steps. Where the level depends on the slopes, the choice is
 * left to PickLevels, run by run. PickRows and LineSpan give the code for triangles and lines.
 */
#include "platform/device3d/span_loop.h"

#include <array>
#include <cmath>

namespace platform::device3d::raster {
namespace {

// The vector runs take one power-of-two level and the usual alpha blend; everything else goes to
// the scalar runs.
bool VectorRun(const Pixel& p, Tex t, const Level& l) {
    if (p.path == PixelPath::Portable) return false;
    // The level's fields count only for textured draws. Tex::General, which mixes two levels, is
    // always left to the scalar runs.
    bool level = t == Tex::None || (t != Tex::General && l.wm >= 0 && l.hm >= 0 && l.shift >= 0);
    return level && (!p.blend || p.vectorBlend);
}

using RunTable = RunFn (*)(Tex, ZMode, uint32_t);
using RowsTable = RowsFn (*)(Tex, ZMode, uint32_t);

// The tables of a vector path, without and with kRunExtra.
struct VectorTables {
    // These are lookup functions, not finished tables; the plain and extra ones must be given
    // feature sets of their own half.
    RunTable runPlain, runExtra;
    RowsTable rowsPlain, rowsExtra;
};

// Any path but Avx2 gets the SSE2 set. A build without SSE2 returns null pointers, so callers ask
// VectorRun first and the path must be Portable there.
VectorTables TablesOf(PixelPath path) {
#if defined(__x86_64__)
    if (path == PixelPath::Avx2) return {Avx2RunPlain, Avx2RunExtra, Avx2RowsPlain, Avx2RowsExtra};
#endif
#if defined(__SSE2__)
    (void)path;
    return {Sse2RunPlain, Sse2RunExtra, Sse2RowsPlain, Sse2RowsExtra};
#else
    (void)path;
    return {};
#endif
}

// ToFixed of eight values, four at a time where SSE2 is on (the same bits).
template <typename T>
void ToFixedEach(const T* in, int32_t* out) {
#if defined(__SSE2__)
    for (int k = 0; k < 8; k += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), ToFixed4(in + k));
#else
    for (int k = 0; k < 8; ++k) out[k] = ToFixed(in[k]);
#endif
}

// A bit for each of eight values that is not 0.
uint32_t NonZero(const float* f) {
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    // The second four values land in bits 4 to 7: only f[1] and f[7] non-zero gives 0x82. A
    // negative zero counts as 0.
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(f), zero)) |
                                 _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(f + 4), zero)) << 4);
#else
    uint32_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= uint32_t{f[k] != 0} << k;
    return bits;
#endif
}

// The channels of each set of eight, in order: a set's list without a branch per channel.
struct ChannelList {
    // Set 0x85 has at = 0, 2, 7 and count 3; the places after count stay 0.
    uint8_t at[8];
    uint8_t count;
};
constexpr std::array<ChannelList, 256> kChannelLists = [] {
    std::array<ChannelList, 256> lists{};
    for (uint32_t set = 0; set < 256; ++set) {
        for (uint8_t k = 0; k < 8; ++k) {
            if (set & (1u << k)) lists[set].at[lists[set].count++] = k;
        }
    }
    return lists;
}();

void SetChannelList(uint32_t set, int* list, int* count) {
    const ChannelList& l = kChannelLists[set];
    // All eight places are copied whatever the count, so `list` needs room for eight.
    for (int j = 0; j < 8; ++j) list[j] = l.at[j];
    *count = l.count;
}

}  // namespace

// `extra` has to agree with the kRunExtra bit in p.features, as each lookup covers just one half
// of the feature sets.
RunFn PickRun(const Pixel& p, Tex t, ZMode z, const Level& l) {
    const bool extra = (p.features & kRunExtra) != 0;
    if (VectorRun(p, t, l)) {
        const VectorTables v = TablesOf(p.path);
        return (extra ? v.runExtra : v.runPlain)(t, z, p.features);
    }
    return extra ? ScalarRunExtra(t, z, p.features) : ScalarRunPlain(t, z, p.features);
}

Pixel MakePixel(const RasterJob& job) {
    const RasterState& s = *job.state;
    Pixel p{};
    p.st = &s;
    p.path = job.path;
    p.fog = s.fog;
    p.specular = s.specular;
    // Source one with destination zero just replaces the target, so it is treated as no blending
    // and needs no read of the old pixel.
    p.blend = s.blend && !(s.srcBlend == kBlendOne && s.destBlend == kBlendZero);
    // A test that always passes is dropped here, which can keep the draw in the plain feature
    // sets.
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
    // One x indexes both the colour and the depth row, so the narrower of the two sets the limit.
    p.rowWidth = job.zbuffer ? std::min(job.target.width, job.zbuffer->width) : job.target.width;
    // Each of these pairs comes to alpha and 255 - alpha in the scalar run too; with
    // kBlendBothSrcAlpha as source the destination mode does not matter.
    p.vectorBlend =
        (s.srcBlend == kBlendSrcAlpha && (s.destBlend == kBlendInvSrcAlpha || s.destBlend == kBlendBothSrcAlpha)) ||
        s.srcBlend == kBlendBothSrcAlpha;
    // Blending, alpha test and colour key share one bit, and the run tests at run time which of
    // them are on.
    p.features = (p.fog ? uint32_t{kRunFog} : 0u) | (p.specular ? uint32_t{kRunSpecular} : 0u) |
                 (p.dither ? uint32_t{kRunDither} : 0u) |
                 ((p.blend || p.alphaTest || p.colorKey) ? uint32_t{kRunExtra} : 0u);
    // Without a depth buffer 16 keeps the bias shift at 0. With 24 bits a bias of 3 becomes 3 << 8
    // = 768, so the depth must not be below 16 bits.
    int bits = job.zbuffer ? job.zbuffer->bits : 16;
    p.zScale = bits == 16 ? 65535.0 : (bits == 24 ? 16777215.0 : 4294967295.0);
    // One step of bias is one step of a 16-bit buffer, whatever the buffer's depth.
    p.zBias = s.zBias << (bits - 16);
    return p;
}

SpanSetup SpanSampling(const RasterJob& job) {
    SpanSetup t;
    const std::vector<TexelLevel>* tex = job.texture;
    const RasterState& s = *job.state;
    // One level with the same filter both ways needs no level of detail. Otherwise kind and level
    // are not set here and must not be relied on.
    t.lodPerRun = tex && (tex->size() > 1 || s.magFilter != s.minFilter);
    if (tex && !t.lodPerRun) {
        bool bilinear =
            s.magFilter == kFilterLinear || s.magFilter == kFilterMipLinear || s.magFilter == kFilterLinearMipLinear;
        t.kind = bilinear ? Tex::Bilinear : Tex::Point;
        t.level = MakeLevel((*tex)[0]);
    }
    return t;
}

void SetSpanColors(const Pixel& p, const double* a0, const float* dx, const float* dy, SpanSetup* t) {
    // Only the pointers are kept, so both arrays must outlive the setup.
    t->dx = dx;
    t->dy = dy;
    // Eight values in a row from kR: colour and alpha, specular, then fog, the order of a run's
    // channels 0 to 7.
    uint32_t steps = NonZero(dx + A::kR), rowSteps = NonZero(dy + A::kR);
    // Colours flat along the rows, as most small or distant triangles are, have no steps to convert.
    if (steps) {
        ToFixedEach(dx + A::kR, t->dc);
    } else {
        std::fill(t->dc, t->dc + 8, 0);
    }
    // Specular is channels 4 to 6 and fog is 7, so either feature brings in all eight.
    t->channels = (p.features & (kRunFog | kRunSpecular)) ? 8 : 4;
    const uint32_t channels = (1u << t->channels) - 1;
    // Without start values every channel is worked out anew in each row.
    rowSteps = a0 ? (steps | rowSteps) & channels : channels;
    steps &= channels;
    SetChannelList(steps, t->varying, &t->varyingCount);
    // A channel that changes along x is listed here as well, since rows start at different x. With
    // fog on, red changing along x and fog along y give varying 0 and rowVarying 0, 7.
    SetChannelList(rowSteps, t->rowVarying, &t->rowVaryingCount);
    if (a0) {
        // Channels outside rowVarying are the same over the whole triangle, so this start value
        // serves every row.
        ToFixedEach(a0 + A::kR, t->c);
    } else {
        std::fill(t->c, t->c + 8, 0);
    }
}

SpanSetup MakeSpanSetup(const RasterJob& job, const Pixel& p, const double* a0, const float* dx, const float* dy) {
    SpanSetup t = SpanSampling(job);
    SetSpanColors(p, a0, dx, dy, &t);
    // With the level chosen per run the sampling kind is not known yet, so no function is picked
    // here.
    if (!t.lodPerRun) t.fn = PickRun(p, t.kind, ZModeOf(job), t.level);
    return t;
}

// The mip levels, their mix and the filter of one run, from the texture-coordinate slopes.
Tex PickLevels(const RasterJob& job, const float* dx, const float* dy, double us, double vs, double w0, Run& r, int& l1,
               uint32_t& mix) {
    const std::vector<TexelLevel>* tex = job.texture;
    const RasterState& s = *job.state;
    const TexelLevel& top = (*tex)[0];
    int levels = static_cast<int>(tex->size());
    uint32_t filter = s.magFilter;
    double dudx, dvdx, dudy, dvdy;
    // Quotient rule on u = (u/w) / (1/w), with us, vs and w0 taken at the same point and w0 not 0.
    // A U slope of 0.02, a W slope of 0.01, us 0.5 and w0 0.5 give (0.02 - 0.005) / 0.5 = 0.03.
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
    // From here the slopes are in texels of the top level per pixel.
    dudx *= top.width;
    dudy *= top.width;
    dvdx *= top.height;
    dvdy *= top.height;
    // rho is the squared length of the longer step, hence the half: 4 texels per pixel give rho 16
    // and lod 2. A rho of 0 would have no logarithm and counts as lod 0.
    double rho = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
    double lod = rho > 0 ? 0.5 * std::log2(rho) : 0;
    if (lod > 0) filter = s.minFilter;
    int l0 = 0;
    l1 = 0;
    mix = 0;
    // This is the filter inside a level; kFilterLinearMipNearest mixes two levels but samples a
    // point in each.
    bool bilinear = filter == kFilterLinear || filter == kFilterMipLinear || filter == kFilterLinearMipLinear;
    if (lod > 0 && levels > 1) {
        if (filter == kFilterMipNearest || filter == kFilterMipLinear) {
            // Rounds to the nearest level, so lod 1.5 takes level 2, and stops at the smallest
            // one.
            l0 = std::min(levels - 1, static_cast<int>(lod + 0.5));
        } else if (filter == kFilterLinearMipNearest || filter == kFilterLinearMipLinear) {
            double fl = std::floor(lod);
            l0 = std::min(levels - 1, static_cast<int>(fl));
            l1 = std::min(levels - 1, l0 + 1);
            // lod 1.75 gives levels 1 and 2 with mix 192. The fraction is below 1, so mix stays at
            // or below 255; past the last level both are equal and mix stays 0.
            if (l1 != l0) mix = static_cast<uint32_t>((lod - fl) * 256.0);
        }
    }
    r.l0 = MakeLevel((*tex)[l0]);
    // A mix of 0 needs one level only and returns a simpler kind. The caller receives l1 and mix
    // and has to put the second level into the run itself.
    if (mix) {
        r.bilinear0 = bilinear;
        return Tex::General;
    }
    return bilinear ? Tex::Bilinear : Tex::Point;
}

RowsFn PickRows(const RasterJob& job, const Pixel& p, const SpanSetup& t) {
    const ZMode zm = ZModeOf(job);
    // lodPerRun is tested first because kind and level hold a choice only when it is false.
    if (!t.lodPerRun && VectorRun(p, t.kind, t.level)) {
        const VectorTables v = TablesOf(p.path);
        return ((p.features & kRunExtra) ? v.rowsExtra : v.rowsPlain)(t.kind, zm, p.features);
    }
    // The portable path sets its runs up without vector code as well.
    return p.path == PixelPath::Portable ? TriangleRows<LookedUpRuns, false> : TriangleRows<LookedUpRuns>;
}

SpanFn LineSpan(const Pixel& p) {
    // Lines have no vector row code of their own; as in PickRows, the portable path only switches
    // off the vector setup.
    return p.path == PixelPath::Portable ? Span<LookedUpRuns, false> : Span<LookedUpRuns>;
}

}  // namespace platform::device3d::raster
