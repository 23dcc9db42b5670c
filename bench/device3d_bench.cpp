// Rates of the software 3-D device on a 640 x 480 565 back buffer: a fill load of full-screen
// textured, Z-tested, bilinear, fogged quads; a scene load like a busy flight frame; and memcpy
// of one frame as the memory-bandwidth reference. Prints each rate and its ratio to memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/light.h"
#include "platform/device3d/material.h"
#include "platform/device3d/texture.h"
#include "platform/device3d/viewport.h"

namespace {

using namespace platform::device3d;
using platform::PixelFormat;

constexpr int kW = 640, kH = 480;

struct Rig {
    Direct3D d3d;
    std::vector<uint16_t> color = std::vector<uint16_t>(kW * kH);
    std::vector<uint16_t> depth = std::vector<uint16_t>(kW * kH);
    std::unique_ptr<Device> dev;
    std::shared_ptr<Viewport> vp;
    std::vector<std::vector<uint16_t>> images;
    std::vector<std::shared_ptr<Texture>> textures;

    Rig() {
        PixelView v{reinterpret_cast<uint8_t*>(color.data()), kW * 2, kW, kH, PixelFormat::Rgb565};
        DepthView z{reinterpret_cast<uint8_t*>(depth.data()), kW * 2, kW, kH, 16};
        d3d.CreateDevice(EnumerateDevices()[0].guid, v, &z, &dev);
        vp = d3d.CreateViewport();
        dev->AddViewport(vp);
        vp->SetViewport2(ViewportDesc{0, 0, kW, kH, -1.0f, 0.75f, 2.0f, 1.5f, 0.0f, 1.0f});
        dev->SetCurrentViewport(vp);
        dev->SetRenderState(RenderState::ZEnable, 1);
        dev->SetRenderState(RenderState::TexturePerspective, 1);
        dev->SetRenderState(RenderState::TextureMag, kFilterLinear);
        dev->SetRenderState(RenderState::TextureMin, kFilterLinear);
        dev->SetRenderState(RenderState::FogEnable, 1);
        dev->SetRenderState(RenderState::FogColor, 0xC8C8C8);
        dev->SetRenderState(RenderState::DitherEnable, 1);
    }
    // A 256 x 256 565 checker with a gradient, as terrain and model textures look.
    uint32_t Texture256(uint32_t seed) {
        std::vector<uint16_t> px(256 * 256);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                uint32_t c = ((x >> 4) ^ (y >> 4) ^ seed) & 1 ? 0xFFFF : 0x0000;
                px[y * 256 + x] = static_cast<uint16_t>((c & 0xF81F) | ((x + y + seed * 40) & 63) << 5);
            }
        }
        images.push_back(std::move(px));
        ImageView iv;
        iv.pixels = reinterpret_cast<const uint8_t*>(images.back().data());
        iv.pitch = 512;
        iv.width = iv.height = 256;
        iv.format = PixelFormat::Rgb565;
        std::shared_ptr<Texture> t;
        d3d.CreateTextureOnImages(&iv, 1, &t);
        textures.push_back(t);
        uint32_t h = 0;
        t->GetHandle(*dev, &h);
        return h;
    }
    void Clear() {
        Rect r{0, 0, kW, kH};
        vp->Clear(1, &r, kClearTarget | kClearZBuffer);
    }
};

double g_fillRate = 0, g_sceneFps = 0, g_copyRate = 0;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

TLVertex TL(float x, float y, float z, float rhw, uint32_t c, uint32_t fog, float u, float v) {
    return TLVertex{x, y, z, rhw, c, fog << 24, u, v};
}

void Fill(benchmark::State& state) {
    Rig rig;
    uint32_t tex = rig.Texture256(0);
    rig.dev->SetRenderState(RenderState::TextureHandle, tex);
    rig.Clear();
    // A receding floor: perspective, fog from 255 at the bottom to 60 at the top.
    TLVertex v[4] = {TL(0, 0, 0.9f, 0.25f, 0xFFFFFFFF, 60, 0, 0), TL(kW, 0, 0.9f, 0.25f, 0xFFFFFFFF, 60, 4, 0),
                     TL(kW, kH, 0.2f, 1.0f, 0xFFFFFFFF, 255, 4, 4), TL(0, kH, 0.2f, 1.0f, 0xFFFFFFFF, 255, 0, 4)};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    rig.dev->BeginScene();
    auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        rig.dev->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 4, idx, 6, 0);
        benchmark::DoNotOptimize(rig.color.data());
        ++frames;
    }
    g_fillRate = frames * double(kW * kH) / Seconds(std::chrono::steady_clock::now() - start);
    rig.dev->EndScene();
    state.counters["pixels/s"] = benchmark::Counter(double(frames) * kW * kH, benchmark::Counter::kIsRate);
}

// About 5,000 triangles covering the screen about 2.5 times: terrain tiles, lit models, small
// distant shapes and a few alpha-blended panels.
struct SceneLoad {
    std::vector<TLVertex> terrain, small, panels;
    std::vector<uint16_t> terrainIdx, smallIdx, panelIdx;
    std::vector<Vertex> cube;
    std::vector<uint16_t> cubeIdx;
    std::vector<Matrix> cubes;
    uint32_t terrainTex = 0, modelTex = 0;
    std::shared_ptr<Material> material;
    std::shared_ptr<Light> sun;
    uint32_t materialHandle = 0;

    explicit SceneLoad(Rig& rig) {
        terrainTex = rig.Texture256(0);
        modelTex = rig.Texture256(1);
        // Terrain: 32 x 24 tiles of 20 x 20 pixels, far at the top.
        const int cols = 32, rows = 24;
        for (int y = 0; y <= rows; ++y) {
            for (int x = 0; x <= cols; ++x) {
                float t = float(y) / rows;
                float rhw = 0.1f + 0.9f * t;
                uint32_t fog = static_cast<uint32_t>(40 + 215 * t);
                terrain.push_back(TL(x * 20.0f, y * 20.0f, 0.99f - 0.5f * t, rhw, 0xFFE0E0E0, fog, x * 0.25f, y * 0.25f));
            }
        }
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < cols; ++x) {
                uint16_t a = static_cast<uint16_t>(y * (cols + 1) + x), b = a + 1, c = a + cols + 1, d = c + 1;
                terrainIdx.insert(terrainIdx.end(), {a, b, d, a, d, c});
            }
        }
        // Small distant shapes: 2,000 triangles of a few pixels.
        uint32_t seed = 12345;
        auto rnd = [&]() { seed = seed * 1103515245u + 12345u; return (seed >> 8) & 0xFFFF; };
        for (int i = 0; i < 2000; ++i) {
            float x = float(rnd() % (kW - 4)), y = float(rnd() % (kH - 4));
            uint16_t base = static_cast<uint16_t>(small.size());
            small.push_back(TL(x, y, 0.5f, 1, 0xFF406080, 128, 0, 0));
            small.push_back(TL(x + 3, y, 0.5f, 1, 0xFF406080, 128, 0, 0));
            small.push_back(TL(x, y + 3, 0.5f, 1, 0xFF406080, 128, 0, 0));
            smallIdx.insert(smallIdx.end(), {base, uint16_t(base + 1), uint16_t(base + 2)});
        }
        // Two blended panels of a quarter screen each.
        for (int p = 0; p < 2; ++p) {
            float x0 = 100.0f + p * 200, y0 = 80.0f + p * 120;
            uint16_t base = static_cast<uint16_t>(panels.size());
            panels.push_back(TL(x0, y0, 0.1f, 1, 0x80FF8040, 255, 0, 0));
            panels.push_back(TL(x0 + 320, y0, 0.1f, 1, 0x80FF8040, 255, 1, 0));
            panels.push_back(TL(x0 + 320, y0 + 240, 0.1f, 1, 0x80FF8040, 255, 1, 1));
            panels.push_back(TL(x0, y0 + 240, 0.1f, 1, 0x80FF8040, 255, 0, 1));
            panelIdx.insert(panelIdx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                             uint16_t(base + 3)});
        }
        // A unit cube with normals per face, drawn 120 times in a 12 x 10 block ahead of the eye.
        const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
        for (int f = 0; f < 6; ++f) {
            float nx = n[f][0], ny = n[f][1], nz = n[f][2];
            float ux = ny != 0 ? 1.0f : (nz != 0 ? 1.0f : 0.0f), uy = 0, uz = nx != 0 ? 1.0f : 0.0f;
            float vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
            uint16_t base = static_cast<uint16_t>(cube.size());
            for (int k = 0; k < 4; ++k) {
                float su = (k == 1 || k == 2) ? 1.0f : -1.0f, sv = (k >= 2) ? 1.0f : -1.0f;
                cube.push_back(Vertex{nx + su * ux + sv * vx, ny + su * uy + sv * vy, nz + su * uz + sv * vz, nx, ny, nz,
                                      (su + 1) * 0.5f, (sv + 1) * 0.5f});
            }
            cubeIdx.insert(cubeIdx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                           uint16_t(base + 3), base, uint16_t(base + 2), uint16_t(base + 1), base,
                                           uint16_t(base + 3), uint16_t(base + 2)});
        }
        for (int i = 0; i < 120; ++i) {
            Matrix m = Matrix::Identity();
            float a = i * 0.37f;
            m.m[0][0] = std::cos(a);
            m.m[0][2] = -std::sin(a);
            m.m[2][0] = std::sin(a);
            m.m[2][2] = std::cos(a);
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) m.m[r][c] *= 1.6f;
            }
            m.m[3][0] = -24.0f + (i % 12) * 4.4f;
            m.m[3][1] = -12.0f + (i / 12) * 2.7f;
            m.m[3][2] = 40.0f + (i % 5) * 3.0f;
            cubes.push_back(m);
        }
        material = rig.d3d.CreateMaterial();
        MaterialDesc md;
        md.diffuse = {0.8f, 0.8f, 0.7f, 1.0f};
        md.ambient = {0.4f, 0.4f, 0.4f, 1.0f};
        md.specular = {0.3f, 0.3f, 0.3f, 1.0f};
        md.power = 20;
        material->SetMaterial(md);
        material->GetHandle(*rig.dev, &materialHandle);
        sun = rig.d3d.CreateLight();
        LightDesc l;
        l.dx = 0.3f;
        l.dy = -0.8f;
        l.dz = 0.5f;
        sun->SetLight(l);
        rig.vp->AddLight(sun);
    }

    uint32_t Draw(Rig& rig) {
        Device& d = *rig.dev;
        rig.Clear();
        d.BeginScene();
        d.SetRenderState(RenderState::AlphaBlendEnable, 0);
        d.SetRenderState(RenderState::TextureHandle, terrainTex);
        d.DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, terrain.data(),
                               static_cast<uint32_t>(terrain.size()), terrainIdx.data(),
                               static_cast<uint32_t>(terrainIdx.size()), kDrawDoNotUpdateExtents | kDrawDoNotClip);
        Matrix proj{};
        proj.m[0][0] = proj.m[1][1] = 1.7322016f;
        proj.m[2][2] = 1.0000082f;
        proj.m[2][3] = 1.0f;
        proj.m[3][2] = -1.0000082f;
        d.SetTransform(TransformState::Projection, proj);
        d.SetTransform(TransformState::View, Matrix::Identity());
        d.SetLightState(LightState::Material, materialHandle);
        d.SetLightState(LightState::Ambient, 0x00606060);
        d.SetLightState(LightState::FogMode, kFogLinear);
        d.SetLightState(LightState::FogStart, FloatBits(30.0f));
        d.SetLightState(LightState::FogEnd, FloatBits(80.0f));
        for (size_t i = 0; i < cubes.size(); ++i) {
            d.SetRenderState(RenderState::TextureHandle, i % 2 ? modelTex : 0);
            d.SetTransform(TransformState::World, cubes[i]);
            d.DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::Vertex, cube.data(),
                                   static_cast<uint32_t>(cube.size()), cubeIdx.data(), 36, kDrawDoNotUpdateExtents);
        }
        d.SetRenderState(RenderState::TextureHandle, 0);
        d.DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, small.data(),
                               static_cast<uint32_t>(small.size()), smallIdx.data(),
                               static_cast<uint32_t>(smallIdx.size()), kDrawDoNotUpdateExtents | kDrawDoNotClip);
        d.SetRenderState(RenderState::AlphaBlendEnable, 1);
        d.SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
        d.SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
        d.DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, panels.data(),
                               static_cast<uint32_t>(panels.size()), panelIdx.data(),
                               static_cast<uint32_t>(panelIdx.size()), kDrawDoNotUpdateExtents);
        d.EndScene();
        return static_cast<uint32_t>(terrainIdx.size() / 3 + cubes.size() * 12 + smallIdx.size() / 3 + panelIdx.size() / 3);
    }
};

void Scene(benchmark::State& state) {
    Rig rig;
    SceneLoad load(rig);
    uint32_t triangles = 0;
    auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        triangles = load.Draw(rig);
        benchmark::DoNotOptimize(rig.color.data());
        ++frames;
    }
    g_sceneFps = frames / Seconds(std::chrono::steady_clock::now() - start);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["triangles"] = triangles;
}

void Copy(benchmark::State& state) {
    std::vector<uint16_t> a(kW * kH, 0x1234), b(kW * kH);
    auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        ++frames;
    }
    g_copyRate = frames / Seconds(std::chrono::steady_clock::now() - start);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

BENCHMARK(Fill)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Scene)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Copy)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double copyPixels = g_copyRate * kW * kH;
    std::printf("\nmemcpy of one 640 x 480 x 16-bit frame: %.0f frames/s (%.0f Mpixel/s)\n", g_copyRate, copyPixels / 1e6);
    if (g_fillRate > 0) {
        std::printf("fill:  %.1f Mpixel/s, %.4f of memcpy (target 150 Mpixel/s)\n", g_fillRate / 1e6, g_fillRate / copyPixels);
    }
    if (g_sceneFps > 0) {
        std::printf("scene: %.1f frames/s, %.4f of memcpy (target 150 frames/s)\n", g_sceneFps, g_sceneFps / g_copyRate);
    }
    return 0;
}
