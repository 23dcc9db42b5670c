// The portable runs of the feature sets with blending, alpha test or colour key.
#include "platform/device3d/scalar_runs.h"

namespace platform::device3d::raster {

RunFn ScalarRunExtra(Tex t, ZMode z, uint32_t features) { return FindScalarRun<kPlainFeatures>(t, z, features); }

}  // namespace platform::device3d::raster
