/*
 * Emulates a display device: it keeps a virtual mode, creates surfaces against a video memory
 * budget, and marks surfaces lost when the mode's size changes. Surface creation funnels through
 * MakeSurface, which chooses the memory, charges the budget and records the surface in a list of
 * weak references; LoseSurfaces later walks that list. SetCooperativeLevel must grant exclusive
 * use before SetDisplayMode or a flipping primary is accepted. The caller owns the surfaces, and
 * the device only observes them.
 */
#include "platform/video/display_device.h"

#include <algorithm>

#include "platform/base/settings.h"
#include "platform/video/window.h"

namespace platform {
namespace {

// The virtual display modes, all 16-bit: the game's rules look for 640 x 480 and 640 x 400.
const DisplayMode kModes[] = {
    {1024, 768, 16}, {800, 600, 16}, {640, 480, 16}, {640, 400, 16}, {512, 384, 16}, {400, 300, 16}, {320, 240, 16},
};

// At 4 bytes per pixel the largest surface takes 256 MiB, so the byte count fits a 32-bit size_t.
constexpr int32_t kMaxSide = 8192;

// The program's start refuses a budget out of range; anything else that makes a display
// without that check gets the default.
size_t BudgetFromSettings() {
    uint64_t kb = 0;
    if (!Settings::Get().Number(kSettingVideoMemoryKb, &kb, nullptr)) return kDefaultVideoMemory;
    return size_t(kb) * 1024;
}

}  // namespace

// The budget is a shared object because surfaces are handed it too, and may outlive the device.
DisplayDevice::DisplayDevice() : budget_(std::make_shared<VideoMemory>()) {
    budget_->total = BudgetFromSettings();
    modes_.assign(std::begin(kModes), std::end(kModes));
    desktop_ = {Window::kFrameWidth, Window::kFrameHeight, 16};
    current_ = desktop_;
}

DisplayDevice::~DisplayDevice() {
    if (window_) {
        // The primary is held weakly, so it may already be gone; the window is told only while it
        // still exists.
        if (auto p = primary_.lock()) window_->DetachPrimary(p.get());
    }
}

bool DisplayDevice::ReserveVideoMemory(size_t bytes) {
    // A refusal leaves the count as it was, so a caller may fall back to system memory.
    if (budget_->used + bytes > budget_->total) return false;
    budget_->used += bytes;
    return true;
}

VideoResult DisplayDevice::MakeSurface(int32_t w, int32_t h, PixelFormat format, int32_t zBits, uint32_t caps,
                                       std::shared_ptr<Surface>* out) {
    if (w <= 0 || h <= 0) return kErrInvalidArg;
    if (w > kMaxSide || h > kMaxSide) return kErrOutOfMemory;
    // A non-zero zBits overrides the pixel format for the size; 24-bit depth takes 4 bytes a
    // pixel.
    const int bpp = zBits ? (zBits <= 8 ? 1 : zBits <= 16 ? 2 : 4) : BytesPerPixel(format);
    // Rows are padded to 4 bytes: 5 pixels of 2 bytes take 12, not 10.
    const size_t bytes = ((size_t(w) * size_t(bpp) + 3) & ~size_t(3)) * size_t(h);
    size_t reserved = 0;
    // An explicit request for video memory fails when the budget is spent. With no preference,
    // video memory is tried first and system memory takes the overflow. The caps record where the
    // surface ended up.
    if (caps & kCapsSystemMemory) {
        caps &= ~kCapsVideoMemory;
    } else if (caps & kCapsVideoMemory) {
        if (!ReserveVideoMemory(bytes)) return kErrOutOfVideoMemory;
        reserved = bytes;
    } else if (ReserveVideoMemory(bytes)) {
        caps |= kCapsVideoMemory;
        reserved = bytes;
    } else {
        caps |= kCapsSystemMemory;
    }
    // The surface gets the budget only when bytes were reserved in it, so a system memory surface
    // carries no charge.
    std::shared_ptr<Surface> s(new Surface(this, w, h, format, zBits, caps, reserved ? budget_ : nullptr, reserved));
    // Entries of destroyed surfaces are dropped at each creation, which keeps the list from
    // growing without end.
    surfaces_.erase(std::remove_if(surfaces_.begin(), surfaces_.end(), [](auto& entry) { return entry.expired(); }),
                    surfaces_.end());
    surfaces_.push_back(s);
    *out = std::move(s);
    return kVideoOk;
}

VideoResult DisplayDevice::CreateSurface(const SurfaceDesc& desc, std::shared_ptr<Surface>* out) {
    if (!out) return kErrInvalidArg;
    // Done before the primary check below: if *out holds the last reference to the old primary,
    // this releases it and a new one can be made. It also leaves *out null on each later failure.
    out->reset();
    uint32_t caps = (desc.fields & kDescCaps) ? desc.caps : kCapsOffscreenPlain;
    if ((caps & kCapsSystemMemory) && (caps & kCapsVideoMemory)) return kErrInvalidArg;

    if (caps & kCapsPrimary) {
        if (!primary_.expired()) return kErrPrimaryExists;
        DisplayMode size = exclusive_ && modeSet_ ? current_ : desktop_;
        // Unless an exclusive mode is set, the primary takes the window's client size, or the
        // default frame size when there is no window.
        if (!exclusive_ || !modeSet_) {
            Size client = window_ ? window_->ClientSize() : Size{Window::kFrameWidth, Window::kFrameHeight};
            size = {client.cx, client.cy, 16};
        }
        const bool flipping = (caps & kCapsFlip) != 0;
        if (flipping) {
            if (!exclusive_) return kErrNoExclusiveMode;
            // A flipping primary has exactly one back buffer, and the count must be given
            // explicitly.
            if (!(desc.fields & kDescBackBufferCount) || desc.backBufferCount != 1) return kErrInvalidArg;
        }
        // Only these requested flags carry over; the placement and role flags are set here, so
        // both buffers are in video memory.
        const uint32_t keep = kCaps3DDevice | kCapsFlip | kCapsComplex;
        std::shared_ptr<Surface> front;
        VideoResult r =
            MakeSurface(size.width, size.height, PixelFormat::Rgb565, 0,
                        kCapsPrimary | kCapsVideoMemory | (caps & keep) | (flipping ? kCapsFrontBuffer : 0), &front);
        if (Failed(r)) return r;
        if (flipping) {
            std::shared_ptr<Surface> back;
            r = MakeSurface(size.width, size.height, PixelFormat::Rgb565, 0,
                            kCapsBackBuffer | kCapsVideoMemory | (caps & keep), &back);
            // Nothing has been published yet, so the front buffer is released here and primary_
            // stays empty.
            if (Failed(r)) return r;
            // The attachment keeps the back buffer alive, which is what keeps the raw flipPartner_
            // pointer valid.
            front->attached_.push_back(back);
            front->flipPartner_ = back.get();
        }
        primary_ = front;
        if (window_) window_->AttachPrimary(front);
        *out = std::move(front);
        return kVideoOk;
    }

    if (!(desc.fields & kDescWidth) || !(desc.fields & kDescHeight)) return kErrInvalidArg;
    if (caps & kCapsZBuffer) {
        // A missing depth becomes 0 and is refused by the next test.
        const int32_t bits = (desc.fields & kDescZBufferBits) ? desc.zBufferBits : 0;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return kErrInvalidPixelFormat;
        return MakeSurface(desc.width, desc.height, PixelFormat::Rgb565, bits, caps, out);
    }
    const PixelFormat format = (desc.fields & kDescFormat) ? desc.format : PixelFormat::Rgb565;
    if (!(caps & kCapsMipMap) || !(desc.fields & kDescMipMapCount) || desc.mipMapCount <= 1)
        return MakeSurface(desc.width, desc.height, format, 0, caps, out);

    // A mip chain: each level half the size of the one before, all in the same memory.
    std::shared_ptr<Surface> top;
    VideoResult r = MakeSurface(desc.width, desc.height, format, 0, caps, &top);
    if (Failed(r)) return r;
    // Later levels name the memory the top level landed in. If the budget runs out midway, the
    // whole chain fails instead of being split between two memories.
    const uint32_t levelCaps = (top->caps_ & ~(kCapsVideoMemory | kCapsSystemMemory)) |
                               (top->InVideoMemory() ? kCapsVideoMemory : kCapsSystemMemory);
    // A raw pointer is enough: each level is owned by the one before it, starting from top.
    Surface* previous = top.get();
    int32_t w = desc.width, h = desc.height;
    for (int32_t level = 1; level < desc.mipMapCount; ++level) {
        // A side stops at 1: an 8 x 2 texture with 5 levels continues 4 x 1, 2 x 1, 1 x 1, 1 x 1.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        std::shared_ptr<Surface> next;
        r = MakeSurface(w, h, format, 0, levelCaps, &next);
        if (Failed(r)) return r;  // the levels made so far go with `top`
        previous->attached_.push_back(next);
        previous = next.get();
    }
    *out = std::move(top);
    return kVideoOk;
}

VideoResult DisplayDevice::CreatePalette(uint32_t caps, const PaletteEntry* entries, std::shared_ptr<Palette>* out) {
    if (!out || !(caps & (kPal4Bit | kPal8Bit))) return kErrInvalidArg;
    *out = std::make_shared<Palette>(caps, entries);
    return kVideoOk;
}

VideoResult DisplayDevice::CreateClipper(std::shared_ptr<Clipper>* out) {
    if (!out) return kErrInvalidArg;
    *out = std::make_shared<Clipper>();
    return kVideoOk;
}

// The exclusive and fullscreen flags must come together or not at all; a mismatch returns before
// any state changes.
VideoResult DisplayDevice::SetCooperativeLevel(Window* window, uint32_t flags) {
    const bool exclusive = (flags & kCoopExclusive) && (flags & kCoopFullscreen);
    if (((flags & kCoopExclusive) != 0) != ((flags & kCoopFullscreen) != 0)) return kErrInvalidArg;
    window_ = window;
    exclusive_ = exclusive;
    // current_ keeps its old value, so code that reads the mode must test modeSet_ first.
    if (!exclusive_) modeSet_ = false;
    if (window_) window_->SetFullscreen(exclusive_);
    return kVideoOk;
}

VideoResult DisplayDevice::SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (!exclusive_) return kErrNoExclusiveMode;
    auto it = std::find_if(modes_.begin(), modes_.end(), [&](const DisplayMode& m) {
        return m.width == width && m.height == height && m.bitsPerPixel == bitsPerPixel;
    });
    if (it == modes_.end()) return kErrInvalidMode;
    // Taken before current_ is overwritten, to tell a real change of size from setting the same
    // mode again, which loses nothing.
    const DisplayMode before = modeSet_ ? current_ : desktop_;
    current_ = *it;
    modeSet_ = true;
    // As on a real mode switch, whatever lived in display memory is gone.
    if (before.width != width || before.height != height) LoseSurfaces();
    return kVideoOk;
}

VideoResult DisplayDevice::RestoreDisplayMode() {
    // The comparison needs the old mode, so it comes before the two resets. Calling this with no
    // mode set loses nothing.
    if (modeSet_ && (current_.width != desktop_.width || current_.height != desktop_.height)) LoseSurfaces();
    modeSet_ = false;
    current_ = desktop_;
    return kVideoOk;
}

VideoResult DisplayDevice::GetDisplayMode(SurfaceDesc* out) const {
    if (!out) return kErrInvalidArg;
    const DisplayMode m = modeSet_ ? current_ : desktop_;
    *out = SurfaceDesc{};
    out->fields = kDescWidth | kDescHeight | kDescPitch | kDescFormat;
    out->width = m.width;
    out->height = m.height;
    // Two bytes per pixel, matching the 16-bit format reported: 640 columns give 1280.
    out->pitch = m.width * 2;
    out->format = PixelFormat::Rgb565;
    return kVideoOk;
}

VideoResult DisplayDevice::FlipToGdiSurface() { return kVideoOk; }

VideoResult DisplayDevice::GetCaps(DisplayCaps* driver, DisplayCaps* emulation) const {
    const uint32_t surfaceCaps = kCapsPrimary | kCapsBackBuffer | kCapsFlip | kCapsComplex | kCapsOffscreenPlain |
                                 kCapsSystemMemory | kCapsVideoMemory | kCaps3DDevice | kCapsTexture | kCapsZBuffer |
                                 kCapsMipMap;
    if (driver) {
        driver->caps = kDisplayCaps3D | kDisplayCapsBltStretch | kDisplayCapsColorKey;
        driver->surfaceCaps = surfaceCaps;
        driver->videoMemoryTotal = budget_->total;
        // The clamp keeps the unsigned subtraction from wrapping if more is used than the total.
        driver->videoMemoryFree = budget_->total - std::min(budget_->total, budget_->used);
    }
    if (emulation) {
        emulation->caps = kDisplayCapsBltStretch | kDisplayCapsColorKey;
        emulation->surfaceCaps = surfaceCaps & ~kCapsVideoMemory;
        emulation->videoMemoryTotal = 0;
        emulation->videoMemoryFree = 0;
    }
    return kVideoOk;
}

// Fills all 256 entries: 10 fixed colours at each end, 216 cube colours from index 10 to 225, and
// 20 greys from 226 to 245.
void DisplayDevice::SystemPalette(PaletteEntry out[256]) const {
    static const uint8_t kLow[10][3] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                        {192, 220, 192}, {166, 202, 240}};
    static const uint8_t kHigh[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                         {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                         {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 10; ++i) {
        out[i] = {kLow[i][0], kLow[i][1], kLow[i][2], 0};
        out[246 + i] = {kHigh[i][0], kHigh[i][1], kHigh[i][2], 0};
    }
    // Between the fixed colours: a 6 x 6 x 6 colour cube, then a grey ramp.
    int i = 10;
    // Steps of 51 take each channel from 0 to 255. A cube colour lies at 10 + 36r + 6g + b, so the
    // loop order matters to code that computes an index.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) out[i++] = {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0};
    // Carries on from the i the cube left at 226, so the greys run from 8 to 8 + 19 * 12 = 236.
    for (int k = 0; i < 246; ++i, ++k) {
        uint8_t v = uint8_t(8 + k * 12);
        out[i] = {v, v, v, 0};
    }
}

// Only sets the flag: the surfaces stay listed and their reserved bytes stay charged. Plain system
// memory surfaces are untouched.
void DisplayDevice::LoseSurfaces() {
    for (auto& w : surfaces_)
        if (auto s = w.lock())
            if (s->InVideoMemory() || (s->Caps() & kCapsPrimary)) s->lost_ = true;
}

}  // namespace platform
