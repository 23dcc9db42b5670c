#include <cstring>

#include "app/frame/frame_state.h"
#include "platform/base/runtime.h"
#include "platform/video/video_result.h"

namespace {

// The 3-D device's results live in a range of their own beside the display layer's codes.
constexpr uint32_t kD3DResultBase = 0x8A570000u;
constexpr uint32_t kD3DResultLast = uint32_t(platform::device3d::Result::ZBufferMismatch);

FrameModule& Module() {
    static FrameModule module;
    return module;
}

}  // namespace

FrameModule& Frame() { return Module(); }

void ResetFrameModule() {
    FrameModule& f = Module();
    ReleaseAllTextures();
    ReleaseSurfacesAndDevice();
    f.info.lpD3DViewport.reset();
    f.info.lpD3D.reset();
    f.info.lpDD.reset();
    f = FrameModule{};
}

int32_t D3DResultCode(platform::device3d::Result r) {
    if (r == platform::device3d::Result::Ok) return 0;
    return int32_t(kD3DResultBase | uint32_t(r));
}

const char* D3DAppErrorToString(int32_t code) {
    if (const char* text = platform::VideoResultText(code)) return text;
    const uint32_t u = uint32_t(code);
    if ((u & 0xFFFF0000u) == kD3DResultBase && (u & 0xFFFFu) >= 1 && (u & 0xFFFFu) <= kD3DResultLast)
        return platform::device3d::ResultText(platform::device3d::Result(u & 0xFFFFu));
    return "Unrecognized error value.";
}

const char* SetD3DErrorString(const char* format, ...) {
    FrameModule& f = Frame();
    char text[256];
    va_list args;
    va_start(args, format);
    const int length = platform::FormatV(text, sizeof text - 2, format, args);
    va_end(args);
    // The line break always fits: the text was cut two characters short of the buffer.
    std::memcpy(text + length, "\r\n", 3);
    std::memcpy(f.LastErrorText, text, sizeof f.LastErrorText);
    return f.LastErrorText;
}

int FrameFail(int32_t code, const char* format) {
    Frame().LastError = code;
    SetD3DErrorString(format, D3DAppErrorToString(code));
    return 0;
}

const char* D3DAppLastErrorString() { return Frame().LastErrorText; }

void D3DAppUseAppState(AppState* state) { Frame().appState = state; }

AppState* D3DAppGetAppState() { return Frame().appState; }

void D3DAppSetRestoreObjectSurfaces(int (*restore)()) { Frame().restoreObjectSurfaces = restore; }
