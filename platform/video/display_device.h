#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/video/surface.h"

namespace platform {

class Window;

// Co-operative levels.
inline constexpr uint32_t kCoopNormal = 0x08;
inline constexpr uint32_t kCoopFullscreen = 0x01;
inline constexpr uint32_t kCoopExclusive = 0x10;

// Display capabilities, as the driver enumeration reads them.
inline constexpr uint32_t kDisplayCaps3D = 0x01;
inline constexpr uint32_t kDisplayCapsBltStretch = 0x02;
inline constexpr uint32_t kDisplayCapsColorKey = 0x04;

struct DisplayCaps {
    uint32_t caps = 0;         // kDisplayCaps... bits
    uint32_t surfaceCaps = 0;  // kCaps... the display can create
    size_t videoMemoryTotal = 0;
    size_t videoMemoryFree = 0;
};

struct DisplayMode {
    int32_t width = 0, height = 0, bitsPerPixel = 0;
};

// The video memory of the display: surfaces placed in it count against a fixed budget.
struct VideoMemory {
    size_t total = 0;
    size_t used = 0;
};

// The default budget, 4 MiB, the memory of a modest display card: the frame's buffers at
// 640 x 480 take about half, leaving room for a few hundred kilobytes of textures.
inline constexpr size_t kDefaultVideoMemory = 4u << 20;

// The display object (the DirectDraw role): creates surfaces, palettes and clippers, keeps the
// co-operative level and the virtual display mode, and holds the faults tests can inject.
class DisplayDevice {
public:
    // The budget comes from the "video_memory_kb" setting.
    DisplayDevice();
    ~DisplayDevice();
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    // Surfaces: a primary (optionally complex with one back buffer), off-screen plain surfaces,
    // textures with mip chains and Z buffers. Without a memory capability the surface goes to
    // video memory when the budget allows, else to system memory.
    VideoResult CreateSurface(const SurfaceDesc& desc, std::shared_ptr<Surface>* out);
    VideoResult CreatePalette(uint32_t caps, const PaletteEntry* entries, std::shared_ptr<Palette>* out);
    VideoResult CreateClipper(std::shared_ptr<Clipper>* out);

    // Full screen and exclusive make the window desktop-full-screen; normal returns it to a window.
    VideoResult SetCooperativeLevel(Window* window, uint32_t flags);
    // Modes are virtual: the real display never changes, the primary takes the mode's size.
    VideoResult SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel);
    VideoResult RestoreDisplayMode();
    // The current mode (the desktop's while no mode was set).
    VideoResult GetDisplayMode(SurfaceDesc* out) const;
    const std::vector<DisplayMode>& DisplayModes() const { return modes_; }
    DisplayMode DesktopMode() const { return desktop_; }
    VideoResult FlipToGdiSurface();
    VideoResult GetCaps(DisplayCaps* driver, DisplayCaps* emulation) const;
    // The 256 colours of the system palette (its 20 fixed colours and a grey ramp between).
    void SystemPalette(PaletteEntry out[256]) const;

    bool Exclusive() const { return exclusive_; }
    Window* CooperativeWindow() const { return window_; }
    size_t VideoMemoryUsed() const { return budget_->used; }
    size_t VideoMemoryTotal() const { return budget_->total; }

    // Test hooks: a budget of a given size (surfaces that already exist keep their memory),
    // every video-memory surface lost as after a mode switch, restores that fail.
    void SetVideoMemoryBudget(size_t bytes) { budget_->total = bytes; }
    void LoseSurfaces();
    void SetRestoreFailure(bool fail) { restoreFails_ = fail; }
    bool RestoreFails() const { return restoreFails_; }

    // Room in video memory for a surface being restored.
    bool ReserveVideoMemory(size_t bytes);

private:
    VideoResult MakeSurface(int32_t w, int32_t h, PixelFormat format, int32_t zBits, uint32_t caps,
                            std::shared_ptr<Surface>* out);

    std::shared_ptr<VideoMemory> budget_;
    std::vector<std::weak_ptr<Surface>> surfaces_;
    std::weak_ptr<Surface> primary_;
    std::vector<DisplayMode> modes_;
    DisplayMode desktop_;
    DisplayMode current_;
    bool modeSet_ = false;
    bool exclusive_ = false;
    bool restoreFails_ = false;
    Window* window_ = nullptr;
};

}  // namespace platform
