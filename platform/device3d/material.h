#pragma once
// A material of the 3-D device: the colours that light untransformed vertices and fill clears,
// named by a handle in render and light states.
#include <memory>

#include "platform/device3d/types.h"

namespace platform::device3d {

class Device;
class Direct3D;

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

}  // namespace platform::device3d
