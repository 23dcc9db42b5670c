// The portable runs of the feature sets without blending, alpha test or colour key.
#include "platform/device3d/run_dispatch.h"
#include "platform/device3d/scalar_runs.h"

namespace platform::device3d::raster {
namespace {

template <Tex T, ZMode Z, uint32_t F>
struct ScalarRunEntry {
    static constexpr RunFn Get() { return DrawRun<T, Z, F>; }
};

}  // namespace

RunFn ScalarRunPlain(Tex t, ZMode z, uint32_t features) {
    return Dispatch<ScalarRunEntry, 0, kPlainFeatures>::Find(t, z, features);
}

}  // namespace platform::device3d::raster
