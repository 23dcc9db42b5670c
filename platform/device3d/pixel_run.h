#pragma once
// What a pixel run works from: the sampling and depth kinds and features its code is chosen by,
// the values fixed over a job, and the stepped values of one run.
#include <cstdint>

#include "platform/device3d/device.h"
#include "platform/device3d/texel_sampling.h"

namespace platform::device3d::raster {

// Perspective division happens at the ends of runs of this many pixels.
constexpr int kRun = 16;

enum class Tex { None, Point, Bilinear, General };
enum class ZMode { None, Z16, Z32 };

// What stays fixed over one job.
struct Pixel {
    const RasterState* st;
    PixelPath path;
    bool is565;
    uint32_t features;  // kRun... bits
    bool fog, specular, blend, alphaTest, colorKey, dither, texAlpha, zWrite, wrap;
    bool vectorBlend;  // the blend factors are alpha and 255 - alpha
    uint32_t zFunc, zBias;
    double zScale;
    uint32_t fogR, fogG, fogB;
    // Pixels of a row in both the target and the Z buffer. A vector group that ends past its
    // run but inside the row moves whole registers there, its extra pixels written back as read:
    // a drawing thread owns whole rows, so no other thread writes them in between.
    int32_t rowWidth;
};

// Per-run stepping, 16.16 fixed point for colours and texture coordinates.
struct Run {
    float z, dz;
    int32_t c[8], dc[8];  // r, g, b, a, specular r, g, b, fog
    int32_t u, v, du, dv;
    // General sampling: second level and the mix between them.
    int32_t u1, v1, du1, dv1;
    Level l0, l1;
    bool bilinear0 = false;
    uint32_t mix = 0;  // 0..256 weight of l1
    // Values that do not change along the run (their steps are 0), worked out once.
    bool flatColor = false, flatSpecular = false;
};

// Features chosen per run at compile time, so the common paths carry no tests for the rest.
enum RunFeature : uint32_t {
    kRunFog = 1,
    kRunSpecular = 2,
    kRunDither = 4,
    kRunExtra = 8 /* blend, alpha test, key */
};

// For a row's start values: both halves of the colour values (0-3, 4-7) are new.
inline constexpr bool kAllChanged[2] = {true, true};

using RunFn = void (*)(const Pixel&, const Run&, int, uint16_t*, uint8_t*, int, int);

}  // namespace platform::device3d::raster
