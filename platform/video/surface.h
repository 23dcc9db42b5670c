#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/video/text.h"
#include "platform/video/video_result.h"
#include "platform/video/video_types.h"

namespace platform {

class DeviceContext;
class DisplayDevice;
struct VideoMemory;
class Window;

// Surface capabilities.
inline constexpr uint32_t kCapsPrimary = 0x0001;
inline constexpr uint32_t kCapsBackBuffer = 0x0002;
inline constexpr uint32_t kCapsFrontBuffer = 0x0004;
inline constexpr uint32_t kCapsFlip = 0x0008;
inline constexpr uint32_t kCapsComplex = 0x0010;
inline constexpr uint32_t kCapsOffscreenPlain = 0x0020;
inline constexpr uint32_t kCapsSystemMemory = 0x0040;
inline constexpr uint32_t kCapsVideoMemory = 0x0080;
inline constexpr uint32_t kCaps3DDevice = 0x0100;
inline constexpr uint32_t kCapsTexture = 0x0200;
inline constexpr uint32_t kCapsAllocOnLoad = 0x0400;
inline constexpr uint32_t kCapsZBuffer = 0x0800;
inline constexpr uint32_t kCapsMipMap = 0x1000;

// Which fields of a SurfaceDesc are valid.
inline constexpr uint32_t kDescCaps = 0x0001;
inline constexpr uint32_t kDescHeight = 0x0002;
inline constexpr uint32_t kDescWidth = 0x0004;
inline constexpr uint32_t kDescPitch = 0x0008;
inline constexpr uint32_t kDescBackBufferCount = 0x0020;
inline constexpr uint32_t kDescZBufferBits = 0x0040;
inline constexpr uint32_t kDescSrcColorKey = 0x0100;
inline constexpr uint32_t kDescFormat = 0x1000;
inline constexpr uint32_t kDescMipMapCount = 0x20000;
inline constexpr uint32_t kDescPixels = 0x0800;

// Fast-blit flags (the numbers the blit queues store).
inline constexpr uint32_t kFastNoColorKey = 0x00;
inline constexpr uint32_t kFastSrcColorKey = 0x01;
inline constexpr uint32_t kFastWait = 0x10;
// Blit flags.
inline constexpr uint32_t kBltColorFill = 0x00000400;
inline constexpr uint32_t kBltKeySrc = 0x00008000;
inline constexpr uint32_t kBltWait = 0x01000000;
// Lock flags.
inline constexpr uint32_t kLockWait = 0x01;
inline constexpr uint32_t kLockReadOnly = 0x10;
inline constexpr uint32_t kLockWriteOnly = 0x20;
// Flip flags.
inline constexpr uint32_t kFlipWait = 0x01;
// Colour-key kinds.
inline constexpr uint32_t kKeyDestBlt = 0x02;
inline constexpr uint32_t kKeySrcBlt = 0x08;

// Palette capabilities.
inline constexpr uint32_t kPal4Bit = 0x01;
inline constexpr uint32_t kPal8Bit = 0x04;
inline constexpr uint32_t kPalInitialize = 0x08;
inline constexpr uint32_t kPalPrimarySurface = 0x10;
inline constexpr uint32_t kPalAllow256 = 0x40;
// Palette entry flags.
inline constexpr uint8_t kPalEntryReserved = 0x01;
inline constexpr uint8_t kPalEntryReadOnly = 0x40;
inline constexpr uint8_t kPalEntryNoCollapse = 0x04;
inline constexpr uint8_t kPalEntryD3DReserved = 0x80;

// A colour key: pixel values low..high (inclusive) are transparent.
struct ColorKey {
    uint32_t low = 0;
    uint32_t high = 0;
};

struct SurfaceDesc {
    uint32_t fields = 0;  // kDesc... bits saying which of the following are set
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    uint32_t caps = 0;
    PixelFormat format = PixelFormat::Rgb565;
    int32_t backBufferCount = 0;
    int32_t zBufferBits = 0;
    int32_t mipMapCount = 0;
    ColorKey srcColorKey;
    uint8_t* pixels = nullptr;  // set by Lock: the first pixel of the locked rectangle

    // The locked memory as the 3-D device takes it.
    PixelView View() const { return PixelView{pixels, pitch, width, height, format}; }
};

// Extra arguments of Blt.
struct BltFx {
    uint32_t fillColor = 0;  // the pixel value used by kBltColorFill
};

struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

class Palette {
public:
    Palette(uint32_t caps, const PaletteEntry* entries);
    uint32_t Caps() const { return caps_; }
    int Size() const { return size_; }
    VideoResult GetEntries(int start, int count, PaletteEntry* out) const;
    VideoResult SetEntries(int start, int count, const PaletteEntry* in);
    const PaletteEntry& Entry(int i) const { return entries_[size_t(i)]; }
    // Bumped on every change, so that presenting knows when to rebuild its colour table.
    uint32_t Generation() const { return generation_; }

private:
    uint32_t caps_;
    int size_;
    PaletteEntry entries_[256] = {};
    uint32_t generation_ = 0;
};

// Clips blits to a window's client area; only the windowed primary uses one.
class Clipper {
public:
    VideoResult SetWindow(Window* window) {
        window_ = window;
        return kVideoOk;
    }
    Window* GetWindow() const { return window_; }

private:
    Window* window_ = nullptr;
};

// One surface: plain memory owned by this object, in one of the pixel formats, counted
// against the video-memory budget when it lives in "video" memory.
class Surface : public std::enable_shared_from_this<Surface> {
public:
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    VideoResult GetSurfaceDesc(SurfaceDesc* out) const;
    // rect null locks the whole surface. Busy surfaces report kErrWasStillDrawing unless
    // kLockWait is given. Only one lock at a time.
    VideoResult Lock(const Rect* rect, SurfaceDesc* out, uint32_t flags);
    VideoResult Unlock();

    // dst null is the whole surface; src null with kBltColorFill fills. Sizes that differ stretch.
    VideoResult Blt(const Rect* dst, Surface* src, const Rect* srcRect, uint32_t flags, const BltFx* fx);
    // A copy without stretching or clipping; overlapping copies within one surface are safe.
    VideoResult BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect, uint32_t flags);
    // Exchanges the pixel memory of this primary and its back buffer.
    VideoResult Flip(Surface* target, uint32_t flags);

    // kCapsBackBuffer finds the back buffer, kCapsZBuffer the Z buffer, kCapsMipMap the next level.
    VideoResult GetAttachedSurface(uint32_t caps, std::shared_ptr<Surface>* out) const;
    VideoResult AddAttachedSurface(const std::shared_ptr<Surface>& surface);
    VideoResult DeleteAttachedSurface(const Surface* surface);

    // A null key removes it.
    VideoResult SetColorKey(uint32_t kind, const ColorKey* key);
    VideoResult GetColorKey(uint32_t kind, ColorKey* out) const;
    VideoResult SetPalette(const std::shared_ptr<Palette>& palette);
    VideoResult GetPalette(std::shared_ptr<Palette>* out) const;
    VideoResult SetClipper(const std::shared_ptr<Clipper>& clipper);

    // kErrSurfaceLost while the memory is gone, else kVideoOk.
    VideoResult IsLost() const;
    VideoResult Restore();

    // A drawing context on the surface (text, pixels, bitmaps); the surface counts as locked
    // until ReleaseDC.
    VideoResult GetDC(std::unique_ptr<DeviceContext>* out);
    VideoResult ReleaseDC(std::unique_ptr<DeviceContext>& dc);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Pitch() const { return pitch_; }
    PixelFormat Format() const { return format_; }
    uint32_t Caps() const { return caps_; }
    int32_t ZBufferBits() const { return zBits_; }
    bool InVideoMemory() const { return (caps_ & kCapsVideoMemory) != 0; }
    const Palette* CurrentPalette() const { return palette_.get(); }

    // Pixel memory for code of the layer that reads it without a lock (presenting, saving).
    const uint8_t* Pixels() const {
        BeforeAccess();
        return memory_.data();
    }

    // Called before anything outside reads or changes the pixels (a lock, a blit from or into
    // the surface, a flip, a drawing context, a restore), so that a 3-D device still drawing
    // into them on other threads finishes first. Null removes it.
    void SetAccessHook(std::function<void()> hook) { accessHook_ = std::move(hook); }

    // Faults for tests: the next n operations that do not wait report kErrWasStillDrawing.
    void SetBusyCount(int n) { busy_ = n; }
    void MarkLost();

    // The primary keeps this flag for the window: set by every change, cleared when shown.
    bool TakeChanged();

private:
    friend class DisplayDevice;
    Surface(DisplayDevice* device, int32_t width, int32_t height, PixelFormat format, int32_t zBits, uint32_t caps,
            std::shared_ptr<VideoMemory> budget, size_t budgetBytes);

    VideoResult Usable(uint32_t flags);  // lost, locked and busy checks shared by every operation
    void BeforeAccess() const {
        if (accessHook_) accessHook_();
    }
    uint8_t* Row(int32_t y) { return memory_.data() + size_t(y) * size_t(pitch_); }
    const uint8_t* Row(int32_t y) const { return memory_.data() + size_t(y) * size_t(pitch_); }
    int BytesPerPixel() const;
    void Touch() { changed_ = true; }

    DisplayDevice* device_;
    int32_t width_, height_, pitch_;
    PixelFormat format_;
    int32_t zBits_;
    uint32_t caps_;
    std::vector<uint8_t> memory_;
    std::shared_ptr<VideoMemory> budget_;
    size_t budgetBytes_;
    bool lost_ = false;
    bool locked_ = false;
    int busy_ = 0;
    bool changed_ = false;
    bool hasSrcKey_ = false;
    ColorKey srcKey_;
    std::shared_ptr<Palette> palette_;
    std::shared_ptr<Clipper> clipper_;
    std::vector<std::shared_ptr<Surface>> attached_;
    Surface* flipPartner_ = nullptr;  // the back buffer of a flipping primary
    std::function<void()> accessHook_;
};

}  // namespace platform
