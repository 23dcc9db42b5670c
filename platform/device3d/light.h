#pragma once
// A directional light of the 3-D device, as viewports hold it.
#include "platform/device3d/types.h"

namespace platform::device3d {

class Light {
public:
    Result SetLight(const LightDesc& desc);
    const LightDesc& GetLight() const { return desc_; }

private:
    LightDesc desc_;
};

}  // namespace platform::device3d
