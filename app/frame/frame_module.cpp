// The one frame module, its reset for tests, and what the application hands the frame.
#include "app/frame/frame_state.h"

FrameModule& Frame() {
    static FrameModule module;
    return module;
}

void ResetFrameModule() {
    FrameModule& f = Frame();
    ReleaseAllTextures();
    ReleaseSurfacesAndDevice();
    f.info.lpD3DViewport.reset();
    f.info.lpD3D.reset();
    f.info.lpDD.reset();
    f = FrameModule{};
}

void D3DAppUseAppState(AppState* state) { Frame().appState = state; }

AppState* D3DAppGetAppState() { return Frame().appState; }

void D3DAppSetRestoreObjectSurfaces(int (*restore)()) { Frame().restoreObjectSurfaces = restore; }
