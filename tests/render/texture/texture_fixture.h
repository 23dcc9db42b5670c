#pragma once
// A display and a 3-D device of one of the two drivers drawing into a back buffer, with the
// frame's texture formats for that device and the application state pointing at them, as the
// frame and InitView leave them for the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/frame/d3d_app.h"
#include "app/frame/frame_state.h"
#include "app/kernel/app_state.h"
#include "platform/device3d/device.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/viewport.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"

namespace fixtures {

class TextureDevice : public ::testing::Test {
protected:
    // A report as a reader of `file` makes it: the file named on its last line.
    static std::string NamingFile(std::string text, const std::string& file) {
        if (text.back() != '\n') text += '\n';
        return text + "  File: " + file + "\r\n";
    }

    static constexpr size_t kBudget = 1u << 20;

    // The RGB driver is the hardware one, the emulation driver the software one.
    void UseDriver(bool hardware, int32_t width = 64, int32_t height = 48) {
        namespace d3d = platform::device3d;
        ResetFrameModule();
        display.SetVideoMemoryBudget(kBudget);
        platform::SurfaceDesc desc;
        desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
        desc.caps = platform::kCapsOffscreenPlain | platform::kCaps3DDevice | platform::kCapsSystemMemory;
        desc.width = width;
        desc.height = height;
        ASSERT_EQ(display.CreateSurface(desc, &back), platform::kVideoOk);
        platform::SurfaceDesc locked;
        ASSERT_EQ(back->Lock(nullptr, &locked, platform::kLockWait), platform::kVideoOk);
        back->Unlock();
        const d3d::PixelView target{locked.pixels, locked.pitch, width, height, locked.format};
        const d3d::DeviceInfo& driver = d3d::EnumerateDevices()[hardware ? 0 : 1];
        ASSERT_EQ(direct3d.CreateDevice(driver.guid, target, nullptr, &device), d3d::Result::Ok);
        viewport = direct3d.CreateViewport();
        ASSERT_EQ(device->AddViewport(viewport), d3d::Result::Ok);
        const d3d::ViewportDesc vd{0, 0, uint32_t(width), uint32_t(height), -1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f};
        ASSERT_EQ(viewport->SetViewport2(vd), d3d::Result::Ok);
        ASSERT_EQ(device->SetCurrentViewport(viewport), d3d::Result::Ok);

        D3DAppUseAppState(&app);
        Frame().info.CurrDriverInfo.bIsHardware = hardware;
        ASSERT_EQ(ChooseTextureFormats(device->EnumTextureFormats()), 1);
        app.appDirectDraw = &display;
        app.appDevice = device.get();
        app.appDirect3D = &direct3d;
        app.appViewport = viewport.get();
    }
    void TearDown() override { ResetFrameModule(); }

    // A system-memory texture surface in one of the device's formats, every pixel `fill`.
    std::shared_ptr<platform::Surface> Image(int32_t formatIndex, int32_t width, int32_t height, uint16_t fill) {
        const D3DAppTextureFormat* format = D3DAppGetTextureFormat(formatIndex);
        EXPECT_NE(format, nullptr);
        platform::SurfaceDesc desc;
        desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight | platform::kDescFormat;
        desc.caps = platform::kCapsTexture | platform::kCapsSystemMemory;
        desc.width = width;
        desc.height = height;
        desc.format = format ? format->ddsd.format : platform::PixelFormat::Rgb565;
        std::shared_ptr<platform::Surface> s;
        EXPECT_EQ(display.CreateSurface(desc, &s), platform::kVideoOk);
        if (!s) return s;
        platform::SurfaceDesc locked;
        EXPECT_EQ(s->Lock(nullptr, &locked, platform::kLockWait), platform::kVideoOk);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* p = locked.pixels + size_t(y) * size_t(locked.pitch);
                if (desc.format == platform::PixelFormat::Pal8)
                    p[x] = uint8_t(fill);
                else
                    std::memcpy(p + 2 * x, &fill, 2);
            }
        s->Unlock();
        return s;
    }

    // The back buffer's 16-bit pixel at (x, y).
    uint16_t Pixel(int32_t x, int32_t y) {
        platform::SurfaceDesc d;
        EXPECT_EQ(back->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        uint16_t v;
        std::memcpy(&v, d.pixels + size_t(y) * size_t(d.pitch) + size_t(x) * 2, 2);
        back->Unlock();
        return v;
    }

    AppState app;
    platform::DisplayDevice display;
    std::shared_ptr<platform::Surface> back;
    platform::device3d::Direct3D direct3d;
    std::unique_ptr<platform::device3d::Device> device;
    std::shared_ptr<platform::device3d::Viewport> viewport;
};

}  // namespace fixtures
