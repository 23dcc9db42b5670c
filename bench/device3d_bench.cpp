// Rates of the software 3-D device on a 640 x 480 565 back buffer with a 16-bit Z buffer: a fill
// load of full-screen textured, Z-tested, bilinear, fogged quads, and a scene load like a busy
// flight frame; each on one core and on all cores, with its ratio to memcpy of one frame. When
// built with OSMesa, the same loads are drawn through its llvmpipe rasteriser with one thread
// and with all threads, alternating with the device, and the ratios device / llvmpipe printed.
// Each frame starts from a cleared depth buffer; a fill counts the pixels it wrote, and every
// figure is printed with what its frame drew. Several rounds; the medians are the figures.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/frame_check.h"
#include "bench/timing.h"
#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/light.h"
#include "platform/device3d/material.h"
#include "platform/device3d/texture.h"
#include "platform/device3d/viewport.h"

#if defined(VZ_HAVE_OSMESA)
#include "bench/llvmpipe.h"

// Makes glext.h declare the functions newer than GL 1.1, such as glFogCoordPointer used below. It
// has no effect unless it stands before the includes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>
#endif

namespace {

using namespace platform::device3d;
using platform::PixelFormat;

constexpr int kW = bench::kFrameWidth, kH = bench::kFrameHeight;
constexpr int kRounds = 3;
constexpr double kSecondsPerFigure = 1.0;

// Frames per second of `frame`, repeated for about kSecondsPerFigure.
double Rate(const std::function<void()>& frame) { return bench::Rate(kSecondsPerFigure, frame); }

// A 256 x 256 565 checker with a gradient, as terrain and model textures look.
std::vector<uint16_t> Texture256(uint32_t seed) {
    std::vector<uint16_t> px(256 * 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // The squares are 16 texels wide, and an odd seed swaps the two colours. With seed 0,
            // texel (16, 0) gives 1 ^ 0 = 1, white, while (16, 16) gives 1 ^ 1 = 0, black.
            uint32_t c = ((x >> 4) ^ (y >> 4) ^ seed) & 1 ? 0xFFFF : 0x0000;
            // The mask 0xF81F keeps the red and blue of the checker, and the six green bits
            // between them are replaced by the gradient. Texel (16, 0) with seed 0 becomes 0xF81F
            // | 16 << 5 = 0xFA1F.
            px[y * 256 + x] = static_cast<uint16_t>((c & 0xF81F) | ((x + y + seed * 40) & 63) << 5);
        }
    }
    return px;
}

// The fog factor travels in the top byte of the specular colour: 60 becomes 0x3C000000. 255 means
// no fog, and smaller values mix in more of the fog colour.
TLVertex TL(float x, float y, float z, float rhw, uint32_t c, uint32_t fog, float u, float v) {
    return TLVertex{x, y, z, rhw, c, fog << 24, u, v};
}

// For row vectors: m[2][3] copies the view depth into w, so depth after the divide is about 1 -
// 1/z. It is 0 at z = 1 and about 0.975 at z = 40.
Matrix Projection() {
    Matrix p{};
    p.m[0][0] = p.m[1][1] = 1.7322016f;
    p.m[2][2] = 1.0000082f;
    p.m[2][3] = 1.0f;
    p.m[3][2] = -1.0000082f;
    return p;
}
// The clip rectangle runs from -1 to 1 across and from 0.75 down to -0.75. Both directions thus
// get 320 pixels per unit, and shapes keep their proportions on the 4:3 frame.
const ViewportDesc kViewport{0, 0, kW, kH, -1.0f, 0.75f, 2.0f, 1.5f, 0.0f, 1.0f};

// The geometry of both loads, drawn the same by both rasterisers.
struct Loads {
    // Seeds 0 and 1 give opposite checkers, so the two textures can be told apart in the frame.
    std::vector<uint16_t> terrainTexels = Texture256(0), modelTexels = Texture256(1);
    // Fill: a receding floor, perspective, fog from 255 at the bottom to 60 at the top.
    std::vector<TLVertex> floor = {
        TL(0, 0, 0.9f, 0.25f, 0xFFFFFFFF, 60, 0, 0), TL(kW, 0, 0.9f, 0.25f, 0xFFFFFFFF, 60, 4, 0),
        TL(kW, kH, 0.2f, 1.0f, 0xFFFFFFFF, 255, 4, 4), TL(0, kH, 0.2f, 1.0f, 0xFFFFFFFF, 255, 0, 4)};
    std::vector<uint16_t> floorIdx = {0, 1, 2, 0, 2, 3};
    // Scene: terrain tiles, 120 lit cubes, 2,000 small distant shapes and two blended panels,
    // about 5,000 triangles covering the screen about 2.5 times.
    std::vector<TLVertex> terrain, small, panels;
    std::vector<uint16_t> terrainIdx, smallIdx, panelIdx;
    std::vector<Vertex> cube;
    std::vector<uint16_t> cubeIdx;
    std::vector<Matrix> cubes;
    LightDesc sun;
    MaterialDesc material;

    Loads() {
        // Terrain: 32 x 24 tiles of 20 x 20 pixels, far at the top, behind everything else.
        const int cols = 32, rows = 24;
        for (int y = 0; y <= rows; ++y) {
            for (int x = 0; x <= cols; ++x) {
                // t runs from 0 at the top row to 1 at the bottom one. Along it the depth goes
                // from 0.999 to 0.989, rhw from 0.1 to 1 and the fog factor from 40 to 255, so the
                // ground comes nearer and clearer down the screen.
                float t = float(y) / rows;
                float rhw = 0.1f + 0.9f * t;
                uint32_t fog = static_cast<uint32_t>(40 + 215 * t);
                terrain.push_back(
                    TL(x * 20.0f, y * 20.0f, 0.999f - 0.01f * t, rhw, 0xFFE0E0E0, fog, x * 0.25f, y * 0.25f));
            }
        }
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < cols; ++x) {
                // A row has cols + 1 = 33 vertices. Tile (0, 1) therefore has a = 33, b = 34, c =
                // 66 and d = 67. Its two triangles share the diagonal a-d and both run clockwise
                // on the screen.
                uint16_t a = static_cast<uint16_t>(y * (cols + 1) + x), b = a + 1, c = a + cols + 1, d = c + 1;
                terrainIdx.insert(terrainIdx.end(), {a, b, d, a, d, c});
            }
        }
        // The seed is fixed, so the small shapes land on the same spots in each run and for both
        // rasterisers; otherwise neither figures nor frame hashes could be compared.
        uint32_t seed = 12345;
        auto rnd = [&]() {
            seed = seed * 1103515245u + 12345u;
            // The lowest bits of such a generator repeat after a few steps, so the result is taken
            // from bit 8 upwards.
            return (seed >> 8) & 0xFFFF;
        };
        for (int i = 0; i < 2000; ++i) {
            // Corners reach at most (635, 475), and the shapes are 3 pixels wide and high, so they
            // stay inside the frame. SceneFrame relies on this when it draws them without
            // clipping.
            float x = float(rnd() % (kW - 4)), y = float(rnd() % (kH - 4));
            // With 2,000 shapes of three vertices the highest index is 5,999, well within 16 bits.
            // The count cannot grow past 21,845 shapes without wider indices.
            uint16_t base = static_cast<uint16_t>(small.size());
            small.push_back(TL(x, y, 0.5f, 1, 0xFF406080, 128, 0, 0));
            small.push_back(TL(x + 3, y, 0.5f, 1, 0xFF406080, 128, 0, 0));
            small.push_back(TL(x, y + 3, 0.5f, 1, 0xFF406080, 128, 0, 0));
            smallIdx.insert(smallIdx.end(), {base, uint16_t(base + 1), uint16_t(base + 2)});
        }
        for (int p = 0; p < 2; ++p) {
            // The panels span (100, 80) to (420, 320) and (300, 200) to (620, 440). They overlap
            // in a square of 120 pixels, where the second is blended over the first at the same
            // depth.
            float x0 = 100.0f + p * 200, y0 = 80.0f + p * 120;
            uint16_t base = static_cast<uint16_t>(panels.size());
            panels.push_back(TL(x0, y0, 0.1f, 1, 0x80FF8040, 255, 0, 0));
            panels.push_back(TL(x0 + 320, y0, 0.1f, 1, 0x80FF8040, 255, 1, 0));
            panels.push_back(TL(x0 + 320, y0 + 240, 0.1f, 1, 0x80FF8040, 255, 1, 1));
            panels.push_back(TL(x0, y0 + 240, 0.1f, 1, 0x80FF8040, 255, 0, 1));
            panelIdx.insert(panelIdx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                             uint16_t(base + 3)});
        }
        // A unit cube with normals per face (each face in both windings, so one of them is culled),
        // drawn 120 times in a 12 x 10 block ahead of the eye, in front of the terrain.
        const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
        for (int f = 0; f < 6; ++f) {
            float nx = n[f][0], ny = n[f][1], nz = n[f][2];
            // u is an axis lying in the face, and v is the cross product of the normal and u. For
            // the normal (0, 0, -1) this gives u = (1, 0, 0) and v = (0, -1, 0).
            float ux = ny != 0 ? 1.0f : (nz != 0 ? 1.0f : 0.0f), uy = 0, uz = nx != 0 ? 1.0f : 0.0f;
            float vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
            uint16_t base = static_cast<uint16_t>(cube.size());
            for (int k = 0; k < 4; ++k) {
                float su = (k == 1 || k == 2) ? 1.0f : -1.0f, sv = (k >= 2) ? 1.0f : -1.0f;
                // Each corner is the normal plus or minus u and v, so the coordinates are all 1 or
                // -1. Vertices are not shared between faces, because each face needs its own
                // normal and texture corners.
                cube.push_back(Vertex{nx + su * ux + sv * vx, ny + su * uy + sv * vy, nz + su * uz + sv * vz, nx, ny,
                                      nz, (su + 1) * 0.5f, (sv + 1) * 0.5f});
            }
            cubeIdx.insert(cubeIdx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                           uint16_t(base + 3), base, uint16_t(base + 2), uint16_t(base + 1), base,
                                           uint16_t(base + 3), uint16_t(base + 2)});
        }
        for (int i = 0; i < 120; ++i) {
            Matrix m = Matrix::Identity();
            float a = i * 0.37f;
            // A turn about the vertical axis by 0.37 radians more per cube, so that the cubes meet
            // the light at different angles.
            m.m[0][0] = std::cos(a);
            m.m[0][2] = -std::sin(a);
            m.m[2][0] = std::sin(a);
            m.m[2][2] = std::cos(a);
            for (int r = 0; r < 3; ++r) {
                // Only the upper 3 x 3 part is scaled; the position in row 3 stays in world units.
                for (int c = 0; c < 3; ++c) m.m[r][c] *= 1.6f;
            }
            m.m[3][0] = -24.0f + (i % 12) * 4.4f;
            m.m[3][1] = -12.0f + (i / 12) * 2.7f;
            // Cube 13 has column 1, row 1 and depth step 3, so it stands at (-19.6, -9.3, 49).
            // Turned corners reach 1.6 x 1.414 = 2.26 from the centre, so view depths run from
            // about 37.7 to 54.3. Projected, that is at most about 0.982, in front of the
            // terrain's 0.989.
            m.m[3][2] = 40.0f + (i % 5) * 3.0f;
            cubes.push_back(m);
        }
        sun.dx = 0.3f;
        sun.dy = -0.8f;
        sun.dz = 0.5f;
        material.diffuse = {0.8f, 0.8f, 0.7f, 1.0f};
        material.ambient = {0.4f, 0.4f, 0.4f, 1.0f};
        material.specular = {0.3f, 0.3f, 0.3f, 1.0f};
        material.power = 20;
    }
    uint32_t SceneTriangles() const {
        // 1,536 for the terrain, 120 x 12 = 1,440 for the cubes, 2,000 small shapes and 4 for the
        // panels make 4,980. The 12 has to stay in step with the 36 indices that a cube's draw
        // call passes.
        return static_cast<uint32_t>(terrainIdx.size() / 3 + cubes.size() * 12 + smallIdx.size() / 3 +
                                     panelIdx.size() / 3);
    }
};

// Runs the loads on the software device. The constructor sets up what holds for each frame, and
// the two frame methods set only what changes between draws. The loads are kept by reference and
// must outlive the rig.
class DeviceRig {
public:
    explicit DeviceRig(const Loads& loads) : loads_(loads) {
        // The views give the device raw pointers into the two vectors, with a row pitch of 640 x 2
        // = 1,280 bytes. Resizing either vector afterwards would leave the device with a stale
        // pointer.
        PixelView v{reinterpret_cast<uint8_t*>(color_.data()), kW * 2, kW, kH, PixelFormat::Rgb565};
        DepthView z{reinterpret_cast<uint8_t*>(depth_.data()), kW * 2, kW, kH, 16};
        d3d_.CreateDevice(EnumerateDevices()[0].guid, v, &z, &dev_);
        vp_ = d3d_.CreateViewport();
        // In Direct3D a viewport has to belong to a device before its settings are made and it
        // becomes the current one, hence this order.
        dev_->AddViewport(vp_);
        vp_->SetViewport2(kViewport);
        dev_->SetCurrentViewport(vp_);
        Device& d = *dev_;
        d.SetRenderState(RenderState::ZEnable, 1);
        d.SetRenderState(RenderState::TexturePerspective, 1);
        d.SetRenderState(RenderState::TextureMag, kFilterLinear);
        d.SetRenderState(RenderState::TextureMin, kFilterLinear);
        d.SetRenderState(RenderState::FogEnable, 1);
        // 0xC8 is 200, the same grey as the 200 / 255 in GlRig. The two have to be changed
        // together.
        d.SetRenderState(RenderState::FogColor, 0xC8C8C8);
        d.SetRenderState(RenderState::DitherEnable, 1);
        terrainTex_ = Texture(loads.terrainTexels);
        modelTex_ = Texture(loads.modelTexels);
        material_ = d3d_.CreateMaterial();
        material_->SetMaterial(loads.material);
        material_->GetHandle(d, &materialHandle_);
        sun_ = d3d_.CreateLight();
        sun_->SetLight(loads.sun);
        vp_->AddLight(sun_);
        d.SetTransform(TransformState::Projection, Projection());
        d.SetLightState(LightState::Material, materialHandle_);
        d.SetLightState(LightState::Ambient, 0x00606060);
        d.SetLightState(LightState::FogMode, kFogLinear);
        // Light states are passed as 32-bit integers, so the distances go in as the bit patterns
        // of floats. A vertex at view depth 40 keeps (80 - 40) / (80 - 30) = 0.8 of its own
        // colour.
        d.SetLightState(LightState::FogStart, FloatBits(30.0f));
        d.SetLightState(LightState::FogEnd, FloatBits(80.0f));
    }
    void SetThreads(int threads) { dev_->SetRenderThreads(threads); }

    void FillFrame() {
        Device& d = *dev_;
        Rect r{0, 0, kW, kH};
        // Only the depth is cleared, because the floor covers the whole frame and overwrites the
        // old colours.
        vp_->Clear(1, &r, kClearZBuffer);
        d.BeginScene();
        // SceneFrame leaves blending on when it ends, so both frames have to switch it off before
        // their first draw.
        d.SetRenderState(RenderState::AlphaBlendEnable, 0);
        d.SetRenderState(RenderState::TextureHandle, terrainTex_);
        Draw(loads_.floor, loads_.floorIdx, kDrawDoNotUpdateExtents);
        d.EndScene();
    }
    // The opaque parts come first and the panels last, since blending needs the finished colours
    // behind them. Without the cubes, the same frame serves main as a reference for counting the
    // pixels they show on.
    void SceneFrame(bool withCubes = true) {
        Device& d = *dev_;
        Rect r{0, 0, kW, kH};
        vp_->Clear(1, &r, kClearTarget | kClearZBuffer);
        d.BeginScene();
        d.SetRenderState(RenderState::AlphaBlendEnable, 0);
        d.SetRenderState(RenderState::TextureHandle, terrainTex_);
        Draw(loads_.terrain, loads_.terrainIdx, kDrawDoNotUpdateExtents | kDrawDoNotClip);
        for (size_t i = 0; withCubes && i < loads_.cubes.size(); ++i) {
            // Cubes with an odd number are textured and the others drawn with handle 0, no
            // texture, so the loop also switches states between draws.
            d.SetRenderState(RenderState::TextureHandle, i % 2 ? modelTex_ : 0);
            d.SetTransform(TransformState::World, loads_.cubes[i]);
            // These vertices are in model space, so the device transforms, lights and clips them.
            // Clipping stays on because the block is wider than the view: the centre of cube 0
            // falls about 13 pixels left of the frame.
            d.DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::Vertex, loads_.cube.data(),
                                   static_cast<uint32_t>(loads_.cube.size()), loads_.cubeIdx.data(), 36,
                                   kDrawDoNotUpdateExtents);
        }
        d.SetRenderState(RenderState::TextureHandle, 0);
        Draw(loads_.small, loads_.smallIdx, kDrawDoNotUpdateExtents | kDrawDoNotClip);
        d.SetRenderState(RenderState::AlphaBlendEnable, 1);
        d.SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
        d.SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
        Draw(loads_.panels, loads_.panelIdx, kDrawDoNotUpdateExtents);
        d.EndScene();
    }
    const std::vector<uint16_t>& Pixels() const { return color_; }
    bench::FrameCheck Check() const {
        // 0xFFFF is the cleared depth, which untouched pixels still hold. All the loads lie nearer
        // than that.
        return bench::CheckFrame(color_.data(), depth_.data(), color_.size(), uint16_t(0xFFFF));
    }

private:
    uint32_t Texture(const std::vector<uint16_t>& texels) {
        ImageView iv;
        iv.pixels = reinterpret_cast<const uint8_t*>(texels.data());
        // 256 texels of two bytes each make a row of 512 bytes.
        iv.pitch = 512;
        iv.width = iv.height = 256;
        iv.format = PixelFormat::Rgb565;
        // The full name is needed because inside the class the plain word Texture means this
        // method.
        std::shared_ptr<platform::device3d::Texture> t;
        d3d_.CreateTextureOnImages(&iv, 1, &t);
        // The handle is just a number, so the object behind it is kept here for as long as the rig
        // lives.
        textures_.push_back(t);
        uint32_t h = 0;
        t->GetHandle(*dev_, &h);
        return h;
    }
    void Draw(const std::vector<TLVertex>& v, const std::vector<uint16_t>& idx, uint32_t flags) {
        dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v.data(),
                                   static_cast<uint32_t>(v.size()), idx.data(), static_cast<uint32_t>(idx.size()),
                                   flags);
    }

    const Loads& loads_;
    Direct3D d3d_;
    // Both buffers are declared before dev_, so they are destroyed after the device that draws
    // into them.
    std::vector<uint16_t> color_ = std::vector<uint16_t>(kW * kH);
    std::vector<uint16_t> depth_ = std::vector<uint16_t>(kW * kH);
    std::unique_ptr<Device> dev_;
    std::shared_ptr<Viewport> vp_;
    std::vector<std::shared_ptr<platform::device3d::Texture>> textures_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Light> sun_;
    uint32_t terrainTex_ = 0, modelTex_ = 0, materialHandle_ = 0;
};

#if defined(VZ_HAVE_OSMESA)
// The loads through OSMesa's llvmpipe in 565 with a 16-bit depth buffer. Screen vertices go in
// as clip coordinates (x w, y w, z w, w) with w = 1 / rhw, so that texturing is perspective-
// correct as on the device; fog factors go in as fog coordinates of linear fog over 0..1.
class GlRig {
public:
    explicit GlRig(const Loads& loads) : loads_(loads), color_(kW * kH) {
        ctx_ = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
        // OSMesa draws directly into color_, which is why the vector gets its full size in the
        // initialiser list. If there is no context, the rig stays not ok and no GL call may
        // follow.
        ok_ = ctx_ && OSMesaMakeCurrent(ctx_, color_.data(), GL_UNSIGNED_SHORT_5_6_5, kW, kH);
        if (!ok_) return;
        glViewport(0, 0, kW, kH);
        glEnable(GL_DEPTH_TEST);
        // GL starts with GL_LESS, which would reject the second panel where it overlaps the first
        // at equal depth.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_DITHER);
        glGenTextures(2, tex_);
        Upload(tex_[0], loads.terrainTexels);
        Upload(tex_[1], loads.modelTexels);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        const float fogColor[4] = {200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
        glFogfv(GL_FOG_COLOR, fogColor);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
        glEnable(GL_FOG);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_CULL_FACE);
        // Triangles that run clockwise on the screen count as front faces, as under Direct3D's
        // default culling. GL's own default is the opposite and would cull the terrain and the
        // floor.
        glFrontFace(GL_CW);
        // The conversion is done once here, so its cost stays out of the timed frames.
        Screen(loads.floor, &floor_);
        Screen(loads.terrain, &terrain_);
        Screen(loads.small, &small_);
        Screen(loads.panels, &panels_);
        const float ambient[4] = {0x60 / 255.0f, 0x60 / 255.0f, 0x60 / 255.0f, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
        // The light's own ambient part is black, so ambient light comes only from the light model
        // above, with the 0x60 grey that DeviceRig sets.
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, white);
        const MaterialDesc& m = loads.material;
        const float diffuse[4] = {m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a};
        const float amb[4] = {m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a};
        const float spec[4] = {m.specular.r, m.specular.g, m.specular.b, m.specular.a};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, amb);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spec);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.power);
        // The cube matrices enlarge by 1.6, which would shrink GL's transformed normals to 1 / 1.6
        // = 0.625 and dim the light. This brings them back to length 1.
        glEnable(GL_NORMALIZE);
    }
    ~GlRig() {
        if (ctx_) OSMesaDestroyContext(ctx_);
    }
    bool Ok() const { return ok_; }
    // What `frame` draws, against the depth buffer's cleared value in whatever size it keeps it.
    template <typename Frame>
    bench::FrameCheck Check(Frame&& frame) {
        // The buffer is cleared and read before the frame, because its raw cleared value depends
        // on the depth format in use. The frame's own clear produces that same value, so a pixel
        // that differs afterwards was written.
        glClear(GL_DEPTH_BUFFER_BIT);
        glFinish();
        GLint w = 0, h = 0, bytes = 0;
        void* depth = nullptr;
        if (!OSMesaGetDepthBuffer(ctx_, &w, &h, &bytes, &depth) || w != kW || h != kH) return {};
        const size_t count = color_.size();
        // The depth may be kept in two or four bytes per pixel, whatever was asked for, so the
        // check reads it in the size reported. If no depth buffer of the frame's size is
        // available, the result is an empty check.
        if (bytes == 2) {
            const uint16_t cleared = *static_cast<const uint16_t*>(depth);
            frame();
            return bench::CheckFrame(color_.data(), static_cast<const uint16_t*>(depth), count, cleared);
        }
        const uint32_t cleared = *static_cast<const uint32_t*>(depth);
        frame();
        return bench::CheckFrame(color_.data(), static_cast<const uint32_t*>(depth), count, cleared);
    }

    void FillFrame() {
        glClear(GL_DEPTH_BUFFER_BIT);
        ScreenMode();
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex_[0]);
        DrawScreen(floor_, loads_.floorIdx);
        // Waits until the rasteriser's threads are done. Without it the timing would cover only
        // the queueing of work, and Check could read an unfinished buffer.
        glFinish();
    }
    void SceneFrame() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ScreenMode();
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex_[0]);
        DrawScreen(terrain_, loads_.terrainIdx);
        // The cubes: lit by the fixed-function pipeline, fogged by eye depth 30 to 80.
        glMatrixMode(GL_PROJECTION);
        // Matrices made for row vectors and stored by rows have the same memory layout as GL's,
        // which are for column vectors and stored by columns. No transposing is needed, here or
        // for the cubes.
        glLoadMatrixf(&projection_.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const float toLight[4] = {-loads_.sun.dx, -loads_.sun.dy, -loads_.sun.dz, 0};
        // GL transforms a light position by the model-view matrix of the moment, so it is set
        // under the identity, before the cube matrices are loaded. The sun's direction is negated
        // because GL wants the vector towards the light, and w = 0 makes it directional.
        glLightfv(GL_LIGHT0, GL_POSITION, toLight);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
        glFogf(GL_FOG_START, 30);
        glFogf(GL_FOG_END, 80);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &loads_.cube[0].x);
        glNormalPointer(GL_FLOAT, sizeof(Vertex), &loads_.cube[0].nx);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &loads_.cube[0].tu);
        for (size_t i = 0; i < loads_.cubes.size(); ++i) {
            if (i % 2) {
                glEnable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, tex_[1]);
            } else {
                glDisable(GL_TEXTURE_2D);
            }
            // Each matrix replaces the one before, so nothing adds up from cube to cube.
            glLoadMatrixf(&loads_.cubes[i].m[0][0]);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, loads_.cubeIdx.data());
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        // While lighting is on, the vertex colours are ignored; the small shapes and the panels
        // need them again.
        glDisable(GL_LIGHTING);
        // The cubes changed the projection and the source and range of the fog, so the screen
        // setup has to be made again.
        ScreenMode();
        glDisable(GL_TEXTURE_2D);
        DrawScreen(small_, loads_.smallIdx);
        glEnable(GL_BLEND);
        DrawScreen(panels_, loads_.panelIdx);
        glFinish();
    }

private:
    // Vertices are passed to GL in this interleaved form, by pointers to its members with the
    // struct's size as the stride. The colour is kept as bytes in the order red, green, blue,
    // alpha.
    struct ScreenVertex {
        float x, y, z, w;
        uint8_t rgba[4];
        float u, v, fog;
    };
    void Upload(GLuint t, const std::vector<uint16_t>& texels) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels.data());
        // GL's default minifying filter expects mipmaps. With only level 0 loaded, the texture
        // would be incomplete and not be applied.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Texture coordinates go up to 4 on the floor and 8 on the terrain, so the texture must
        // repeat.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    static void Screen(const std::vector<TLVertex>& in, std::vector<ScreenVertex>* out) {
        for (const TLVertex& t : in) {
            // The far edge of the floor has rhw = 0.25, so w = 4, and its corner x = 640 goes in
            // as 2560. GL's divide by w gives 640 back while the texture is interpolated in
            // perspective.
            const float w = 1.0f / t.rhw;
            out->push_back(
                ScreenVertex{t.sx * w,
                             t.sy * w,
                             t.sz * w,
                             w,
                             {uint8_t(t.color >> 16), uint8_t(t.color >> 8), uint8_t(t.color), uint8_t(t.color >> 24)},
                             t.tu,
                             t.tv,
                             1.0f - float(t.specular >> 24) / 255.0f});
        }
    }
    // Clip coordinates of screen pixels, y down as on the device, depth 0..1.
    void ScreenMode() {
        // Listed by columns, this gives x' = 2x / 640 - w, y' = w - 2y / 480 and z' = 2z - w.
        // Pixel (640, 0) with w = 1 lands at (1, 1), the top right corner.
        const float p[16] = {2.0f / kW, 0, 0, 0, 0, -2.0f / kH, 0, 0, 0, 0, 2, 0, -1, 1, -1, 1};
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(p);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        glFogf(GL_FOG_START, 0);
        // Over the range 0 to 1 the share of the vertex's own colour is 1 - coordinate. Since
        // Screen stored 1 - fog / 255, this comes back to fog / 255, the device's factor.
        glFogf(GL_FOG_END, 1);
    }
    void DrawScreen(const std::vector<ScreenVertex>& v, const std::vector<uint16_t>& idx) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_FOG_COORD_ARRAY);
        glVertexPointer(4, GL_FLOAT, sizeof(ScreenVertex), &v[0].x);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ScreenVertex), v[0].rgba);
        glTexCoordPointer(2, GL_FLOAT, sizeof(ScreenVertex), &v[0].u);
        glFogCoordPointer(GL_FLOAT, sizeof(ScreenVertex), &v[0].fog);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_SHORT, idx.data());
        // The cubes have no colour or fog array, so these must not stay enabled with pointers into
        // the screen vertices. The vertex and texture arrays may, as the cubes set their own
        // pointers.
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_FOG_COORD_ARRAY);
    }
    // The device's projection with its clip volume, depth moved from 0..1 to -1..1.
    static Matrix GlProjection() {
        Matrix m = Multiply(Projection(), ClipVolume(kViewport));
        // With row vectors, column 2 yields z and column 3 yields w, so this makes z' = 2z - w:
        // depth 0 becomes -1, and depth 1 stays 1.
        for (int r = 0; r < 4; ++r) m.m[r][2] = 2.0f * m.m[r][2] - m.m[r][3];
        return m;
    }

    const Loads& loads_;
    std::vector<uint16_t> color_;
    OSMesaContext ctx_ = nullptr;
    bool ok_ = false;
    GLuint tex_[2] = {0, 0};
    std::vector<ScreenVertex> floor_, terrain_, small_, panels_;
    Matrix projection_ = GlProjection();
};

// llvmpipe's figures on `threads` threads, each with what its frame drew.
struct GlFigures {
    // The fill is in pixels per second, the scene in frames per second.
    double fill = 0, scene = 0;
    bench::FrameCheck fillCheck, sceneCheck;
};

bool GlRates(const Loads& loads, int threads, GlFigures* out) {
    std::vector<double> r;
    const bool ok = bench::MeasureInLlvmpipe(
        threads, 6,
        [&](double* figures) {
            // The rig is made inside the callback, so its GL context is created, used and
            // destroyed within one measurement.
            GlRig gl(loads);
            if (!gl.Ok()) return false;
            const bench::FrameCheck fill = gl.Check([&] { gl.FillFrame(); });
            const bench::FrameCheck scene = gl.Check([&] { gl.SceneFrame(); });
            figures[0] = Rate([&] { gl.FillFrame(); }) * fill.drawn;
            figures[1] = Rate([&] { gl.SceneFrame(); });
            // The results leave as six doubles whose order has to match the reads from r below. A
            // 32-bit count or hash fits a double exactly, so nothing is lost on the way.
            figures[2] = fill.drawn;
            figures[3] = fill.hash;
            figures[4] = scene.drawn;
            figures[5] = scene.hash;
            return true;
        },
        &r);
    if (!ok) return false;
    out->fill = r[0];
    out->scene = r[1];
    out->fillCheck = {uint32_t(r[2]), uint32_t(r[3])};
    out->sceneCheck = {uint32_t(r[4]), uint32_t(r[5])};
    return true;
}
#endif

constexpr const char* kUsage =
    "usage: bench_device3d [THREADS]\n"
    "  THREADS: the drawing threads of the all-core figures, 1 to 64 (one per core by default)\n";

// The thread count of the all-core figures: the argument, or one per core.
bool ReadThreads(int argc, char** argv, int* threads) {
    // hardware_concurrency may return 0 when the number is unknown, which the maximum turns into
    // 1.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    *threads = std::min(cores, Device::kMaxRenderThreads);
    if (argc == 1) return true;
    // With more than one argument the word stays empty and is refused by the next test.
    const std::string word = argc == 2 ? argv[1] : "";
    // Accepting only digits refuses "-4" and "+8", and the limit of two characters means that stoi
    // cannot overflow. "0" and "00" pass here but fail the range check at the end.
    if (word.empty() || word.size() > 2 || word.find_first_not_of("0123456789") != std::string::npos) return false;
    *threads = std::stoi(word);
    return *threads >= 1 && *threads <= Device::kMaxRenderThreads;
}

// The figures of one side at one thread count, a round each, with what the frames drew.
struct Figures {
    std::vector<double> fill, scene;
    bench::FrameCheck fillCheck, sceneCheck;
};

void PrintFigures(const char* label, int threads, const Figures& f, double copyPixels, double copyFrames) {
    const double fill = bench::Median(f.fill), scene = bench::Median(f.scene);
    // The fill is divided by the pixels memcpy copies per second and the scene by its frames per
    // second, so that each ratio compares like with like.
    std::printf("%s fill,  %2d thread%s %7.1f Mpixel/s, %.4f of memcpy  [%s]\n", label, threads,
                threads == 1 ? ": " : "s:", fill / 1e6, fill / copyPixels, bench::Describe(f.fillCheck).c_str());
    std::printf("%s scene, %2d thread%s %7.1f frames/s,  %.4f of memcpy  [%s]\n", label, threads,
                threads == 1 ? ": " : "s:", scene, scene / copyFrames, bench::Describe(f.sceneCheck).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int cores = 0;
    if (!ReadThreads(argc, argv, &cores)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // One figure for each distinct thread count; on one thread the all-core figures are those.
    std::vector<int> counts = {1};
    // With one core the list keeps a single entry, which then serves as both the first and the
    // last, and the speed-ups printed at the end are exactly 1.
    if (cores > 1) counts.push_back(cores);
    Loads loads;
    DeviceRig device(loads);
    // The cubes are seen: the pixels where the scene differs without them.
    device.SceneFrame(false);
    // This has to be a copy: Pixels returns a reference to the live buffer, which the next frame
    // overwrites.
    const std::vector<uint16_t> without = device.Pixels();
    device.SceneFrame(true);
    int cubePixels = 0;
    // Both frames start from a cleared colour and differ only in the cubes, so each pixel that
    // differs is one where a cube shows, also through a panel.
    for (size_t i = 0; i < without.size(); ++i) cubePixels += without[i] != device.Pixels()[i];
    std::printf(
        "%d rounds of about %.0f s a figure; %d threads; the scene load is %u triangles, its cubes show on "
        "%d pixels\n",
        kRounds, kSecondsPerFigure, cores, loads.SceneTriangles(), cubePixels);
    std::vector<double> copy;
    std::vector<Figures> ours(counts.size());
#if defined(VZ_HAVE_OSMESA)
    std::vector<Figures> gl(counts.size());
    bool glOk = true;
#endif
    for (int round = 0; round < kRounds; ++round) {
        // memcpy is timed anew in each round beside the figures that are compared with it, and its
        // median is the base of the ratios.
        copy.push_back(bench::FrameCopyRate(kSecondsPerFigure));
        std::printf("round %d: memcpy %.0f frames/s", round + 1, copy.back());
        for (size_t k = 0; k < counts.size(); ++k) {
            device.SetThreads(counts[k]);
            Figures& f = ours[k];
            device.FillFrame();
            // The check has to follow its own frame directly, because both loads share the same
            // buffers. These frames are not timed.
            f.fillCheck = device.Check();
            device.SceneFrame();
            f.sceneCheck = device.Check();
            // Frames per second times the pixels one frame wrote: a full frame of 307,200 pixels
            // at 100 frames per second makes 30.7 Mpixel/s.
            f.fill.push_back(Rate([&] { device.FillFrame(); }) * f.fillCheck.drawn);
            f.scene.push_back(Rate([&] { device.SceneFrame(); }));
            std::printf("; %d thread%s: device fill %.1f Mpixel/s, scene %.1f frames/s", counts[k],
                        counts[k] == 1 ? "" : "s", f.fill.back() / 1e6, f.scene.back());
#if defined(VZ_HAVE_OSMESA)
            GlFigures g;
            // Once a measurement has failed, glOk stays false and llvmpipe is skipped for the
            // remaining counts and rounds.
            if (glOk && GlRates(loads, counts[k], &g)) {
                gl[k].fill.push_back(g.fill);
                gl[k].scene.push_back(g.scene);
                gl[k].fillCheck = g.fillCheck;
                gl[k].sceneCheck = g.sceneCheck;
                std::printf(", llvmpipe %.1f / %.1f", g.fill / 1e6, g.scene);
            } else {
                glOk = false;
            }
#endif
        }
        std::printf("\n");
    }
    // cp is the memcpy rate in pixels: 1,000 frames per second would be 307.2 Mpixel/s.
    const double c = bench::Median(copy), cp = c * kW * kH;
    std::printf("\nmedians (each figure with the pixels its frame drew and the frame's hash)\n");
    std::printf("memcpy of one 640 x 480 x 16-bit frame: %.0f frames/s (%.0f Mpixel/s)\n", c, cp / 1e6);
    for (size_t k = 0; k < counts.size(); ++k) PrintFigures("device", counts[k], ours[k], cp, c);
    const Figures& one = ours.front();
    const Figures& all = ours.back();
    const double f1 = bench::Median(one.fill), fN = bench::Median(all.fill), s1 = bench::Median(one.scene),
                 sN = bench::Median(all.scene);
    std::printf("targets: fill on 1 core %.4f of memcpy (0.0102), scene on 1 core %.4f (0.0025); on %d thread%s: fill "
                "%.2f x, scene %.2f x one core (5 x on 8 cores)\n",
                f1 / cp, s1 / c, cores, cores == 1 ? "" : "s", fN / f1, sN / s1);
#if defined(VZ_HAVE_OSMESA)
    // After a failure the lists in gl may be empty or shorter than the device's, so the program
    // ends before taking their medians. The device's figures are already printed, and the exit
    // code is still 0.
    if (!glOk) {
        std::printf("OSMesa was found but gave no context: no llvmpipe figures\n");
        return 0;
    }
    for (size_t k = 0; k < counts.size(); ++k) PrintFigures("llvmpipe", counts[k], gl[k], cp, c);
    for (size_t k = 0; k < counts.size(); ++k) {
        // A ratio of the two medians; above 1 the device is the faster one.
        const double fill = bench::Median(ours[k].fill) / bench::Median(gl[k].fill);
        const double scene = bench::Median(ours[k].scene) / bench::Median(gl[k].scene);
        if (k == 0) std::printf("device / llvmpipe, 1 thread each:   fill %.2f, scene %.2f\n", fill, scene);
        else std::printf("device / llvmpipe, %d threads each: fill %.2f (target 2), scene %.2f (target 1.5)\n", cores,
                         fill, scene);
    }
    std::printf(
        "what differs: llvmpipe fogs the lit cubes per fragment by eye depth, the device per vertex by view "
        "depth; its specular light uses an infinitely far viewer; its 565 rounding and dither pattern are "
        "its own\n");
#else
    std::printf("OSMesa not found when the bench was configured: no llvmpipe figures\n");
#endif
    return 0;
}
