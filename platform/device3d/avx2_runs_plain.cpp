// The AVX2 runs and triangle rows of the feature sets without blending, alpha test or colour key. Only the
// code from here on is compiled for AVX2: it runs only where the processor has it, and
// nothing shared with the other files is compiled for it. The span loop (span_loop.h, through
// wide_runs.h) comes after the switch, so that the AVX2 rows are AVX2 code with their runs inlined.
#include "platform/device3d/run_dispatch.h"
#include "platform/device3d/span.h"

#if defined(__x86_64__)
// clang does not take GCC's target pragma; its attribute pragma marks the same functions.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "platform/device3d/avx2_lanes.h"
#include "platform/device3d/wide_runs.h"

namespace platform::device3d::raster {

RunFn Avx2RunPlain(Tex t, ZMode z, uint32_t features) { return FindRun<Avx2, 0>(t, z, features); }
RowsFn Avx2RowsPlain(Tex t, ZMode z, uint32_t features) { return FindRows<Avx2, 0>(t, z, features); }

}  // namespace platform::device3d::raster
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
