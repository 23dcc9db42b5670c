// The SSE2 runs and triangle rows of the feature sets without blending, alpha test or colour key.
#include "platform/device3d/run_dispatch.h"
#include "platform/device3d/span.h"

#if defined(__SSE2__)
#include "platform/device3d/sse2_lanes.h"
#include "platform/device3d/wide_runs.h"

namespace platform::device3d::raster {

RunFn Sse2RunPlain(Tex t, ZMode z, uint32_t features) { return FindRun<Sse2, 0>(t, z, features); }
RowsFn Sse2RowsPlain(Tex t, ZMode z, uint32_t features) { return FindRows<Sse2, 0>(t, z, features); }

}  // namespace platform::device3d::raster
#endif
