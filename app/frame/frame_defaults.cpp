// The frame's defaults at each creation, and the calls of the application's two device
// callbacks, counted so that every create is undone exactly once.
#include <algorithm>
#include <cstring>

#include "app/frame/frame_state.h"

// Brings the frame back to its starting values but keeps the image file names, the application
// state and the count of create callbacks.
void ResetD3DFrameDefaults() {
    FrameModule& f = Frame();
    char names[D3DAPP_MAXTEXTURES][50];
    std::memcpy(names, f.info.ImageFile, sizeof names);
    // Must run before info is cleared, since the number of entries to release is read from
    // info.NumTextures.
    ReleaseAllTextures();
    ReleaseSurfacesAndDevice();
    f.info.lpD3DViewport.reset();
    f.info.lpD3D.reset();
    f.info.lpDD.reset();
    f.info = D3DAppInfo{};
    std::memcpy(f.info.ImageFile, names, sizeof names);
    f.renderState = D3DAppRenderState{};
    D3DAppRenderState& s = f.renderState;
    s.ShadeMode = platform::device3d::kShadeGouraud;
    s.TextureFilter = platform::device3d::kFilterNearest;
    s.TextureBlend = platform::device3d::kTextureBlendModulate;
    s.FillMode = platform::device3d::kFillSolid;
    s.bSpecular = 1;
    s.FogColor = 0xC8C8C8;
    s.FogMode = platform::device3d::kFogLinear;
    s.FogStart = 79200.0f;
    s.FogEnd = 100320.0f;
    std::fill(std::begin(f.PaletteEntries), std::end(f.PaletteEntries), platform::PaletteEntry{});
    std::fill(std::begin(f.DefaultPalette), std::end(f.DefaultPalette), platform::PaletteEntry{});
    f.LastErrorText[0] = '\0';
    f.lpClipper.reset();
    f.lpPalette.reset();
    f.bPrimaryPalettized = false;
    f.bPaletteAttached = false;
    f.bIgnoreSize = false;
    f.LastError = 0;
    f.createCallback = nullptr;
    f.createContext = nullptr;
    f.destroyCallback = nullptr;
    f.destroyContext = nullptr;
}

// The count drops before the callback runs, so each counted create is undone once: with a count of
// 1 the first call reaches the callback, and a second returns 1 without it.
int CallReleaseObjects() {
    FrameModule& f = Frame();
    if (f.destroyCallback && f.nCreateCallbacks > 0) {
        --f.nCreateCallbacks;
        return f.destroyCallback(f.destroyContext);
    }
    return 1;
}

// Without a create callback this succeeds and counts nothing, so no destroy call will follow.
int CallRestoreObjects(int32_t width, int32_t height) {
    FrameModule& f = Frame();
    if (!f.createCallback) return 1;
    ++f.nCreateCallbacks;  // counted even when it fails: the destroy callback undoes a partial create
    return f.createCallback(width, height, &f.info.lpD3DViewport, f.createContext);
}
