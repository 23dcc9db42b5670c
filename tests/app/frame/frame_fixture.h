#pragma once
// Fixtures of the frame's tests: a clean frame module for the rules on made-up devices, and a
// frame on a headless window with the application's two device callbacks (the create callback
// makes and sets the viewport as the application does, and both count their calls).
#include <gtest/gtest.h>

#include "app/frame/d3d_app.h"
#include "app/frame/frame_state.h"
#include "app/kernel/app_state.h"

// A clean frame module that fills the given application state, for rules run on made-up devices.
class FrameRules : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFrameModule();
        D3DAppUseAppState(&app);
    }
    void TearDown() override { ResetFrameModule(); }

    D3DAppInfo& Info() { return Frame().info; }

    AppState app;
};

struct CallbackCounts {
    int creates = 0, destroys = 0;
    int lastWidth = 0, lastHeight = 0;
    bool failDestroy = false;
};

inline int TestCreateCallback(int width, int height, std::shared_ptr<platform::device3d::Viewport>* viewport,
                              void* context) {
    auto* counts = static_cast<CallbackCounts*>(context);
    ++counts->creates;
    counts->lastWidth = width;
    counts->lastHeight = height;
    D3DAppInfo& info = Frame().info;
    *viewport = info.lpD3D->CreateViewport();
    if (D3DFailed(info.lpD3DDevice->AddViewport(*viewport))) return 0;
    platform::device3d::ViewportDesc desc{0, 0, uint32_t(width), uint32_t(height), -1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f};
    return (*viewport)->SetViewport2(desc) == platform::device3d::Result::Ok;
}

inline int TestDestroyCallback(void* context) {
    auto* counts = static_cast<CallbackCounts*>(context);
    ++counts->destroys;
    D3DAppInfo& info = Frame().info;
    if (info.lpD3DDevice && info.lpD3DViewport) info.lpD3DDevice->DeleteViewport(info.lpD3DViewport.get());
    info.lpD3DViewport.reset();
    return counts->failDestroy ? 0 : 1;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFrameModule();
        ASSERT_TRUE(window.Create("Frame test")) << window.Error();
        D3DAppUseAppState(&app);
        ASSERT_EQ(D3DAppEnumDevices(D3DAPP_ENUM_LIST), 1);
        app.requestedDriver = app.defaultDriver;
    }
    void TearDown() override { ResetFrameModule(); }

    int Create(uint32_t flags = 0) {
        return D3DAppCreate(flags, &window, TestCreateCallback, &counts, TestDestroyCallback, &counts, &info);
    }

    platform::Window window;
    AppState app;
    CallbackCounts counts;
    D3DAppInfo* info = nullptr;
};
