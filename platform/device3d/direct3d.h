#pragma once
// The 3-D interface object: lists the drivers, makes devices, viewports, lights, materials and
// textures, keeps the material and texture handles and the video memory textures live in.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/device3d/types.h"

namespace platform::device3d {

class Device;
class Light;
class Material;
class Texture;
class Viewport;

// The two drivers: an RGB rasteriser presented as the 3-D adapter, and the same rasteriser
// presented as the MMX software emulation driver (8-bit palettised textures only here).
const std::vector<DeviceInfo>& EnumerateDevices();
const DeviceInfo* FindDevice(const Guid& guid);
// The "render_threads" setting: threads a new device draws with.
int RenderThreadsSetting();

class Direct3D {
public:
    // Video memory for textures, bytes; 4 MB unless a test sets less.
    static constexpr size_t kDefaultTextureMemory = 4u << 20;

    Direct3D();
    ~Direct3D();
    Direct3D(const Direct3D&) = delete;
    Direct3D& operator=(const Direct3D&) = delete;

    // A device of the driver `guid` drawing into `target`, with a Z buffer when `zbuffer` is
    // given (same size as the target; 16, 24 or 32 bits).
    Result CreateDevice(const Guid& guid, const PixelView& target, const DepthView* zbuffer,
                        std::unique_ptr<Device>* out);

    std::shared_ptr<Viewport> CreateViewport();
    std::shared_ptr<Light> CreateLight();
    std::shared_ptr<Material> CreateMaterial();

    // A texture in video memory with its own pixels (`levels` mip levels, each half the last);
    // fails with OutOfVideoMemory when it does not fit.
    Result CreateVideoTexture(int32_t width, int32_t height, PixelFormat format, int32_t levels,
                              std::shared_ptr<Texture>* out);
    // A texture over system-memory images (largest first); the device samples them in place.
    Result CreateTextureOnImages(const ImageView* levels, int32_t count, std::shared_ptr<Texture>* out);

    size_t FreeTextureMemory() const { return textureMemoryTotal_ - textureMemoryUsed_; }
    size_t TotalTextureMemory() const { return textureMemoryTotal_; }
    // Fault injection and set-up: the size of texture video memory.
    void SetTextureMemory(size_t bytes) { textureMemoryTotal_ = bytes; }
    // Fault injection: every video texture loses its contents (as on a mode switch).
    void LoseVideoTextures();

    // Handle lookup for devices and viewports.
    std::shared_ptr<Material> MaterialByHandle(uint32_t handle) const;
    std::shared_ptr<Texture> TextureByHandle(uint32_t handle) const;

private:
    friend class Material;
    friend class Texture;
    uint32_t RegisterMaterial(const std::shared_ptr<Material>& m);
    uint32_t RegisterTexture(const std::shared_ptr<Texture>& t);
    void Unregister(uint32_t handle);
    void ReleaseTextureMemory(size_t bytes) { textureMemoryUsed_ -= bytes; }

    // Handles: index + 1 into one table of both kinds.
    struct Slot {
        std::weak_ptr<Material> material;
        std::weak_ptr<Texture> texture;
    };
    std::vector<Slot> handles_;
    std::vector<std::weak_ptr<Texture>> videoTextures_;
    size_t textureMemoryTotal_ = kDefaultTextureMemory;
    size_t textureMemoryUsed_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform::device3d
