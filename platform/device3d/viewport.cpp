/*
 * Holds the rectangle, lights and background handle of a viewport and turns a clear into one fill
 * colour for the attached device. The settings can be made without a device, but Clear needs both
 * a device and an accepted rectangle. The background handle is resolved at each Clear, so a later
 * change to the material takes effect then.
 */
#include "platform/device3d/viewport.h"

#include <algorithm>

#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/material.h"

namespace platform::device3d {

Viewport::~Viewport() {
    // A device keeps its viewports alive, so none can be attached here.
}

Result Viewport::SetViewport2(const ViewportDesc& d) {
    if (d.width == 0 || d.height == 0) return Result::InvalidParams;
    // Written as negations so that NaN is refused too. This keeps ClipVolume's divisors above
    // zero.
    if (!(d.clipWidth > 0.0f) || !(d.clipHeight > 0.0f) || !(d.maxZ > d.minZ)) return Result::InvalidParams;
    if (device_) {
        const PixelView& t = device_->Target();
        // Widened before adding: in 32 bits, x = 0xFFFFFFFF with width 2 would wrap to 1 and pass.
        if (static_cast<int64_t>(d.x) + d.width > t.width || static_cast<int64_t>(d.y) + d.height > t.height) {
            return Result::InvalidParams;
        }
    }
    // Recorded work was clipped and placed with the old rectangle: it is drawn first.
    if (device_) device_->Flush();
    desc_ = d;
    hasDesc_ = true;
    return Result::Ok;
}

Result Viewport::GetViewport2(ViewportDesc* d) const {
    if (!d || !hasDesc_) return Result::InvalidParams;
    *d = desc_;
    return Result::Ok;
}

Result Viewport::SetBackground(uint32_t materialHandle) {
    background_ = materialHandle;
    return Result::Ok;
}

Result Viewport::AddLight(const std::shared_ptr<Light>& light) {
    if (!light) return Result::InvalidParams;
    // A light is held at most once, so DeleteLight need remove only one entry.
    if (std::find(lights_.begin(), lights_.end(), light) != lights_.end()) return Result::InvalidParams;
    lights_.push_back(light);
    return Result::Ok;
}

Result Viewport::DeleteLight(const Light* light) {
    auto it = std::find_if(lights_.begin(), lights_.end(), [&](const auto& l) { return l.get() == light; });
    if (it == lights_.end()) return Result::InvalidParams;
    lights_.erase(it);
    return Result::Ok;
}

Result Viewport::Clear(uint32_t count, const Rect* rects, uint32_t flags) {
    if (!device_ || !hasDesc_) return Result::NoViewport;
    if (count && !rects) return Result::InvalidParams;
    uint32_t color = 0;
    if (background_) {
        std::shared_ptr<Material> m = device_->Owner().MaterialByHandle(background_);
        if (!m) return Result::InvalidHandle;
        const ColorValue& c = m->GetMaterial().diffuse;
        // Rounds to the nearest byte; a diffuse of (1, 0.5, 0) becomes 0xFF8000. Alpha is not
        // used.
        auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
        color = (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
    }
    return device_->ClearRects(*this, count, rects, flags, color);
}

}  // namespace platform::device3d
