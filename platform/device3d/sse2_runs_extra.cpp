// The SSE2 runs and spans of the feature sets with blending, alpha test or colour key.
#include "platform/device3d/run_dispatch.h"
#include "platform/device3d/span.h"
#include "platform/device3d/sse2_runs.h"

#if defined(__SSE2__)
namespace platform::device3d::raster {
namespace {

// The vector runs take no mix of levels and no 32-bit depth.
template <Tex T, ZMode Z>
constexpr bool kVectorKind = T != Tex::General && Z != ZMode::Z32;

template <Tex T, ZMode Z, uint32_t F>
struct Sse2RunEntry {
    static constexpr RunFn Get() {
        if constexpr (kVectorKind<T, Z>) {
            return DrawRunVector<T, Z, F>;
        } else {
            return nullptr;
        }
    }
};

template <Tex T, ZMode Z, uint32_t F>
struct VectorRuns {
    static void Draw(const Pixel& p, const Run& r, int n, uint16_t* dst, uint8_t* zrow, int x, int y) {
        DrawRunVector<T, Z, F>(p, r, n, dst, zrow, x, y);
    }
};

template <Tex T, ZMode Z, uint32_t F>
struct Sse2SpanEntry {
    static constexpr SpanFn Get() {
        if constexpr (kVectorKind<T, Z>) {
            return Span<VectorRuns<T, Z, F>>;
        } else {
            return nullptr;
        }
    }
};

}  // namespace

RunFn Sse2RunExtra(Tex t, ZMode z, uint32_t features) {
    return Dispatch<Sse2RunEntry, kPlainFeatures, kPlainFeatures>::Find(t, z, features);
}

SpanFn Sse2SpanExtra(Tex t, ZMode z, uint32_t features) {
    return Dispatch<Sse2SpanEntry, kPlainFeatures, kPlainFeatures>::Find(t, z, features);
}

}  // namespace platform::device3d::raster
#endif
