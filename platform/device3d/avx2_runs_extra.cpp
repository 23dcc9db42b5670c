// The AVX2 runs and spans of the feature sets with blending, alpha test or colour key. Only the
// code from here on is compiled for AVX2: it runs only where the processor has it, and
// nothing shared with the other files is compiled for it.
#include "platform/device3d/run_dispatch.h"
#include "platform/device3d/span.h"

#if defined(__x86_64__)
#pragma GCC push_options
#pragma GCC target("avx2")
#include "platform/device3d/avx2_lanes.h"
#include "platform/device3d/wide_runs.h"

namespace platform::device3d::raster {

RunFn Avx2RunExtra(Tex t, ZMode z, uint32_t features) { return FindRun<Avx2, kPlainFeatures>(t, z, features); }
SpanFn Avx2SpanExtra(Tex t, ZMode z, uint32_t features) { return FindSpan<Avx2, kPlainFeatures>(t, z, features); }

}  // namespace platform::device3d::raster
#pragma GCC pop_options
#endif
