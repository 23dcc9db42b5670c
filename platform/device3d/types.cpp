/*
 * Supplies small helpers that the rest of the device shares: result texts, the choice of pixel
 * path and the matrix arithmetic. FastestPixelPath relies on PixelPathRuns, whose answer depends
 * on both the build target and the processor. The matrices follow the row-vector convention, so
 * Multiply(a, b) applies a first, and ClipVolume belongs to the right of the projection.
 */
#include "platform/device3d/types.h"

namespace platform::device3d {

const char* ResultText(Result r) {
    switch (r) {
        case Result::Ok: return "No error.";
        case Result::InvalidParams: return "Invalid parameters.";
        case Result::Unsupported: return "The device does not support this state value.";
        case Result::SurfaceLost: return "The render target or a texture surface is lost.";
        case Result::OutOfVideoMemory: return "Out of video memory for textures.";
        case Result::OutOfMemory: return "Out of memory.";
        case Result::SceneInScene: return "BeginScene called inside a scene.";
        case Result::SceneNotInScene: return "Not inside a scene.";
        case Result::InvalidHandle: return "Invalid material or texture handle.";
        case Result::NoViewport: return "No current viewport.";
        case Result::TextureLoadFailed: return "Texture load failed: size, format or levels differ.";
        case Result::ZBufferMismatch: return "The Z buffer does not match the render target.";
    }
    return "Unrecognized error value.";
}

bool PixelPathRuns(PixelPath path) {
    switch (path) {
        case PixelPath::Portable: return true;
#if defined(__SSE2__)
        case PixelPath::Sse2: return true;
#endif
#if defined(__x86_64__)
        case PixelPath::Avx2: return __builtin_cpu_supports("avx2");
#endif
        // A path whose case is not compiled in ends here, so asking for it is answered with false.
        default: return false;
    }
}

PixelPath FastestPixelPath() {
    // Widest path first, since the first one that runs is returned.
    for (PixelPath p : {PixelPath::Avx2, PixelPath::Sse2}) {
        if (PixelPathRuns(p)) return p;
    }
    return PixelPath::Portable;
}

Matrix Matrix::Identity() {
    Matrix m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    }
    return r;
}

Matrix ClipVolume(const ViewportDesc& d) {
    Matrix c{};
    c.m[0][0] = 2.0f / d.clipWidth;
    c.m[1][1] = 2.0f / d.clipHeight;
    c.m[2][2] = 1.0f / (d.maxZ - d.minZ);
    c.m[3][0] = -1.0f - 2.0f * d.clipX / d.clipWidth;
    c.m[3][1] = 1.0f - 2.0f * d.clipY / d.clipHeight;
    c.m[3][2] = -d.minZ / (d.maxZ - d.minZ);
    c.m[3][3] = 1.0f;
    return c;
}

}  // namespace platform::device3d
