#pragma once
// Lights, materials and viewports of the 3-D device.
#include <memory>
#include <vector>

#include "platform/device3d/types.h"

namespace platform::device3d {

class Device;
class Direct3D;

class Light {
public:
    Result SetLight(const LightDesc& desc);
    const LightDesc& GetLight() const { return desc_; }

private:
    LightDesc desc_;
};

class Material {
public:
    ~Material();
    Result SetMaterial(const MaterialDesc& desc);
    const MaterialDesc& GetMaterial() const { return desc_; }
    // The handle that names this material in render and light states (never 0).
    Result GetHandle(const Device& device, uint32_t* handle) const;
    uint32_t Handle() const { return handle_; }

private:
    friend class Direct3D;
    MaterialDesc desc_;
    Direct3D* owner_ = nullptr;
    std::weak_ptr<bool> ownerAlive_;
    uint32_t handle_ = 0;
};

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
