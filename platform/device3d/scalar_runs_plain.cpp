// The portable runs of the feature sets without blending, alpha test or colour key.
#include "platform/device3d/scalar_runs.h"

namespace platform::device3d::raster {

RunFn ScalarRunPlain(Tex t, ZMode z, uint32_t features) { return FindScalarRun<0>(t, z, features); }

}  // namespace platform::device3d::raster
