/*
 * Checks how a modal run ends and what it leaves in the window's queue. A run returns the dialog's
 * end code, or -1 if it could not open. With no answer, after a stop request or on a close, the
 * procedure gets the Cancel command and the run returns kIdCancel. Messages meant for the game
 * stay in the queue for it, but the dialog's keys do not.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "platform/base/stop_signal.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/video/window.h"
#include "tests/platform/dialog/demo_dialog.h"

using namespace platform;
using namespace dialog_test;

namespace {

struct ModalRun : ::testing::Test {
    void SetUp() override {
        // Without the handlers the SIGTERM raised below would kill the test program instead of
        // becoming a stop request.
        InstallStopSignals();
        RegisterDialogTemplate(DemoTemplate());
    }
    void TearDown() override {
        // The responder and the stop request both outlast a run, so either would decide the next
        // test's dialog.
        SetDialogResponder(nullptr);
        ClearStopRequest();
    }
    DemoRecord record;
};

}  // namespace

TEST_F(ModalRun, WithoutAResponderOrADisplayItEndsAsCancelWould) {
    EXPECT_EQ(RunModalDialog(nullptr, kDemoId, DemoProcedure(record), 3), kIdCancel);
    EXPECT_EQ(record.trace, (std::vector<std::string>{"init 3", "command 2 0"}));
    // A procedure that ignores Cancel is ended all the same.
    EXPECT_EQ(RunModalDialog(
                  nullptr, kDemoId, [](Dialog&, uint32_t, uint64_t, int64_t) -> int64_t { return 0; }, 0),
              kIdCancel);
    // A window with nothing queued answers nothing either.
    Window window;
    record.trace.clear();
    EXPECT_EQ(RunModalDialog(&window, kDemoId, DemoProcedure(record), 3), kIdCancel);
    EXPECT_EQ(record.trace, (std::vector<std::string>{"init 3", "command 2 0"}));
}

TEST_F(ModalRun, AStopRequestEndsItAsCancelAndLeavesTheQuitToTheGame) {
    Window window;
    window.FeedKey(true, kVkReturn, false);  // would have pressed OK
    // Raised while the run is under way, before the queued Enter has been acted on; the trace
    // shows Cancel and no OK.
    SetDialogResponder([](Dialog&) { std::raise(SIGTERM); });
    EXPECT_EQ(RunModalDialog(&window, kDemoId, DemoProcedure(record), 0), kIdCancel);
    EXPECT_EQ(record.trace, (std::vector<std::string>{"init 0", "command 2 0"}));
    Message m;
    bool quit = false;
    while (window.PeekMessage(&m)) quit = quit || m.message == kMsgQuit;
    EXPECT_TRUE(quit);
}

TEST_F(ModalRun, ClosingTheWindowEndsItAsCancelAndTheCloseReachesTheGameButNotTheDialogsKeys) {
    Window window;
    window.PostMessage(kMsgActivate, kActivateInactive, 0);
    window.PostMessage(kMsgCommand, 40001, 0);  // an accelerator's command is the game's too
    window.PostMessage(kMsgClose, 0, 0);
    window.FeedKey(true, kVkReturn, false);
    EXPECT_EQ(RunModalDialog(&window, kDemoId, DemoProcedure(record), 0), kIdCancel);
    // What the game finds afterwards, in the order it was posted; the Enter queued behind the
    // close is gone.
    std::vector<uint32_t> left;
    for (Message m; window.PeekMessage(&m);) left.push_back(m.message);
    EXPECT_EQ(left, (std::vector<uint32_t>{kMsgActivate, kMsgCommand, kMsgClose}));
}

TEST_F(ModalRun, OneDialogAtATimeAndOnlyRegisteredOnes) {
    int64_t inner = 0;
    SetDialogResponder([&](Dialog& d) {
        // Called while the outer dialog is still open, so it is refused with -1, and the outer one
        // goes on to take its OK.
        inner = RunModalDialog(nullptr, kDemoId, {}, 0);
        d.Click(kIdOk);
    });
    EXPECT_EQ(RunModalDialog(nullptr, kDemoId, DemoProcedure(record), 0), kIdOk);
    EXPECT_EQ(inner, -1);
    SetDialogResponder(nullptr);
    // An unknown id fails before the procedure hears anything, and does not block the run after
    // it.
    EXPECT_EQ(RunModalDialog(nullptr, 4242, DemoProcedure(record), 0), -1);
    // Once the first has ended the next one opens.
    EXPECT_EQ(RunModalDialog(nullptr, kDemoId, DemoProcedure(record), 0), kIdCancel);
}
