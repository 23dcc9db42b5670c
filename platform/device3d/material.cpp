/*
 * Holds a material's description and gives out its handle in the owner's table.
 */
#include "platform/device3d/material.h"

#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"

namespace platform::device3d {

Material::~Material() {
    // A material can outlive its owner, leaving owner_ dangling.
    if (!ownerAlive_.expired()) owner_->Unregister(handle_);
}

Result Material::SetMaterial(const MaterialDesc& desc) {
    desc_ = desc;
    return Result::Ok;
}

Result Material::GetHandle(const Device& device, uint32_t* handle) const {
    if (!handle) return Result::InvalidParams;
    // A handle indexes its own owner's table only.
    if (&device.Owner() != owner_) return Result::InvalidParams;
    *handle = handle_;
    return Result::Ok;
}

}  // namespace platform::device3d
