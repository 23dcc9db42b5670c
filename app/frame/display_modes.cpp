// The display's modes: the desktop mode, the list of modes the frame accepts, the
// co-operative level and setting and restoring the display mode.
#include <algorithm>

#include "app/frame/frame_state.h"

// Turns bits per pixel into the flag used in the drivers' renderDepths masks, so that a depth can
// be tested with a single AND.
int32_t D3DAppBPPToDDBD(int32_t bpp) {
    using namespace platform::device3d;
    switch (bpp) {
        case 1: return kDepth1;
        case 2: return kDepth2;
        case 4: return kDepth4;
        case 8: return kDepth8;
        case 16: return kDepth16;
        case 24: return kDepth24;
        case 32: return kDepth32;
        default: return D3DAPP_NONE;
    }
}

// Keeps the modes up to 1024x768 and picks a default. The table limit applies before sorting, so
// surplus modes are lost in the order they were reported, not by size.
void AcceptDisplayModes(const std::vector<platform::DisplayMode>& modes) {
    D3DAppInfo& info = Frame().info;
    info.NumModes = 0;
    for (const platform::DisplayMode& m : modes) {
        if (info.NumModes >= D3DAPP_MAXMODES) break;
        if (m.width > 1024 || m.height > 768) continue;
        info.Mode[info.NumModes++] = D3DAppMode{m.width, m.height, m.bitsPerPixel, false};
    }
    // Deepest first, then widest, then tallest: 640x480x16, 800x600x16 and 640x480x32 become
    // 640x480x32, 800x600x16, 640x480x16. PickFullscreenMode relies on this when it takes the
    // first fitting mode.
    std::stable_sort(info.Mode, info.Mode + info.NumModes, [](const D3DAppMode& a, const D3DAppMode& b) {
        if (a.bpp != b.bpp) return a.bpp > b.bpp;
        if (a.w != b.w) return a.w > b.w;
        return a.h > b.h;
    });
    // The default is 640x480x16, at index 2 in the example above; without it the first mode in
    // sorted order is used. An empty list leaves index 0 with a blank CurrModeInfo.
    info.CurrMode = 0;
    for (int32_t i = 0; i < info.NumModes; ++i)
        if (info.Mode[i].w == 640 && info.Mode[i].h == 480 && info.Mode[i].bpp == 16) info.CurrMode = i;
    info.CurrModeInfo = info.NumModes ? info.Mode[info.CurrMode] : D3DAppMode{};
}

int EnumDisplayModes() {
    D3DAppInfo& info = Frame().info;
    AcceptDisplayModes(info.lpDD->DisplayModes());
    return 1;
}

// The depth read here decides which drivers can work in a window, so this has to come before
// EnumD3DDrivers and VerifyDriverForMode.
int GetDesktopMode() {
    D3DAppInfo& info = Frame().info;
    platform::SurfaceDesc desc;
    const platform::VideoResult r = info.lpDD->GetDisplayMode(&desc);
    if (platform::Failed(r)) return FrameFail(r, "Getting the current display mode failed.\n%s");
    info.DesktopMode.w = desc.width;
    info.DesktopMode.h = desc.height;
    info.DesktopMode.bpp = platform::DescribeFormat(desc.format).bitsPerPixel;
    return 1;
}

int SetCoopLevel(platform::Window* window, bool fullscreen) {
    FrameModule& f = Frame();
    // Changing the level can resize the window. The flag makes the window procedure pass over
    // those size messages, and it is lowered before the result is checked so that a failure cannot
    // leave it raised.
    f.bIgnoreSize = true;
    const uint32_t level = fullscreen ? (platform::kCoopExclusive | platform::kCoopFullscreen) : platform::kCoopNormal;
    const platform::VideoResult r = f.info.lpDD->SetCooperativeLevel(window, level);
    f.bIgnoreSize = false;
    if (platform::Failed(r))
        return FrameFail(r, fullscreen ? "SetCooperativeLevel to fullscreen failed.\n%s"
                                       : "SetCooperativeLevel to normal failed.\n%s");
    // Updated only after success, because the window procedure takes its full-screen behaviour
    // from it.
    f.info.bFullscreen = fullscreen;
    return 1;
}

int SetDisplayMode(int32_t width, int32_t height, int32_t depth) {
    FrameModule& f = Frame();
    // Stored before the switch, so that a size-limit query arriving during it in full screen is
    // answered with the new mode.
    f.info.CurrModeInfo.w = width;
    f.info.CurrModeInfo.h = height;
    f.info.CurrModeInfo.bpp = depth;
    f.bIgnoreSize = true;
    const platform::VideoResult r = f.info.lpDD->SetDisplayMode(width, height, depth);
    f.bIgnoreSize = false;
    if (platform::Failed(r)) {
        // The error is recorded by hand instead of through FrameFail because the text also carries
        // the requested size and depth.
        f.LastError = r;
        SetD3DErrorString("SetDisplayMode to %dx%dx%d failed\n%s", int(width), int(height), int(depth),
                          D3DAppErrorToString(r));
        return 0;
    }
    return 1;
}

// Size messages are ignored during the restore, as in SetDisplayMode. CurrModeInfo is not changed
// and still describes the mode that was left.
int RestoreDisplayMode() {
    FrameModule& f = Frame();
    f.bIgnoreSize = true;
    const platform::VideoResult r = f.info.lpDD->RestoreDisplayMode();
    f.bIgnoreSize = false;
    if (platform::Failed(r)) return FrameFail(r, "RestoreDisplayMode failed.\n%s");
    return 1;
}
