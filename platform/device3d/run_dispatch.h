#pragma once
// The one way from run-time sampling kind, depth mode and features to the compiled code made
// for them: a table over every combination, filled by an entry template of each kernel. The
// tables are instantiated in several files (by feature half) so that they compile in parallel.
#include <array>
#include <cstdint>
#include <utility>

#include "platform/device3d/pixel_run.h"
#include "platform/device3d/raster.h"

namespace platform::device3d::raster {

inline constexpr uint32_t kTexKinds = 4, kZModes = 3, kFeatureSets = 16;

// Entry<T, Z, F>::Get() gives the code for one combination (or null where the kernel has none).
template <template <Tex, ZMode, uint32_t> class Entry, uint32_t FirstFeatures, uint32_t FeatureCount>
struct Dispatch {
    using Fn = decltype(Entry<Tex::None, ZMode::None, FirstFeatures>::Get());
    static constexpr uint32_t kSize = kTexKinds * kZModes * FeatureCount;

    template <uint32_t... I>
    static constexpr std::array<Fn, kSize> Make(std::integer_sequence<uint32_t, I...>) {
        return {Entry<static_cast<Tex>(I / (kZModes * FeatureCount)), static_cast<ZMode>(I / FeatureCount % kZModes),
                      FirstFeatures + I % FeatureCount>::Get()...};
    }
    static constexpr std::array<Fn, kSize> kTable = Make(std::make_integer_sequence<uint32_t, kSize>{});

    static Fn Find(Tex t, ZMode z, uint32_t features) {
        return kTable[(static_cast<uint32_t>(t) * kZModes + static_cast<uint32_t>(z)) * FeatureCount +
                      (features - FirstFeatures)];
    }
};

// The feature sets without and with kRunExtra, one file each.
inline constexpr uint32_t kPlainFeatures = kRunExtra;

struct SpanSetup;
struct TriangleSetup;
// One row of pixels [x0, x1) at y from the attribute values at x0 (a line's pixel).
using SpanFn = void (*)(RasterJob&, const Pixel&, const SpanSetup&, const double*, int, int, int);
// A triangle's rows from rowBegin to rowEnd.
using RowsFn = void (*)(RasterJob&, const TriangleSetup&, int32_t, int32_t);

RunFn ScalarRunPlain(Tex t, ZMode z, uint32_t features);
RunFn ScalarRunExtra(Tex t, ZMode z, uint32_t features);
#if defined(__SSE2__)
RunFn Sse2RunPlain(Tex t, ZMode z, uint32_t features);
RunFn Sse2RunExtra(Tex t, ZMode z, uint32_t features);
RowsFn Sse2RowsPlain(Tex t, ZMode z, uint32_t features);
RowsFn Sse2RowsExtra(Tex t, ZMode z, uint32_t features);
#endif
#if defined(__x86_64__)
RunFn Avx2RunPlain(Tex t, ZMode z, uint32_t features);
RunFn Avx2RunExtra(Tex t, ZMode z, uint32_t features);
RowsFn Avx2RowsPlain(Tex t, ZMode z, uint32_t features);
RowsFn Avx2RowsExtra(Tex t, ZMode z, uint32_t features);
#endif

}  // namespace platform::device3d::raster
