/*
 * Implements surfaces whose pixels live in ordinary memory, with the locking, copying, flipping,
 * colour key and attachment rules around them. Drawing calls run BeforeAccess, ask Usable whether
 * the surface is lost, locked or busy, and call Touch once pixels may have changed. Lock and GetDC
 * share one locked_ flag, so Usable refuses other drawing until Unlock or ReleaseDC clears it.
 * Loss spreads to attached back buffers, and Restore brings surfaces back zeroed. Problems are
 * reported through result codes.
 */
#include "platform/video/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/video/display_device.h"
#include "platform/video/text.h"

namespace platform {

FormatInfo DescribeFormat(PixelFormat format) {
    switch (format) {
        case PixelFormat::Rgb565: return {16, 0xF800, 0x07E0, 0x001F, 0, false};
        case PixelFormat::Rgb555: return {16, 0x7C00, 0x03E0, 0x001F, 0, false};
        case PixelFormat::Argb4444: return {16, 0x0F00, 0x00F0, 0x000F, 0xF000, false};
        case PixelFormat::Pal8: return {8, 0, 0, 0, 0, true};
    }
    // A value outside the enum is described as Rgb565.
    return {16, 0xF800, 0x07E0, 0x001F, 0, false};
}

Palette::Palette(uint32_t caps, const PaletteEntry* entries)
    : caps_(caps),
      size_((caps & kPal4Bit)   ? 16
            : (caps & kPal8Bit) ? 256
                                : 256) {
    // This reads size_ entries, so a caller's array must hold 16 with kPal4Bit and 256 otherwise.
    if (entries) std::copy(entries, entries + size_, entries_);
}

VideoResult Palette::GetEntries(int start, int count, PaletteEntry* out) const {
    // A range fits as a whole or nothing is copied; a count of 0 succeeds.
    if (!out || start < 0 || count < 0 || start + count > size_) return kErrInvalidArg;
    std::copy(entries_ + start, entries_ + start + count, out);
    return kVideoOk;
}

VideoResult Palette::SetEntries(int start, int count, const PaletteEntry* in) {
    if (!in || start < 0 || count < 0 || start + count > size_) return kErrInvalidArg;
    std::copy(in, in + count, entries_ + start);
    // Moves on only after an accepted change, so comparing generations shows whether the entries
    // were set again.
    ++generation_;
    return kVideoOk;
}

Surface::Surface(DisplayDevice* device, int32_t width, int32_t height, PixelFormat format, int32_t zBits, uint32_t caps,
                 std::shared_ptr<VideoMemory> budget, size_t budgetBytes)
    : device_(device),
      width_(width),
      height_(height),
      format_(format),
      zBits_(zBits),
      caps_(caps),
      budget_(std::move(budget)),
      budgetBytes_(budgetBytes) {
    // Rows start on 4-byte boundaries, so odd widths have a pitch wider than their pixels.
    pitch_ = int32_t((size_t(width) * size_t(BytesPerPixel()) + 3) & ~size_t(3));
    // A 16-bit row 5 pixels wide needs 10 bytes and gets a pitch of 12. New memory starts zeroed.
    memory_.assign(size_t(pitch_) * size_t(height), 0);
}

Surface::~Surface() {
    // The smaller value is taken so that the unsigned total cannot wrap below zero. The
    // constructor adds nothing to used; it only remembers the amount to give back.
    if (budget_) budget_->used -= std::min(budget_->used, budgetBytes_);
}

int Surface::BytesPerPixel() const {
    // The depth of a Z buffer overrides format_: 16 bits take 2 bytes, while 24 and 32 take 4.
    if (zBits_ > 0) return zBits_ <= 8 ? 1 : zBits_ <= 16 ? 2 : 4;
    return platform::BytesPerPixel(format_);
}

// Decides whether an operation may start. Loss is reported ahead of a lock, and a lock ahead of
// pending work; waiting does not get past either of the first two.
VideoResult Surface::Usable(uint32_t wait) {
    if (lost_) return kErrSurfaceLost;
    if (locked_) return kErrSurfaceBusy;
    if (busy_ > 0) {
        if (wait) {
            busy_ = 0;  // waiting lets the earlier work finish
        } else {
            // Each refused attempt uses up one unit, so polling comes to an end: with busy_ at 2,
            // two calls are refused and the third succeeds.
            --busy_;
            return kErrWasStillDrawing;
        }
    }
    return kVideoOk;
}

// Reading clears the flag, so a change is reported to one caller only.
bool Surface::TakeChanged() {
    bool c = changed_;
    changed_ = false;
    return c;
}

void Surface::MarkLost() {
    lost_ = true;
    // Attached Z buffers keep their own state; only back buffers are lost along with this surface.
    for (auto& a : attached_)
        if (a->caps_ & kCapsBackBuffer) a->lost_ = true;
}

VideoResult Surface::IsLost() const { return lost_ ? kErrSurfaceLost : kVideoOk; }

VideoResult Surface::Restore() {
    if (!lost_) return kVideoOk;
    BeforeAccess();
    // The surface stays lost on failure, so the caller can try again later.
    if (device_ && device_->RestoreFails()) return kErrGeneric;
    lost_ = false;
    // The old picture does not come back; the caller has to draw it again.
    std::fill(memory_.begin(), memory_.end(), 0);
    for (auto& a : attached_)
        if (a->caps_ & kCapsBackBuffer) a->Restore();
    Touch();
    return kVideoOk;
}

VideoResult Surface::GetSurfaceDesc(SurfaceDesc* out) const {
    if (!out) return kErrInvalidArg;
    *out = SurfaceDesc{};
    // fields tells the reader which members are valid, so the optional ones below set their bit
    // together with their value.
    out->fields = kDescCaps | kDescWidth | kDescHeight | kDescPitch | kDescFormat;
    out->width = width_;
    out->height = height_;
    out->pitch = pitch_;
    out->caps = caps_;
    out->format = format_;
    if (zBits_) {
        out->fields |= kDescZBufferBits;
        out->zBufferBits = zBits_;
    }
    if (flipPartner_) {
        out->fields |= kDescBackBufferCount;
        out->backBufferCount = 1;
    }
    if (hasSrcKey_) {
        out->fields |= kDescSrcColorKey;
        out->srcColorKey = srcKey_;
    }
    return kVideoOk;
}

namespace {

bool InsideSurface(const Rect& r, int32_t w, int32_t h) { return Contains(Rect{0, 0, w, h}, r); }

// Pixels go through memcpy because a row address need not suit a wider integer type. Two and four
// byte values use the machine's own byte order.
uint32_t ReadPixel(const uint8_t* p, int bpp) {
    if (bpp == 1) return *p;
    if (bpp == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void WritePixel(uint8_t* p, int bpp, uint32_t v) {
    if (bpp == 1) {
        *p = uint8_t(v);
    } else if (bpp == 2) {
        uint16_t s = uint16_t(v);
        std::memcpy(p, &s, 2);
    } else {
        std::memcpy(p, &v, 4);
    }
}

}  // namespace

VideoResult Surface::Lock(const Rect* rect, SurfaceDesc* out, uint32_t flags) {
    if (!out) return kErrInvalidArg;
    BeforeAccess();
    if (VideoResult r = Usable(flags & kLockWait); Failed(r)) return r;
    Rect area = rect ? *rect : Rect{0, 0, width_, height_};
    if (!InsideSurface(area, width_, height_)) return kErrInvalidRect;
    GetSurfaceDesc(out);
    out->fields |= kDescPixels;
    // Only the size shrinks to the locked area. The pitch remains that of the full surface, since
    // the caller needs it to step from row to row.
    out->width = area.Width();
    out->height = area.Height();
    // Points at the area's top-left pixel: a left edge of 3 on a 16-bit surface adds 6 bytes.
    out->pixels = Row(area.top) + size_t(area.left) * size_t(BytesPerPixel());
    locked_ = true;
    return kVideoOk;
}

VideoResult Surface::Unlock() {
    if (!locked_) return kErrNotLocked;
    locked_ = false;
    // Writes through the locked pointer cannot be seen here, so every unlock counts as a change.
    Touch();
    return kVideoOk;
}

// Fills an area or copies one with scaling, taking the nearest source pixel and rounding down.
// Null rectangles mean the whole surface.
VideoResult Surface::Blt(const Rect* dst, Surface* src, const Rect* srcRect, uint32_t flags, const BltFx* fx) {
    const uint32_t wait = flags & kBltWait;
    BeforeAccess();
    if (src && src != this) src->BeforeAccess();
    if (VideoResult r = Usable(wait); Failed(r)) return r;
    Rect target = dst ? *dst : Rect{0, 0, width_, height_};
    if (target.Empty()) return kErrInvalidRect;
    // A clipper trims the target to the surface; without one the target must lie inside it.
    Rect clip = target;
    if (clipper_) {
        clip = Intersect(target, Rect{0, 0, width_, height_});
        // A target wholly outside the surface is a success that draws nothing.
        if (clip.Empty()) return kVideoOk;
    } else if (!InsideSurface(target, width_, height_)) {
        return kErrInvalidRect;
    }
    const int bpp = BytesPerPixel();

    // The fill value is a raw pixel in this surface's format, cut to its pixel size, and no source
    // is needed.
    if (flags & kBltColorFill) {
        if (!fx) return kErrInvalidArg;
        for (int32_t y = clip.top; y < clip.bottom; ++y)
            for (int32_t x = clip.left; x < clip.right; ++x) WritePixel(Row(y) + size_t(x) * bpp, bpp, fx->fillColor);
        Touch();
        return kVideoOk;
    }
    if (!src) return kErrInvalidArg;
    if (src != this)
        if (VideoResult r = src->Usable(wait); Failed(r)) return r;
    // Nothing is converted, so formats must match. Comparing pixel sizes as well catches a Z
    // buffer whose format_ agrees but whose depth does not.
    if (src->format_ != format_ || src->BytesPerPixel() != bpp) return kErrInvalidPixelFormat;
    Rect from = srcRect ? *srcRect : Rect{0, 0, src->width_, src->height_};
    if (!InsideSurface(from, src->width_, src->height_)) return kErrInvalidRect;

    const bool keyed = (flags & kBltKeySrc) && src->hasSrcKey_;
    const ColorKey key = src->srcKey_;
    // Copying within one surface reads from a snapshot, so overlapping areas come out whole.
    std::vector<uint8_t> snapshot;
    const uint8_t* srcBase = src->memory_.data();
    if (src == this) {
        snapshot = memory_;
        srcBase = snapshot.data();
    }
    const int32_t tw = target.Width(), th = target.Height();
    const int32_t fw = from.Width(), fh = from.Height();
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
        // Scaling is measured from the untrimmed target, so clipping hides part of the picture
        // without shifting it. With 4 source rows on 8 target rows and a top of -2, surface row 0
        // is offset 2 and reads source row 2 * 4 / 8 = 1. The 64-bit product avoids overflow.
        const int32_t sy = from.top + int32_t(int64_t(y - target.top) * fh / th);
        const uint8_t* srow = srcBase + size_t(sy) * size_t(src->pitch_);
        uint8_t* drow = Row(y);
        for (int32_t x = clip.left; x < clip.right; ++x) {
            const int32_t sx = from.left + int32_t(int64_t(x - target.left) * fw / tw);
            uint32_t v = ReadPixel(srow + size_t(sx) * bpp, bpp);
            // Both ends of the key range count as transparent, and the pixel below is left as it
            // was.
            if (keyed && v >= key.low && v <= key.high) continue;
            WritePixel(drow + size_t(x) * bpp, bpp, v);
        }
    }
    Touch();
    return kVideoOk;
}

// Copies without scaling or trimming. The clipper is not consulted, so the destination must fit
// entirely.
VideoResult Surface::BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect, uint32_t flags) {
    if (!src) return kErrInvalidArg;
    BeforeAccess();
    if (src != this) src->BeforeAccess();
    const uint32_t wait = flags & kFastWait;
    if (VideoResult r = Usable(wait); Failed(r)) return r;
    if (src != this)
        if (VideoResult r = src->Usable(wait); Failed(r)) return r;
    if (src->format_ != format_ || src->BytesPerPixel() != BytesPerPixel()) return kErrInvalidPixelFormat;
    Rect from = srcRect ? *srcRect : Rect{0, 0, src->width_, src->height_};
    if (!InsideSurface(from, src->width_, src->height_)) return kErrInvalidRect;
    Rect to{x, y, x + from.Width(), y + from.Height()};
    if (!InsideSurface(to, width_, height_)) return kErrInvalidRect;

    const int bpp = BytesPerPixel();
    const size_t rowBytes = size_t(from.Width()) * size_t(bpp);
    const bool keyed = (flags & kFastSrcColorKey) && src->hasSrcKey_;
    if (!keyed) {
        // Rows are moved in the order that never overwrites a row before it is read.
        const int32_t n = from.Height();
        for (int32_t i = 0; i < n; ++i) {
            // Moving down within one surface goes bottom row first: rows 0 to 2 copied to 1 to 3
            // run 2, 1, 0. Overlap inside a single row is handled by memmove.
            const int32_t k = (src == this && to.top > from.top) ? n - 1 - i : i;
            std::memmove(Row(to.top + k) + size_t(to.left) * bpp, src->Row(from.top + k) + size_t(from.left) * bpp,
                         rowBytes);
        }
    } else {
        std::vector<uint8_t> snapshot;
        const uint8_t* srcBase = src->memory_.data();
        if (src == this) {
            // The keyed loop writes pixel by pixel in forward order, so a copy onto itself must
            // read from a snapshot.
            snapshot = memory_;
            srcBase = snapshot.data();
        }
        const ColorKey key = src->srcKey_;
        for (int32_t k = 0; k < from.Height(); ++k) {
            const uint8_t* s = srcBase + size_t(from.top + k) * size_t(src->pitch_) + size_t(from.left) * bpp;
            uint8_t* d = Row(to.top + k) + size_t(to.left) * bpp;
            for (int32_t i = 0; i < from.Width(); ++i) {
                uint32_t v = ReadPixel(s + size_t(i) * bpp, bpp);
                if (v >= key.low && v <= key.high) continue;
                WritePixel(d + size_t(i) * bpp, bpp, v);
            }
        }
    }
    Touch();
    return kVideoOk;
}

VideoResult Surface::Flip(Surface* target, uint32_t flags) {
    // A null target stands for the partner; any other surface is refused.
    if (!flipPartner_ || (target && target != flipPartner_)) return kErrNotFlippable;
    BeforeAccess();
    flipPartner_->BeforeAccess();
    const uint32_t wait = flags & kFlipWait;
    if (VideoResult r = Usable(wait); Failed(r)) return r;
    if (VideoResult r = flipPartner_->Usable(wait); Failed(r)) return r;
    // The buffers trade places without copying, so the partner now holds the former picture. Only
    // memory_ moves, which requires both surfaces to agree in size and format. A lock on either
    // has been refused above, as its pointer would end up in the other surface.
    memory_.swap(flipPartner_->memory_);
    Touch();
    return kVideoOk;
}

VideoResult Surface::GetAttachedSurface(uint32_t caps, std::shared_ptr<Surface>* out) const {
    if (!out) return kErrInvalidArg;
    for (const auto& a : attached_) {
        // Every requested bit must be present; a request of 0 matches the first attachment.
        if ((a->caps_ & caps) == caps) {
            *out = a;
            return kVideoOk;
        }
    }
    out->reset();
    return kErrNotFound;
}

VideoResult Surface::AddAttachedSurface(const std::shared_ptr<Surface>& surface) {
    if (!surface || surface.get() == this) return kErrInvalidArg;
    // Only a Z buffer of exactly this size can be attached through this call.
    if (!(surface->caps_ & kCapsZBuffer) || surface->width_ != width_ || surface->height_ != height_)
        return kErrInvalidArg;
    for (const auto& a : attached_)
        if (a->caps_ & kCapsZBuffer) return kErrInvalidArg;  // one Z buffer per surface
    attached_.push_back(surface);
    return kVideoOk;
}

VideoResult Surface::DeleteAttachedSurface(const Surface* surface) {
    for (auto it = attached_.begin(); it != attached_.end(); ++it) {
        // Back buffers cannot be detached here and are reported as not found.
        if (it->get() == surface && !((*it)->caps_ & kCapsBackBuffer)) {
            attached_.erase(it);
            return kVideoOk;
        }
    }
    return kErrNotFound;
}

VideoResult Surface::SetColorKey(uint32_t kind, const ColorKey* key) {
    if (kind != kKeySrcBlt) return kErrNotImplemented;  // only source keys are drawn
    if (key && key->low > key->high) return kErrInvalidArg;
    // A null key switches keying off. srcKey_ keeps its old value, so hasSrcKey_ must be checked
    // before it is used.
    hasSrcKey_ = key != nullptr;
    if (key) srcKey_ = *key;
    return kVideoOk;
}

VideoResult Surface::GetColorKey(uint32_t kind, ColorKey* out) const {
    if (!out) return kErrInvalidArg;
    if (kind != kKeySrcBlt || !hasSrcKey_) return kErrNoColorKey;
    *out = srcKey_;
    return kVideoOk;
}

VideoResult Surface::SetPalette(const std::shared_ptr<Palette>& palette) {
    // Null detaches the palette and is accepted for any format.
    if (palette && format_ != PixelFormat::Pal8) return kErrInvalidPixelFormat;
    palette_ = palette;
    // The pixels are the same but their colours may not be, so this counts as a change.
    Touch();
    return kVideoOk;
}

VideoResult Surface::GetPalette(std::shared_ptr<Palette>* out) const {
    if (!out) return kErrInvalidArg;
    *out = palette_;
    return palette_ ? kVideoOk : kErrNoPaletteAttached;
}

VideoResult Surface::SetClipper(const std::shared_ptr<Clipper>& clipper) {
    clipper_ = clipper;
    return kVideoOk;
}

VideoResult Surface::GetDC(std::unique_ptr<DeviceContext>* out) {
    if (!out) return kErrInvalidArg;
    if (zBits_) return kErrCantCreateDc;
    BeforeAccess();
    // Asking for a context always waits, so pending work never refuses it, but loss or a lock
    // still does.
    if (VideoResult r = Usable(1); Failed(r)) return r;
    // The view refers to the surface's own memory, so the context draws straight into it.
    PixelView view{memory_.data(), pitch_, width_, height_, format_};
    *out = std::make_unique<DeviceContext>(view, palette_.get());
    locked_ = true;
    return kVideoOk;
}

VideoResult Surface::ReleaseDC(std::unique_ptr<DeviceContext>& dc) {
    if (!dc || !locked_) return kErrNotLocked;
    // The context goes before the lock is lifted, so it no longer exists when other drawing is
    // allowed again.
    dc.reset();
    locked_ = false;
    Touch();
    return kVideoOk;
}

}  // namespace platform
