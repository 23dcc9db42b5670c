#pragma once
// A viewport of the 3-D device: the screen rectangle and clip volume drawn into, its lights
// and the background material its clears fill with.
#include <memory>
#include <vector>

#include "platform/device3d/light.h"
#include "platform/device3d/types.h"

namespace platform::device3d {

class Device;

class Viewport {
public:
    ~Viewport();
    // Fails with InvalidParams for an empty rectangle or an empty clip volume.
    Result SetViewport2(const ViewportDesc& desc);
    Result GetViewport2(ViewportDesc* desc) const;
    // The material whose diffuse colour Clear fills the target with (0: black).
    Result SetBackground(uint32_t materialHandle);
    uint32_t Background() const { return background_; }
    Result AddLight(const std::shared_ptr<Light>& light);
    Result DeleteLight(const Light* light);
    const std::vector<std::shared_ptr<Light>>& Lights() const { return lights_; }
    // Clears rectangles (screen pixels, cut to the viewport) of the target and/or Z buffer.
    Result Clear(uint32_t count, const Rect* rects, uint32_t flags);

    Device* AttachedDevice() const { return device_; }
    bool HasRect() const { return hasDesc_; }

private:
    friend class Device;
    ViewportDesc desc_{};
    bool hasDesc_ = false;
    uint32_t background_ = 0;
    std::vector<std::shared_ptr<Light>> lights_;
    Device* device_ = nullptr;
};

}  // namespace platform::device3d
