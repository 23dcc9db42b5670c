/*
 * Stores a directional light, leaving the old one in place when a description is refused.
 */
#include "platform/device3d/light.h"

#include <cmath>

namespace platform::device3d {

Result Light::SetLight(const LightDesc& desc) {
    if (desc.type != LightDesc::Directional) return Result::Unsupported;
    float len = std::sqrt(desc.dx * desc.dx + desc.dy * desc.dy + desc.dz * desc.dz);
    // The negated test also refuses a NaN length.
    if (!(len > 0.0f) || !std::isfinite(len)) return Result::InvalidParams;
    desc_ = desc;
    return Result::Ok;
}

}  // namespace platform::device3d
