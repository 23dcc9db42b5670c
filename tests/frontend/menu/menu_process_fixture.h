#pragma once
// The menu process on the kernel with the application's services, the manual clock, a display
// and blit manager that draw into plain surfaces, the sample tree's menu artwork and the real
// page builders and handlers, and a player-data folder of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_services.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/menu/menu_page_obj.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/page_list.h"
#include "frontend/pages/page_switch.h"
#include "frontend/pages/screen_dispatch.h"
#include "platform/base/clock.h"
#include "platform/base/settings.h"
#include "platform/video/display_device.h"
#include "platform/video/window.h"
#include "render/blit/blt_manager.h"
#include "tests/app/kernel/kernel_services.h"
#include "tests/fixtures/surface_fixture.h"
#include "tests/fixtures/temp_dir.h"

namespace menu_process {

// Records what is posted on the groups of its mask.
class Listener : public CProcess {
public:
    Listener(Kernel& k, uint32_t mask) : CProcess(&k.world, &k.executeList, &k.postOffice, kTypeWorldObject, 0, mask) {}
    int Run() override { return 1; }
    std::vector<PostedMessage> Take() {
        std::vector<PostedMessage> out;
        for (PostedMessage m; GetMessage(m), m.group != 0;) out.push_back(m);
        return out;
    }
};

class MenuProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        ResetMenuModule();
        ClearPageBuilders();
        ClearPageHandlers();
        RegisterMenuPageBuilders();
        RegisterMenuPageHandlers();
        platform::SetManualClock(100000);
        D3DAppUseAppState(&k.appState);
        back = fixtures::Plain(display, 640, 480);
        front = fixtures::Plain(display, 640, 480);
        k.world.ddraw = &display;
        k.world.backBuffer = back.get();
        k.world.frontBuffer = front.get();
        k.world.clientWidth = 640;
        k.world.clientHeight = 480;
        k.world.dirtyExtents = &extents;
        k.world.mainWindow = &window;
        blt = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        blt->SetPresenter([] { return 1; });
    }
    void TearDown() override {
        k.world.DeleteAllObjects();
        D3DAppUseAppState(nullptr);
        SetAppServices(nullptr);
        ClearPageBuilders();
        ClearPageHandlers();
        ResetMenuModule();
        platform::UseRealClock();
    }
    CMenuPageObj* MakeMenus() { return menus = new CMenuPageObj(&k.world, &k.executeList, &k.postOffice, blt); }
    // One frame of the menus: the clock, then Run; false when it stopped the simulation.
    bool Frame(uint32_t ms = 20) {
        platform::AdvanceManualClock(ms);
        k.executeList.clock += float(ms) / 1000.0f;
        return menus->Run() == 1;
    }
    void Post(uint32_t group, uint32_t id, MsgWord p1 = 0, MsgWord p3 = 0) {
        k.postOffice.Deliver(group, id, p1, 0, p3);
    }
    void Type(const std::string& keys) {
        for (char c : keys) Post(kGroupInput, kInputChar, uint8_t(c));
    }
    CMenuPage* Page(int32_t id) { return GetMenuPage(id); }

    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
    platform::DisplayDevice display;  // outlives the pages' surfaces
    platform::Window window;
    Kernel k;
    KernelServices services{k};
    std::shared_ptr<platform::Surface> back, front;
    platform::Rect extents{};
    CBltManager* blt = nullptr;
    CMenuPageObj* menus = nullptr;
};

}  // namespace menu_process
