#pragma once
// A small render target with a Z buffer, a device on it, a full-target viewport and helpers to
// draw screen quads and read pixels back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/light.h"
#include "platform/device3d/material.h"
#include "platform/device3d/texture.h"
#include "platform/device3d/viewport.h"

namespace vz_test {

using namespace platform::device3d;
using platform::PixelFormat;

inline uint16_t Rgb565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The game's projection: 60-degree field of view, near plane 1 ft in front of the eye.
inline Matrix GameProjection() {
    Matrix p{};
    p.m[0][0] = p.m[1][1] = 1.7322016f;
    p.m[2][2] = 1.0000082f;
    p.m[2][3] = 1.0f;
    p.m[3][2] = -1.0000082f;
    return p;
}

struct DeviceRig {
    // The target is W x H; its rows are padded and surrounded by guard rows so that a stray
    // write shows up in the padding.
    void Make(int w, int h, int zbits = 16, PixelFormat format = PixelFormat::Rgb565,
              DeviceKind kind = DeviceKind::Hardware) {
        w_ = w;
        h_ = h;
        pitchPixels_ = w + 8;
        color_.assign(static_cast<size_t>(pitchPixels_) * (h + 2), kGuard16);
        int zbytes = zbits == 16 ? 2 : 4;
        zmem_.assign(static_cast<size_t>(pitchPixels_) * zbytes * (h + 2), 0xA5);
        PixelView view;
        view.pixels = reinterpret_cast<uint8_t*>(color_.data() + pitchPixels_);  // skip one guard row
        view.pitch = pitchPixels_ * 2;
        view.width = w;
        view.height = h;
        view.format = format;
        DepthView z;
        z.pixels = zmem_.data() + static_cast<size_t>(pitchPixels_) * zbytes;
        z.pitch = pitchPixels_ * zbytes;
        z.width = w;
        z.height = h;
        z.bits = zbits;
        z_ = z;
        const DeviceInfo* info = nullptr;
        for (const DeviceInfo& d : EnumerateDevices()) {
            if (d.kind == kind) info = &d;
        }
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(d3d_.CreateDevice(info->guid, view, &z_, &dev_), Result::Ok);
        vp_ = d3d_.CreateViewport();
        ASSERT_EQ(dev_->AddViewport(vp_), Result::Ok);
        ViewportDesc vd{0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h), -1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f};
        ASSERT_EQ(vp_->SetViewport2(vd), Result::Ok);
        ASSERT_EQ(dev_->SetCurrentViewport(vp_), Result::Ok);
        Fill(0);
        ClearZ();
    }

    // Reading or writing the target or Z buffer from outside is what a lock is: the device's
    // workers finish first.
    uint16_t& At(int x, int y) {
        dev_->Flush();
        return color_[static_cast<size_t>(y + 1) * pitchPixels_ + x];
    }
    // The pixel as the memory holds it now, without waiting for the workers.
    uint16_t RawAt(int x, int y) const { return color_[static_cast<size_t>(y + 1) * pitchPixels_ + x]; }
    uint16_t ZAt16(int x, int y) {
        dev_->Flush();
        return reinterpret_cast<uint16_t*>(z_.pixels + static_cast<ptrdiff_t>(y) * z_.pitch)[x];
    }
    // Which pixels are not 0, as rows of '#'.
    std::vector<std::string> Coverage() {
        std::vector<std::string> rows;
        for (int y = 0; y < h_; ++y) {
            std::string r;
            for (int x = 0; x < w_; ++x) r += At(x, y) ? '#' : '.';
            rows.push_back(r);
        }
        return rows;
    }
    void Fill(uint16_t c) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) At(x, y) = c;
        }
    }
    void ClearZ() {
        Rect r{0, 0, w_, h_};
        ASSERT_EQ(vp_->Clear(1, &r, kClearZBuffer), Result::Ok);
    }
    // Every byte outside the W x H pixels is still the guard value.
    bool GuardsIntact() const {
        dev_->Flush();
        for (int y = 0; y < h_ + 2; ++y) {
            for (int x = 0; x < pitchPixels_; ++x) {
                bool inside = y >= 1 && y <= h_ && x < w_;
                if (!inside && color_[static_cast<size_t>(y) * pitchPixels_ + x] != kGuard16) return false;
            }
        }
        return true;
    }

    static TLVertex TL(float x, float y, float z, uint32_t color, float u = 0, float v = 0,
                       uint32_t specular = 0xFF000000u, float rhw = 1.0f) {
        return TLVertex{x, y, z, rhw, color, specular, u, v};
    }
    // Clockwise quad (not culled) from (x0, y0) to (x1, y1), u and v 0..1 over it.
    Result Quad(float x0, float y0, float x1, float y1, float z, uint32_t color, uint32_t flags = 0,
                uint32_t specular = 0xFF000000u) {
        TLVertex v[4] = {TL(x0, y0, z, color, 0, 0, specular), TL(x1, y0, z, color, 1, 0, specular),
                         TL(x1, y1, z, color, 1, 1, specular), TL(x0, y1, z, color, 0, 1, specular)};
        const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        return dev_->DrawIndexedPrimitive(PrimitiveType::TriangleList, VertexType::TLVertex, v, 4, idx, 6, flags);
    }
    Result FullQuad(uint32_t color, float z = 0.5f) {
        return Quad(0, 0, static_cast<float>(w_), static_cast<float>(h_), z, color);
    }
    // A texture over a system-memory 16-bit image whose pixels the test owns.
    std::shared_ptr<Texture> Image16(int w, int h, std::vector<uint16_t> pixels, PixelFormat f = PixelFormat::Rgb565,
                                     bool key = false, uint32_t keyValue = 0) {
        images_.push_back(std::move(pixels));
        ImageView v;
        v.pixels = reinterpret_cast<const uint8_t*>(images_.back().data());
        v.pitch = w * 2;
        v.width = w;
        v.height = h;
        v.format = f;
        v.colorKey = key;
        v.keyLow = v.keyHigh = keyValue;
        std::shared_ptr<Texture> t;
        EXPECT_EQ(d3d_.CreateTextureOnImages(&v, 1, &t), Result::Ok);
        return t;
    }
    void UseTexture(const std::shared_ptr<Texture>& t) {
        uint32_t h = 0;
        ASSERT_EQ(t->GetHandle(*dev_, &h), Result::Ok);
        ASSERT_EQ(dev_->SetRenderState(RenderState::TextureHandle, h), Result::Ok);
    }

    static constexpr uint16_t kGuard16 = 0xBEEF;
    Direct3D d3d_;
    std::unique_ptr<Device> dev_;
    std::shared_ptr<Viewport> vp_;
    std::vector<uint16_t> color_;
    std::vector<uint8_t> zmem_;
    std::vector<std::vector<uint16_t>> images_;
    DepthView z_;
    int w_ = 0, h_ = 0, pitchPixels_ = 0;
};

class DeviceTest : public ::testing::Test, public DeviceRig {};

}  // namespace vz_test
