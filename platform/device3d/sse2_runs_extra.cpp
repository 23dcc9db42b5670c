// The SSE2 runs and triangle rows of the feature sets with blending, alpha test or colour key.
#include "platform/device3d/run_dispatch.h"
#include "platform/device3d/span.h"

#if defined(__SSE2__)
#include "platform/device3d/sse2_lanes.h"
#include "platform/device3d/wide_runs.h"

namespace platform::device3d::raster {

RunFn Sse2RunExtra(Tex t, ZMode z, uint32_t features) { return FindRun<Sse2, kPlainFeatures>(t, z, features); }
RowsFn Sse2RowsExtra(Tex t, ZMode z, uint32_t features) { return FindRows<Sse2, kPlainFeatures>(t, z, features); }

}  // namespace platform::device3d::raster
#endif
