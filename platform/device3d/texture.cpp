/*
 * Holds a texture's mip images and turns them into the 0xAARRGGBB levels that the pixel runs
 * sample. Load, SetPalette, SetColorKey and Restore change the source state and set dirty_.
 * Texels() does the costly conversion later, once for however many changes came before it, and
 * hands back the cached levels while dirty_ is clear. A lost video texture refuses Load until
 * Restore has run, so the order is Restore, Load, then Texels.
 */
#include "platform/device3d/texture.h"

#include <algorithm>
#include <cstring>

#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"

namespace platform::device3d {
namespace {

uint32_t PixelAt(const ImageView& v, int32_t x, int32_t y) {
    const uint8_t* row = v.pixels + static_cast<ptrdiff_t>(y) * v.pitch;
    if (v.format == PixelFormat::Pal8) return row[x];
    uint16_t p;
    // Copied bytewise because a row need not start on a 2-byte boundary.
    std::memcpy(&p, row + 2 * x, 2);
    return p;
}

uint32_t ToArgb(PixelFormat f, uint32_t p, const PaletteColor* palette) {
    switch (f) {
        case PixelFormat::Rgb565: {
            uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
            // The top bits are repeated in the low ones so that full intensity reaches 255: red 31
            // gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
            return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
        }
        case PixelFormat::Rgb555: {
            uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
            return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
        }
        case PixelFormat::Argb4444: {
            uint32_t a = p >> 12, r = (p >> 8) & 15, g = (p >> 4) & 15, b = p & 15;
            // Multiplying by 17 repeats the 4-bit value in both halves of the byte: 8 becomes 136
            // and 15 becomes 255.
            return (a * 17u << 24) | (r * 17u << 16) | (g * 17u << 8) | (b * 17u);
        }
        case PixelFormat::Pal8:
            if (!palette) return 0xFF000000u;
            return 0xFF000000u | (uint32_t{palette[p].red} << 16) | (uint32_t{palette[p].green} << 8) | palette[p].blue;
    }
    return 0;
}

// A width of 64 gives mask 63, so WrapCoord can wrap -1 to 63 with one AND; 48 gives -1 and takes
// the slower remainder path.
int32_t PowerMask(int32_t n) { return (n & (n - 1)) == 0 ? n - 1 : -1; }

int32_t PowerShift(int32_t n) {
    if (PowerMask(n) < 0) return -1;
    int32_t s = 0;
    while ((1 << s) < n) ++s;
    return s;
}

}  // namespace

Texture::~Texture() {
    // owner_ is a plain pointer, so it is followed only while the weak pointer shows that the
    // Direct3D still exists.
    if (!ownerAlive_.expired()) {
        owner_->Unregister(handle_);
        if (video_) owner_->ReleaseTextureMemory(memorySize_);
    }
}

ImageView Texture::Level(int32_t i) const {
    if (i < 0 || i >= LevelCount()) return ImageView{};
    return images_[i].view;
}

uint8_t* Texture::LevelPixels(int32_t i) {
    if (!video_ || i < 0 || i >= LevelCount()) return nullptr;
    // Marked when the pointer is handed out, not when it is written through. Writes made after a
    // later Texels() call need MarkChanged() to be seen.
    dirty_ = true;
    return images_[i].storage.data();
}

Result Texture::Load(const Texture& source) {
    if (!video_) return Result::InvalidParams;
    if (lost_) return Result::SurfaceLost;
    if (source.lost_) return Result::SurfaceLost;
    if (source.LevelCount() != LevelCount() || source.format_ != format_) return Result::TextureLoadFailed;
    // All levels are checked before any is copied, so a mismatch leaves this texture's pixels as
    // they were.
    for (int32_t i = 0; i < LevelCount(); ++i) {
        const ImageView& s = source.images_[i].view;
        const ImageView& d = images_[i].view;
        if (s.width != d.width || s.height != d.height || !s.pixels) return Result::TextureLoadFailed;
    }
    int32_t bpp = BytesPerPixel(format_);
    for (int32_t i = 0; i < LevelCount(); ++i) {
        const ImageView& s = source.images_[i].view;
        Image& d = images_[i];
        for (int32_t y = 0; y < s.height; ++y) {
            // Copied row by row since the two pitches may differ; only the pixels move, not the
            // padding at the row ends.
            std::memcpy(d.storage.data() + static_cast<size_t>(y) * d.view.pitch,
                        s.pixels + static_cast<ptrdiff_t>(y) * s.pitch, static_cast<size_t>(s.width) * bpp);
        }
    }
    if (format_ == PixelFormat::Pal8) {
        const PaletteColor* p = source.palette_.empty() ? source.images_[0].view.palette : source.palette_.data();
        if (p) {
            palette_.assign(p, p + 256);
            // assign may move the palette's storage, so each view is pointed at it again.
            for (Image& im : images_) im.view.palette = palette_.data();
        }
    }
    dirty_ = true;
    return Result::Ok;
}

Result Texture::SetPalette(const PaletteColor* entries) {
    if (format_ != PixelFormat::Pal8 || !entries) return Result::InvalidParams;
    palette_.assign(entries, entries + 256);
    for (Image& im : images_) im.view.palette = palette_.data();
    dirty_ = true;
    return Result::Ok;
}

Result Texture::SetColorKey(bool enable, uint32_t low, uint32_t high) {
    if (enable && low > high) return Result::InvalidParams;
    colorKey_ = enable;
    keyLow_ = low;
    keyHigh_ = high;
    dirty_ = true;
    return Result::Ok;
}

Result Texture::GetHandle(const Device& device, uint32_t* handle) const {
    // A handle is given only to a device of the same Direct3D that this texture is registered
    // with.
    if (!handle || &device.Owner() != owner_) return Result::InvalidParams;
    *handle = handle_;
    return Result::Ok;
}

Result Texture::Restore() {
    if (lost_) {
        for (Image& im : images_) std::fill(im.storage.begin(), im.storage.end(), uint8_t{0});
        lost_ = false;
        dirty_ = true;
    }
    return Result::Ok;
}

// A rebuild reassigns the vectors, so pointers taken from the levels, as MakeLevel does, hold only
// until the next one.
const std::vector<TexelLevel>& Texture::Texels() {
    if (!dirty_) return levels_;
    levels_.resize(images_.size());
    for (size_t i = 0; i < images_.size(); ++i) {
        const ImageView& v = images_[i].view;
        TexelLevel& l = levels_[i];
        l.width = v.width;
        l.height = v.height;
        l.widthMask = PowerMask(v.width);
        l.heightMask = PowerMask(v.height);
        l.widthShift = PowerShift(v.width);
        size_t count = static_cast<size_t>(v.width) * v.height;
        l.texels.assign(count, 0);
        l.keyed.assign(colorKey_ ? count : 0, 0);
        for (int32_t y = 0; y < v.height; ++y) {
            for (int32_t x = 0; x < v.width; ++x) {
                uint32_t p = PixelAt(v, x, y);
                size_t at = static_cast<size_t>(y) * v.width + x;
                l.texels[at] = ToArgb(format_, p, v.palette);
                // The key is compared with the raw pixel before conversion, both ends included;
                // for Pal8 that is the palette index, not its colour.
                if (colorKey_ && p >= keyLow_ && p <= keyHigh_) l.keyed[at] = 1;
            }
        }
        const size_t stride = static_cast<size_t>(v.width) + 1;
        l.padded.assign(count ? stride * (static_cast<size_t>(v.height) + 1) : 0, 0);
        for (int32_t y = 0; count && y <= v.height; ++y) {
            // The modulo makes the extra last row a copy of row 0. A 2 by 2 level a b / c d
            // becomes a b a / c d c / a b a.
            const uint32_t* row = l.texels.data() + static_cast<size_t>(y % v.height) * v.width;
            uint32_t* out = l.padded.data() + static_cast<size_t>(y) * stride;
            std::copy(row, row + v.width, out);
            out[v.width] = row[0];
        }
    }
    dirty_ = false;
    return levels_;
}

}  // namespace platform::device3d
