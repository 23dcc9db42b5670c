/*
 * Runs the setup process against a kernel fixture by delivering messages to kGroupSetup and then
 * calling Run. The first two tests send kSetupInitDisplay and read the outcome from the world's
 * object list, from its fields and from the launcher's recorded messages. The last one sends
 * kSetupLoadMission, which fails here, and shows that Run then returns 0 instead of 1. A message
 * has to be delivered before Run is called, because Run is what acts on it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/kernel/mission_launcher.h"
#include "app/report/message_report.h"
#include "sim/setup/setup_object.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

struct Setup : ::testing::Test {
    Kernel k;
    std::vector<std::string> journal;
    // Declared after k, since it is built from k. It is also the first process made, which is why
    // kTypeWorldObject heads the list expected below.
    RecordingProcess* launcher = new RecordingProcess(k, kTypeWorldObject, "launcher", &journal, kGroupLauncher);
};

TEST_F(Setup, StartUpMakesTheLastingProcessesAndAsksForItsOwnDeletion) {
    CProcess* setup = CreateSetupProcess(&k.world, &k.executeList, &k.postOffice);
    ASSERT_NE(setup, nullptr);
    // Both fields start at 1 so that the zeros checked after Run show that the start-up cleared
    // them.
    k.world.missionMode = 1;
    k.world.view3DOn = 1;
    k.postOffice.Deliver(kGroupSetup, kSetupInitDisplay, 0, 0, 0);
    ASSERT_EQ(setup->Run(), 1);
    EXPECT_EQ(k.world.missionMode, 0u);

    std::vector<int32_t> types;
    for (CProcess* p : k.world.objectList) types.push_back(p->Type());
    EXPECT_EQ(types,
              (std::vector<int32_t>{kTypeWorldObject, kTypeSetup, kTypeBltManager, kTypeJoystick, kTypeSoundManager}));
    // Without a force-feedback stick the program goes on without stick effects.
    EXPECT_EQ(k.world.forceFeedback, nullptr);
    EXPECT_EQ(k.world.view3DOn, 0u);
    EXPECT_EQ(k.world.postOffice, &k.postOffice);
    // Setup does not delete itself: it asks the launcher to, and p3 carries its own pointer as the
    // process to delete.
    auto requests = launcher->Drain();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, kLauncherDelete);
    EXPECT_EQ(WordPtr<CProcess>(requests[0].p3), setup);
}

TEST_F(Setup, StartUpMakesTheMultiplayerProcessOnceAfterTheMenus) {
    static auto makeMenus = [](CGameWorld* world, CExecuteList* list, CPostOffice* office, CProcess*) -> CProcess* {
        return new CProcess(world, list, office, kTypeMenu, 0, 0);
    };
    static auto makeMultiplayer = [](CGameWorld* world, CExecuteList* list, CPostOffice* office) -> CProcess* {
        return new CProcess(world, list, office, kTypeMultiplayer, 0, 0);
    };
    SetMenuProcessFactory(makeMenus);
    SetMultiplayerProcessFactory(makeMultiplayer);
    CProcess* setup = CreateSetupProcess(&k.world, &k.executeList, &k.postOffice);
    k.postOffice.Deliver(kGroupSetup, kSetupInitDisplay, 0, 0, 0);
    ASSERT_EQ(setup->Run(), 1);
    // Cleared again so that the factories don't reach other tests: the start-up test above expects
    // a list with neither process in it.
    SetMenuProcessFactory(nullptr);
    SetMultiplayerProcessFactory(nullptr);
    std::vector<int32_t> types;
    // The filter keeps the list's order, so the one comparison covers both the count and the menus
    // coming first.
    for (CProcess* p : k.world.objectList)
        if (p->Type() == kTypeMenu || p->Type() == kTypeMultiplayer) types.push_back(p->Type());
    EXPECT_EQ(types, (std::vector<int32_t>{kTypeMenu, kTypeMultiplayer}));
}

// A loading that fails stops the simulation after its report, and no flight is running.
TEST_F(Setup, AFailedMissionLoadStopsTheRunAndStartsNoFlight) {
    {
        // The inner block ends this process before the idle one is made.
        CSetupObject setup(&k.world, &k.executeList, &k.postOffice);
        MessageReportCapture capture;
        k.postOffice.Deliver(kGroupSetup, kSetupLoadMission, 0, 0, 0);
        EXPECT_EQ(setup.Run(), 0);
        ASSERT_EQ(capture.Texts().size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // report may go on after it.
        EXPECT_EQ(capture.Texts()[0].rfind("Could not create temp surface to see where to put overlays!", 0), 0u);
        EXPECT_EQ(k.world.flightRunning, 0u);
        EXPECT_EQ(k.world.missionMode, 0u);
    }
    CSetupObject idle(&k.world, &k.executeList, &k.postOffice);
    // A different message leaves Run at 1, so the 0 above comes from the failed load and not from
    // handling a message.
    k.postOffice.Deliver(kGroupSetup, 9, 0, 0, 0);
    EXPECT_EQ(idle.Run(), 1);
}

}  // namespace
