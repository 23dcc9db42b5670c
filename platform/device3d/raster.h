#pragma once
// The rasteriser behind the device: screen-space triangles and lines with the top-left fill
// rule, pixel centres at integer coordinates, and the per-pixel work the render states ask for.
#include <memory>
#include <vector>

#include "platform/device3d/device.h"
#include "platform/device3d/texture.h"
#include "platform/device3d/types.h"

namespace platform::device3d {

// A screen vertex in the form the rasteriser interpolates: every field is linear in screen
// space. With perspective correction u and v are carried as u/w and v/w (w = 1/rhw).
struct RasterVertex {
    enum { kZ, kW, kU, kV, kR, kG, kB, kA, kSR, kSG, kSB, kFog, kCount };
    float x, y;
    float a[kCount];  // z, rhw, U, V, colour 0..255, specular 0..255, fog factor 0..255
};

class BandWorkers;
namespace raster {
class DrawSetup;
}

// What one draw is drawn with.
struct RasterJob {
    const RasterState* state = nullptr;
    PixelView target;
    const DepthView* zbuffer = nullptr;                // null: no Z test or write
    const std::vector<TexelLevel>* texture = nullptr;  // null: untextured
    std::shared_ptr<Texture> textureOwner;             // keeps `texture` alive while recorded
    bool textureAlpha = false;
    bool textureKeyed = false;
    bool perspective = false;
    Rect scissor{0, 0, 0, 0};
    bool countsInExtents = true;
    PixelPath path = PixelPath::Portable;
    Rect drawn;                      // grows by the pixels touched
    BandWorkers* workers = nullptr;  // null: drawn at once on the calling thread
    // Without workers: what the draw's triangles share, kept by the draw for as long as it lasts.
    raster::DrawSetup* shared = nullptr;
};

// The four bytes of 0xAARRGGBB as floats r, g, b, a.
inline void UnpackColor(uint32_t argb, float* c) {
    c[0] = static_cast<float>((argb >> 16) & 0xFF);
    c[1] = static_cast<float>((argb >> 8) & 0xFF);
    c[2] = static_cast<float>(argb & 0xFF);
    c[3] = static_cast<float>(argb >> 24);
}

// A transformed-and-lit vertex as the rasteriser interpolates it.
RasterVertex ScreenVertex(const TLVertex& t, bool perspective);
// Gives every vertex after the first the first one's colours (flat shading); fog stays.
void CopyFlatColors(RasterVertex& to, const RasterVertex& from);

// Clips the polygon to the guard band and draws it as a fan of triangles.
void RasterPolygon(RasterJob& job, const RasterVertex* poly, int count);

// Whether the polygon is dropped by its winding (`cull` mode), or has no area.
bool FacesAway(const RasterVertex* poly, int count, uint32_t cull);
// Whether a triangle inside the guard band certainly draws nothing, from its positions alone:
// no row of pixel centres of the scissor crosses it (a distant model's many tiny triangles).
bool CoversNoRow(const RasterJob& job, const RasterVertex* tri);

// A screen primitive as the device draws it: a polygon unless culled by its winding (`cull`
// mode), a line clipped to the scissor. Return whether it was drawn rather than dropped.
bool DrawScreenPolygon(RasterJob& job, const RasterVertex* poly, int count, uint32_t cull);
bool DrawScreenLine(RasterJob& job, RasterVertex a, RasterVertex b);

// Screen pixel values of a target format, for clears.
uint16_t PackColor(PixelFormat format, uint32_t argb);

}  // namespace platform::device3d
