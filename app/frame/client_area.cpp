// The window's client area: sizing the window to a client size and reading where the client
// area lies on the screen.
#include "app/frame/frame_state.h"

void SizeWindowToClient(platform::Window* window, int32_t width, int32_t height, bool fromFullscreen) {
    FrameModule& f = Frame();
    f.bIgnoreSize = true;
    // The client area is the frame itself, so the window takes the client size either way.
    (void)fromFullscreen;
    window->SetClientSize(width, height);
    window->SetTopmost(false);
    f.bIgnoreSize = false;
    f.info.ptClientOrigin = window->ClientOrigin();
    f.info.szClient = {width, height};
}

void GetClientScreenRect(platform::Window* window) {
    D3DAppInfo& info = Frame().info;
    if (info.bFullscreen) {
        info.ptClientOrigin = {0, 0};
        info.szClient = {info.CurrModeInfo.w, info.CurrModeInfo.h};
    } else {
        info.ptClientOrigin = window->ClientOrigin();
        info.szClient = window->ClientSize();
    }
}
