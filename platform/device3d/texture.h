#pragma once
// A texture of the 3-D device: a mip chain of images, either its own video-memory pixels or
// system-memory images sampled in place, with the colour key and palette they carry.
#include <memory>
#include <vector>

#include "platform/device3d/types.h"

namespace platform::device3d {

class Device;
class Direct3D;

// One level as the rasteriser samples it: 0xAARRGGBB texels, and a mark per texel that the
// colour key takes (empty without a key).
struct TexelLevel {
    int32_t width = 0, height = 0;
    int32_t widthMask = -1, heightMask = -1;  // size - 1 when a power of two, else -1
    int32_t widthShift = -1;                  // log2 of the width when a power of two, else -1
    std::vector<uint32_t> texels;
    std::vector<uint8_t> keyed;
    // The texels again with the first column repeated after each row and the first row after
    // the last (width + 1 by height + 1), so that bilinear filtering reads the two texels of a
    // row with one 8-byte load however it wraps. A quarter of the memory of four-texel blocks,
    // so minified textures stay in the cache.
    std::vector<uint32_t> padded;
};

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int32_t Width() const { return images_.empty() ? 0 : images_[0].view.width; }
    int32_t Height() const { return images_.empty() ? 0 : images_[0].view.height; }
    int32_t LevelCount() const { return static_cast<int32_t>(images_.size()); }
    PixelFormat Format() const { return format_; }
    bool InVideoMemory() const { return video_; }
    size_t MemorySize() const { return memorySize_; }
    bool HasAlpha() const { return format_ == PixelFormat::Argb4444; }

    // Writable pixels of one level of a video texture (the loaders fill them); read-only view
    // of a system-memory texture.
    ImageView Level(int32_t i) const;
    uint8_t* LevelPixels(int32_t i);

    // Copies the pixels and the palette of every level of `source`, which must match in size,
    // format and level count.
    Result Load(const Texture& source);
    Result SetPalette(const PaletteColor* entries);  // 256 entries; Pal8 only
    Result SetColorKey(bool enable, uint32_t low, uint32_t high);
    // Tell the device the pixels, palette or key changed behind its back.
    void MarkChanged() { dirty_ = true; }

    Result GetHandle(const Device& device, uint32_t* handle) const;
    uint32_t Handle() const { return handle_; }

    // A lost video texture draws nothing until restored (its pixels are then to be loaded again).
    bool IsLost() const { return lost_; }
    Result Restore();

    // The converted levels, rebuilt when the image changed.
    const std::vector<TexelLevel>& Texels();
    // Whether Texels() will rebuild them.
    bool Stale() const { return dirty_; }
    bool ColorKeyed() const { return colorKey_; }

private:
    friend class Direct3D;
    Texture() = default;

    struct Image {
        ImageView view;                // where the pixels are
        std::vector<uint8_t> storage;  // owned pixels of a video texture
    };
    std::vector<Image> images_;
    PixelFormat format_ = PixelFormat::Rgb565;
    bool video_ = false;
    size_t memorySize_ = 0;
    std::vector<PaletteColor> palette_;  // owned palette of a video Pal8 texture
    bool colorKey_ = false;
    uint32_t keyLow_ = 0, keyHigh_ = 0;
    bool lost_ = false;

    std::vector<TexelLevel> levels_;
    bool dirty_ = true;

    Direct3D* owner_ = nullptr;
    std::weak_ptr<bool> ownerAlive_;
    uint32_t handle_ = 0;
};

}  // namespace platform::device3d
