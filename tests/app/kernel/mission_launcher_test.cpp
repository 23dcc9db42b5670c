/*
 * Drives the mission launcher through its message group and watches which setup processes and
 * commands come out. On a run the launcher asks the registered factory for a setup process and
 * sends a numbered command: 1 on the first run, 2 to load a mission, 3 to return to the menus. The
 * fake setup stores a command when its own Run is called, so tests that check commands run it by
 * hand. The factory is global state, set and cleared by the fixture around each test.
 */
#include "app/kernel/mission_launcher.h"

#include <gtest/gtest.h>

#include "app/report/message_report.h"
#include "kernel_fixture.h"

namespace {

// Stands in for the setup process: records the commands it receives.
class FakeSetup : public CProcess {
public:
    FakeSetup(CGameWorld* w, CExecuteList* e, CPostOffice* p) : CProcess(w, e, p, kTypeSetup, 0, kGroupSetup) {
        ++made;
    }
    int Run() override {
        for (PostedMessage m; GetMessage(m), m.group != 0;) commands.push_back(m.id);
        return 1;
    }
    // Static, so the count and the commands outlast the setup processes, which tests delete
    // midway. The fixture resets both before each test.
    static inline int made = 0;
    static inline std::vector<uint32_t> commands;
};

CProcess* MakeFakeSetup(CGameWorld* w, CExecuteList* e, CPostOffice* p) { return new FakeSetup(w, e, p); }
// Plays a factory that is present but yields no process, unlike a null factory, which makes the
// launcher report.
CProcess* MakeNothing(CGameWorld*, CExecuteList*, CPostOffice*) { return nullptr; }

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        FakeSetup::made = 0;
        FakeSetup::commands.clear();
        SetSetupProcessFactory(MakeFakeSetup);
    }
    ~LauncherTest() override { SetSetupProcessFactory(nullptr); }

    void Post(uint32_t id, CProcess* p3 = nullptr) { k.postOffice.Deliver(kGroupLauncher, id, 0, 0, PtrWord(p3)); }
    // Deletes the fake setup processes, as they would ask for themselves.
    void DropSetups() {
        while (CProcess* setup = k.world.FindObjectByType(kTypeSetup)) delete setup;
    }

    Kernel k;
    // Not deleted here: it is registered in the world, and the Kernel destructor deletes it. Being
    // created first, it also runs ahead of the processes a test adds.
    CMissionLauncherObj* launcher = new CMissionLauncherObj(&k.world, &k.executeList, &k.postOffice);
};

TEST_F(LauncherTest, FirstRunStartsTheApplication) {
    EXPECT_EQ(launcher->Run(), 1);
    EXPECT_EQ(FakeSetup::made, 1);
    FakeSetup* setup = static_cast<FakeSetup*>(k.world.FindObjectByType(kTypeSetup));
    ASSERT_NE(setup, nullptr);
    setup->Run();
    EXPECT_EQ(FakeSetup::commands, (std::vector<uint32_t>{1}));
}

TEST_F(LauncherTest, LoadMissionAndReturnToMenus) {
    launcher->Run();
    // The first setup is deleted before it runs, so its command 1 is not recorded and the list
    // below starts with 2.
    DropSetups();
    k.world.view3DOn = 1;
    Post(kLauncherLoadMission);
    launcher->Run();
    auto* setup = static_cast<FakeSetup*>(k.world.FindObjectByType(kTypeSetup));
    ASSERT_NE(setup, nullptr);
    setup->Run();
    EXPECT_EQ(FakeSetup::commands, (std::vector<uint32_t>{2}));
    // The setup made for the mission still exists, so this request is dropped: made stays at 2
    // (first run plus mission) and the 3D view stays on.
    Post(kLauncherReturnToMenus);
    launcher->Run();
    EXPECT_EQ(FakeSetup::made, 2) << "no return while a setup process exists";
    EXPECT_EQ(k.world.view3DOn, 1u);
    DropSetups();
    FakeSetup::commands.clear();
    Post(kLauncherReturnToMenus);
    // An id the launcher does not know; made rises by one to 3 for the return alone.
    Post(99);
    launcher->Run();
    EXPECT_EQ(FakeSetup::made, 3);
    EXPECT_EQ(k.world.view3DOn, 0u);
    static_cast<FakeSetup*>(k.world.FindObjectByType(kTypeSetup))->Run();
    EXPECT_EQ(FakeSetup::commands, (std::vector<uint32_t>{3}));
}

TEST_F(LauncherTest, DeletesEachRequestedProcessOnceAtTheStartOfTheNextFrame) {
    std::vector<std::string> journal;
    auto* victim = new RecordingProcess(k, kTypeWorldObject, "victim", &journal);
    new RecordingProcess(k, kTypeWorldObject, "other", &journal);
    // Asks twice for the same deletion while the victim is running. The launcher has already had
    // its turn in this frame, so it reads both requests in the next one, where the second must not
    // delete the process again.
    victim->onRun = [&] {
        victim->SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(victim));
        victim->SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(victim));
        journal.push_back("victim ends its run");
    };
    ASSERT_EQ(k.executeList.RunFrame(), 1);
    // The setup made in the first frame was created after "other" and would be the tail of the
    // object list, which the last check expects to be "other".
    DropSetups();
    EXPECT_EQ(journal, (std::vector<std::string>{"victim", "victim ends its run", "other"}));
    EXPECT_EQ(k.world.FindObjectByType(kTypeWorldObject), victim) << "still alive until the next frame";
    journal.clear();
    ASSERT_EQ(k.executeList.RunFrame(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"other"}));
    EXPECT_EQ(k.world.FindObjectByType(kTypeWorldObject), k.world.objectList.tail->data);
}

// The launcher's run never stops the frame: without a factory it reports each command and
// goes on, deleting what was asked for.
TEST_F(LauncherTest, WithoutASetupFactoryItReportsAndGoesOn) {
    SetSetupProcessFactory(nullptr);
    MessageReportCapture capture;
    std::vector<std::string> journal;
    auto* doomed = new RecordingProcess(k, kTypeWorldObject, "doomed", &journal, 0);
    k.postOffice.Deliver(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(doomed));
    k.world.view3DOn = 1;
    k.postOffice.Deliver(kGroupLauncher, kLauncherReturnToMenus, 0, 0, 0);
    EXPECT_EQ(launcher->Run(), 1);
    // One report for the start command of the first run and one for the return to the menus. The
    // view is still switched off and the requested process still deleted.
    ASSERT_EQ(capture.Texts().size(), 2u);
    EXPECT_NE(capture.Texts()[0].find("no setup process"), std::string::npos);
    EXPECT_EQ(k.world.view3DOn, 0u);
    EXPECT_EQ(k.world.FindObjectByType(kTypeWorldObject), nullptr);
}

TEST_F(LauncherTest, SetupThatCannotBeMadeStillGetsItsCommandSent) {
    SetSetupProcessFactory(MakeNothing);
    std::vector<std::string> journal;
    // Subscribes to the setup group in place of the missing process, which makes the command sent
    // after the failed creation visible.
    auto* listener = new RecordingProcess(k, kTypeWorldObject, "listener", &journal, kGroupSetup);
    EXPECT_EQ(launcher->Run(), 1);
    std::vector<PostedMessage> got = listener->Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].group, kGroupSetup);
    EXPECT_EQ(got[0].id, 1u);
}

}  // namespace
