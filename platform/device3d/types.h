#pragma once
// Plain types of the software 3-D device: results, state numbers, vertices, matrices, the
// pixel views it draws into and samples from, and the capability records of its drivers.
#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "platform/base/geometry.h"
#include "platform/base/pixel_format.h"

namespace platform::device3d {

// The device draws into the locked back buffer through the platform's own geometry types.
using platform::PixelView;
using platform::Rect;

enum class Result : int32_t {
    Ok = 0,
    InvalidParams,     // a bad argument or a value the state does not take
    Unsupported,       // a state value the device does not offer (see its caps)
    SurfaceLost,       // the render target, Z buffer or a texture's memory is gone
    OutOfVideoMemory,  // no room for a video-memory texture
    OutOfMemory,
    SceneInScene,       // BeginScene inside a scene
    SceneNotInScene,    // EndScene or drawing outside a scene
    InvalidHandle,      // a material or texture handle that names nothing
    NoViewport,         // drawing or clearing without a current viewport
    TextureLoadFailed,  // Load between textures of different size, format or level count
    ZBufferMismatch,    // a Z buffer whose size differs from the render target
};

// Readable name of a result, for the frame's error texts.
const char* ResultText(Result r);

// State numbers are those the game's render-state words hold.
enum class RenderState : uint32_t {
    TextureHandle = 1,
    Antialias = 2,
    TextureAddress = 3,
    TexturePerspective = 4,
    ZEnable = 7,
    FillMode = 8,
    ShadeMode = 9,
    ZWriteEnable = 14,
    TextureMag = 17,
    TextureMin = 18,
    SrcBlend = 19,
    DestBlend = 20,
    TextureMapBlend = 21,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    DitherEnable = 26,
    AlphaBlendEnable = 27,
    FogEnable = 28,
    SpecularEnable = 29,
    FogColor = 34,
    ColorKeyEnable = 41,
    ZBias = 47,
    FlushBatch = 50,
};

enum class LightState : uint32_t {
    Material = 1,  // material handle used to light untransformed vertices
    Ambient = 2,   // ambient light, 0xAARRGGBB
    ColorModel = 3,
    FogMode = 4,
    FogStart = 5,    // float bits
    FogEnd = 6,      // float bits
    FogDensity = 7,  // float bits
};

enum class TransformState : uint32_t { World = 1, View = 2, Projection = 3 };

// Values of the states above.
enum : uint32_t {
    kCmpNever = 1,
    kCmpLess = 2,
    kCmpEqual = 3,
    kCmpLessEqual = 4,
    kCmpGreater = 5,
    kCmpNotEqual = 6,
    kCmpGreaterEqual = 7,
    kCmpAlways = 8,
};
enum : uint32_t { kShadeFlat = 1, kShadeGouraud = 2, kShadePhong = 3 };
enum : uint32_t {
    kFilterNearest = 1,
    kFilterLinear = 2,
    kFilterMipNearest = 3,
    kFilterMipLinear = 4,
    kFilterLinearMipNearest = 5,
    kFilterLinearMipLinear = 6,
};
enum : uint32_t { kBlendZero = 1, kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6, kBlendBothSrcAlpha = 12 };
enum : uint32_t { kTextureBlendModulate = 2 };
enum : uint32_t { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };
enum : uint32_t { kFillSolid = 3 };
enum : uint32_t { kAddressWrap = 1, kAddressClamp = 3 };
enum : uint32_t { kFogNone = 0, kFogLinear = 3 };
enum : uint32_t { kColorModelMono = 1, kColorModelRgb = 2 };

enum class PrimitiveType : uint32_t { LineList = 2, TriangleList = 4 };
enum class VertexType : uint32_t { Vertex = 1, TLVertex = 3 };

// Flags of DrawIndexedPrimitive.
enum : uint32_t { kDrawWait = 1, kDrawDoNotClip = 4, kDrawDoNotUpdateExtents = 8 };
// Flags of Viewport::Clear.
enum : uint32_t { kClearTarget = 1, kClearZBuffer = 2 };

inline uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }
inline float BitsFloat(uint32_t w) { return std::bit_cast<float>(w); }

// 4 x 4 row-major; a point (x, y, z, 1) is multiplied from the left.
struct Matrix {
    float m[4][4];
    static Matrix Identity();
};
Matrix Multiply(const Matrix& a, const Matrix& b);

// Untransformed vertex: position, normal, texture coordinates (32 bytes).
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float tu, tv;
};
// Transformed and lit vertex: screen position, 1/w, colours 0xAARRGGBB (the specular alpha is
// the fog factor, 255 = no fog), texture coordinates (32 bytes).
struct TLVertex {
    float sx, sy, sz, rhw;
    uint32_t color, specular;
    float tu, tv;
};
static_assert(sizeof(Vertex) == 32 && sizeof(TLVertex) == 32);

struct ColorValue {
    float r, g, b, a;
};

// The viewport record: screen rectangle and the clip volume mapped onto it.
struct ViewportDesc {
    uint32_t x, y, width, height;
    float clipX, clipY, clipWidth, clipHeight;
    float minZ, maxZ;
};
// Maps the viewport's clip volume onto -1..1 (x, y) and 0..1 (z), after the projection.
Matrix ClipVolume(const ViewportDesc& d);

struct LightDesc {
    enum Type : uint32_t { Directional = 3 };
    Type type = Directional;
    ColorValue color{1, 1, 1, 1};
    float dx = 0, dy = 0, dz = 1;  // direction the light travels, in world space
};

struct MaterialDesc {
    ColorValue diffuse{0, 0, 0, 1};
    ColorValue ambient{0, 0, 0, 0};
    ColorValue specular{0, 0, 0, 0};
    ColorValue emissive{0, 0, 0, 0};
    float power = 0;
    uint32_t textureHandle = 0;
    uint32_t rampSize = 1;
};

// A palette entry of an 8-bit image.
struct PaletteColor {
    uint8_t red, green, blue, flags;
};

// Z buffer memory: 16 bits a pixel, or 32 bits holding 24 or 32 bits of depth.
struct DepthView {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0, height = 0;
    int32_t bits = 16;
};

// One image of a texture: a locked system-memory surface.
struct ImageView {
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0, height = 0;
    PixelFormat format = PixelFormat::Rgb565;
    const PaletteColor* palette = nullptr;  // 256 entries for Pal8
    bool colorKey = false;                  // source colour key set
    uint32_t keyLow = 0, keyHigh = 0;       // pixel values (palette indices for Pal8)
};

// Capability bits. Texture caps: bit 0 is perspective-correct texturing.
enum : uint32_t {
    kTextureCapPerspective = 0x1,
    kTextureCapPow2 = 0x2,
    kTextureCapAlpha = 0x4,
    kTextureCapTransparency = 0x8,
};
enum : uint32_t {
    kFilterCapNearest = 0x1,
    kFilterCapLinear = 0x2,
    kFilterCapMipNearest = 0x4,
    kFilterCapMipLinear = 0x8,
    kFilterCapLinearMipNearest = 0x10,
    kFilterCapLinearMipLinear = 0x20,
};
enum : uint32_t {
    kRasterCapDither = 0x1,
    kRasterCapZTest = 0x10,
    kRasterCapFogVertex = 0x80,
    kRasterCapZBias = 0x4000
};
enum : uint32_t {
    kShadeCapFlat = 0x1,
    kShadeCapGouraud = 0x2,
    kShadeCapAlphaGouraudBlend = 0x4,
    kShadeCapSpecularGouraud = 0x8,
    kShadeCapFogGouraud = 0x10
};
enum : uint32_t { kMiscCapCullNone = 0x1, kMiscCapCullCW = 0x2, kMiscCapCullCCW = 0x4 };
enum : uint32_t {
    kBlendCapZero = 0x1,
    kBlendCapOne = 0x2,
    kBlendCapSrcAlpha = 0x10,
    kBlendCapInvSrcAlpha = 0x20,
    kBlendCapBothSrcAlpha = 0x800
};
enum : uint32_t { kAddressCapWrap = 0x1, kAddressCapClamp = 0x4 };
enum : uint32_t { kTextureBlendCapModulate = 0x2 };
// Comparison caps: bit (function - 1).
inline constexpr uint32_t kCmpCapsAll = 0xFF;

// Depth flags of render and Z-buffer depths.
enum : uint32_t {
    kDepth1 = 0x4000,
    kDepth2 = 0x2000,
    kDepth4 = 0x1000,
    kDepth8 = 0x800,
    kDepth16 = 0x400,
    kDepth24 = 0x200,
    kDepth32 = 0x100
};

struct PrimitiveCaps {
    uint32_t miscCaps = 0, rasterCaps = 0, zCompareCaps = 0, srcBlendCaps = 0, destBlendCaps = 0;
    uint32_t alphaCompareCaps = 0, shadeCaps = 0, textureCaps = 0, textureFilterCaps = 0;
    uint32_t textureBlendCaps = 0, textureAddressCaps = 0;
};

// Description of a device as hardware or as emulation. A hardware description has a colour
// model and non-zero flags; the other one of a device is all zero.
struct DeviceDesc {
    uint32_t flags = 0;
    uint32_t colorModel = 0;
    bool clipping = false;
    PrimitiveCaps lineCaps, triangleCaps;
    uint32_t renderDepths = 0;   // kDepth... flags
    uint32_t zBufferDepths = 0;  // kDepth... flags
    uint32_t maxVertexCount = 0;
    uint32_t minTextureWidth = 0, minTextureHeight = 0, maxTextureWidth = 0, maxTextureHeight = 0;
};
enum : uint32_t {
    kDescColorModel = 0x1,
    kDescTriangleCaps = 0x10,
    kDescRenderDepths = 0x80,
    kDescZBufferDepths = 0x100
};

struct Guid {
    std::array<uint8_t, 16> bytes{};
    bool operator==(const Guid&) const = default;
};

// The software kinds other than MMX are never offered by this device; the frame's listing
// rules know them, and its tests list them.
enum class DeviceKind { Hardware, MmxEmulation, RampEmulation, RgbEmulation };

struct DeviceInfo {
    Guid guid;
    DeviceKind kind;
    std::string description;  // bytes as the frame stores them (code page 1251)
    std::string name;
    DeviceDesc hardware;
    DeviceDesc emulation;
};

// A texture format the device takes.
struct TextureFormatDesc {
    PixelFormat format;
    bool palettized;  // 8-bit indices
    bool alphaPixels;
    uint32_t bitCount;
    uint32_t redMask, greenMask, blueMask, alphaMask;
};

// The code that draws the pixel runs: one pixel at a time, four at a time in SSE2 registers,
// or eight at a time in AVX2 registers. Every path gives the same pixels.
enum class PixelPath : uint32_t { Portable, Sse2, Avx2 };
// Whether this processor runs a path, and the fastest one it runs.
bool PixelPathRuns(PixelPath path);
PixelPath FastestPixelPath();

// What the device drew so far.
struct Stats {
    uint32_t trianglesDrawn = 0;
    uint32_t linesDrawn = 0;
    uint32_t verticesProcessed = 0;
};

}  // namespace platform::device3d
