// The return from a flight to the menus: the deletions in their order with some processes
// missing, carried out by the real launcher; the display switch and its failure; the menus made
// by the front end's factory, or without one the results written and the flight loaded again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/frame/d3d_app.h"
#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/report/message_report.h"
#include "render/material/texture_list.h"
#include "render/scene/scene_object.h"
#include "render/scene/world_object.h"
#include "sim/setup/setup_object.h"
#include "tests/app/kernel/kernel_services.h"

namespace {

// A bare process of the menu type, enough for the world to find it by that type after the return.
class MenuProcess : public CProcess {
public:
    MenuProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
        : CProcess(world, executeList, postOffice, kTypeMenu, 0, 0) {}
    int Run() override { return 1; }
};

// The factory is a plain function with no object to keep state in, so the blit manager it was
// given is stored here for the test to compare.
CProcess* lastBlitManager = nullptr;
CProcess* MakeMenus(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CProcess* blitManager) {
    lastBlitManager = blitManager;
    return new MenuProcess(world, executeList, postOffice);
}

struct MenuReturn : ::testing::Test {
    void SetUp() override { SetAppServices(&services); }
    // The services and the factory are global and must not outlast the test. The textures are
    // freed after the objects, which may still be using them.
    void TearDown() override {
        SetAppServices(nullptr);
        SetMenuProcessFactory(nullptr);
        k.world.DeleteAllObjects();
        FreeTextureList();
    }
    // A flight without a cockpit overlay and without guns.
    void BuildFlight() {
        tiles = new RecordingProcess(k, kTypeLandTiles, "tiles", nullptr);
        helmet = new RecordingProcess(k, kTypeHelmetDisplay, "helmet", nullptr);
        tint = new RecordingProcess(k, kTypeScreenTint, "tint", nullptr);
        blit = new RecordingProcess(k, kTypeBltManager, "blit", nullptr);
        scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
        vehicle = new CWorldObject(&k.world, &k.executeList, &k.postOffice, scene, 1, 999, 1, 0);
        director = new RecordingProcess(k, kTypeMissionDirector, "director", nullptr);
        // The flags and the archive start out set, so the zeros and the null checked later must
        // come from the return itself.
        k.world.view3DOn = 1;
        k.world.joystickPolling = 1;
        k.world.missionMode = 1;
        k.world.artworkArchive = new HarrikFile;
        reports.Clear();  // the scene's missing sun light
    }

    // Declared first and so destroyed last, the capture is in place while the kernel and its
    // services are built and torn down.
    MessageReportCapture reports;
    Kernel k;
    KernelServices services{k};
    RecordingProcess* tiles = nullptr;
    RecordingProcess* helmet = nullptr;
    RecordingProcess* tint = nullptr;
    RecordingProcess* blit = nullptr;
    RecordingProcess* director = nullptr;
    CSceneObject* scene = nullptr;
    CWorldObject* vehicle = nullptr;
};

TEST_F(MenuReturn, DeletesTheFlightInOrderAndStartsTheMenus) {
    BuildFlight();
    // This recorder takes the launcher's place in its group. It notes the delete messages without
    // acting on them, so the pointers can still be compared with living processes.
    RecordingProcess launcher(k, kTypeWorldObject, "launcher", nullptr, kGroupLauncher);
    SetMenuProcessFactory(MakeMenus);
    auto* setup = new CSetupObject(&k.world, &k.executeList, &k.postOffice);
    // The command waits in the queue until Run reads it, and Run then carries out the whole
    // return.
    k.postOffice.Deliver(kGroupSetup, kSetupReturnToMenus, 0, 0, 0);
    k.world.flightRunning = 1;
    ASSERT_EQ(setup->Run(), 1);
    EXPECT_TRUE(reports.Texts().empty());
    EXPECT_EQ(k.world.flightRunning, 0u);
    EXPECT_EQ(k.world.view3DOn, 0u);
    EXPECT_EQ(k.world.joystickPolling, 0u);
    EXPECT_EQ(k.world.missionMode, 0u);
    EXPECT_EQ(k.world.artworkArchive, nullptr);
    EXPECT_EQ(lastBlitManager, blit);
    EXPECT_NE(k.world.FindObjectByType(kTypeMenu), nullptr);

    std::vector<CProcess*> deleted;
    for (const PostedMessage& m : launcher.Drain()) {
        EXPECT_EQ(m.id, kLauncherDelete);
        // The process to delete travels as a message word in p3 and has to be turned back into a
        // pointer.
        deleted.push_back(WordPtr<CProcess>(m.p3));
    }
    // The two nulls stand where this flight has no process: a missing one still gets its message,
    // so the launcher must accept null. The vehicle comes before its scene, and the setup process
    // asks for its own deletion last, as it is still running.
    const std::vector<CProcess*> want = {tiles, nullptr, helmet, nullptr, tint, vehicle, scene, director, setup};
    EXPECT_EQ(deleted, want);
    // The recorder deleted nothing, so the setup process is still alive here.
    delete setup;
}

// No menu factory is set, which selects the other path: the results go to standard output and a
// load command follows. The real launcher also has to cope with the null deletions.
TEST_F(MenuReturn, TheLauncherCarriesTheDeletionsOutAndWithoutMenusTheFlightStartsAgain) {
    BuildFlight();
    // A value other than zero that can be recognised in the output as "seven 1".
    k.world.missionResults.OutcomeSeven = 1;
    auto* launcher = new CMissionLauncherObj(&k.world, &k.executeList, &k.postOffice);
    // This second member of the setup group receives the load command too, so the test can see it
    // without running the load.
    RecordingProcess loads(k, kTypeWorldObject, "setup commands", nullptr, kGroupSetup);
    auto* setup = new CSetupObject(&k.world, &k.executeList, &k.postOffice);
    testing::internal::CaptureStdout();
    ASSERT_EQ(setup->ReturnToMenuMode(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("seven 1"), std::string::npos) << out;
    // The setup process is among those deleted here, so `setup` must not be used or deleted after
    // this call.
    ASSERT_EQ(launcher->Run(), 1);  // the deletions, then the load command's new setup process
    for (int32_t type : {kTypeLandTiles, kTypeHelmetDisplay, kTypeScreenTint, kTypeScene, kTypeMissionDirector})
        EXPECT_EQ(k.world.FindObjectByType(type), nullptr) << type;
    bool reloaded = false;
    for (const PostedMessage& m : loads.Drain()) reloaded = reloaded || m.id == kSetupLoadMission;
    EXPECT_TRUE(reloaded);
}

TEST_F(MenuReturn, AFailedDisplaySwitchStopsWithItsReport) {
    // The services' display switch now reports failure. The return must then stop with 0 and this
    // single report.
    services.changeDriverResult = 0;
    CSetupObject setup(&k.world, &k.executeList, &k.postOffice);
    EXPECT_EQ(setup.ReturnToMenuMode(), 0);
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(reports.Texts()[0].rfind("Could not transition the app to menu dd mode", 0), 0u);
}

TEST(LaunchVideo, GoesByTheVisualType) {
    Kernel k;
    CSetupObject setup(&k.world, &k.executeList, &k.postOffice);
    EXPECT_STREQ(setup.launchVideoName, "RealTimeArtwork\\Animations\\");
    // The limits are tested from both sides: 10 and 14 fall to the Zire video, while 11 and 13
    // take the ZIN one. One setup object serves all the cases, so each call must replace the
    // previous name and not add to it.
    const struct {
        int32_t type;
        const char* video;
    } cases[] = {{0, "Animations\\Anim_USA_OdodLaunch.avi"}, {2, "Animations\\Anim_USA_OdodLaunch.avi"},
                 {11, "Animations\\Anim_ZIN_Launch.avi"},    {13, "Animations\\Anim_ZIN_Launch.avi"},
                 {3, "Animations\\Anim_USA_ZireLaunch.avi"}, {10, "Animations\\Anim_USA_ZireLaunch.avi"},
                 {14, "Animations\\Anim_USA_ZireLaunch.avi"}};
    for (const auto& c : cases) {
        setup.PlayLaunchAnimation(c.type);
        EXPECT_STREQ(setup.launchVideoName, c.video) << c.type;
    }
}

}  // namespace
