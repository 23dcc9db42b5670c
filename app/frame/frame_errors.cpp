// The frame's result codes and its texts: the readable text of a code and the last error.
#include <cstring>

#include "app/frame/frame_state.h"
#include "platform/base/runtime.h"
#include "platform/video/video_result.h"

namespace {

// The 3-D device's results live in a range of their own beside the display layer's codes.
constexpr uint32_t kD3DResultBase = 0x8A570000u;
constexpr uint32_t kD3DResultLast = uint32_t(platform::device3d::Result::ZBufferMismatch);

// A 3-D device result as text: the device's own codes by their names, the codes it shares with
// the display layer (bad arguments, no memory, a lost surface) in the display layer's words.
const char* D3DResultName(platform::device3d::Result r) {
    using R = platform::device3d::Result;
    switch (r) {
        case R::Ok: return platform::VideoResultText(platform::kVideoOk);
        case R::InvalidParams: return platform::VideoResultText(platform::kErrInvalidArg);
        case R::Unsupported: return platform::VideoResultText(platform::kErrNotImplemented);
        case R::SurfaceLost: return platform::VideoResultText(platform::kErrSurfaceLost);
        case R::OutOfVideoMemory: return platform::VideoResultText(platform::kErrOutOfVideoMemory);
        case R::OutOfMemory: return platform::VideoResultText(platform::kErrOutOfMemory);
        case R::SceneInScene: return "D3DERR_SCENE_IN_SCENE";
        case R::SceneNotInScene: return "D3DERR_SCENE_NOT_IN_SCENE";
        case R::InvalidHandle: return "D3DERR_INVALIDHANDLE";
        case R::NoViewport: return "D3DERR_NOCURRENTVIEWPORT";
        case R::TextureLoadFailed: return "D3DERR_TEXTURE_LOAD_FAILED";
        case R::ZBufferMismatch: return "D3DERR_ZBUFFER_MISMATCH";
    }
    return "Unrecognized error value.";
}

}  // namespace

int32_t D3DResultCode(platform::device3d::Result r) {
    if (r == platform::device3d::Result::Ok) return 0;
    return int32_t(kD3DResultBase | uint32_t(r));
}

const char* D3DAppErrorToString(int32_t code) {
    if (const char* text = platform::VideoResultText(code)) return text;
    const uint32_t u = uint32_t(code);
    if ((u & 0xFFFF0000u) == kD3DResultBase && (u & 0xFFFFu) >= 1 && (u & 0xFFFFu) <= kD3DResultLast)
        return D3DResultName(platform::device3d::Result(u & 0xFFFFu));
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
