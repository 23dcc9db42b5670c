/*
 * Runs a modal frame dialog under a scripted responder to check that changing tabs drops the child
 * page and builds the other one inside the tab control's display area. The responder drives
 * clicks, keys and the trackbar while RunModalDialog is still running, and its last click supplies
 * the value that call returns. TabState collects the display rectangle and a log of page events.
 */
#include <gtest/gtest.h>

#include "platform/dialog/modal_dialog.h"
#include "tests/platform/dialog/tab_dialog.h"

using namespace platform;
using namespace dialog_test;

TEST(TabDialog, TabsRecreateTheirPageInsideTheDisplayAreaOfAFullFrameDialog) {
    RegisterTabTemplates();
    TabState state;
    SetDialogResponder([&](Dialog& d) {
        EXPECT_EQ(d.Bounds(), (Rect{0, 0, 640, 480}));
        EXPECT_EQ(state.display.Width(), 600);
        EXPECT_EQ(state.display.Height(), 340);
        ASSERT_NE(d.Child(), nullptr);
        EXPECT_EQ(d.Child()->TemplateId(), kFirstPage);
        const Rect page = d.Child()->Bounds();
        const Rect client = d.ClientBounds();
        EXPECT_EQ(page.left, client.left + state.display.left);
        EXPECT_EQ(page.top, client.top + state.display.top);
        EXPECT_TRUE(d.Click(kSky));
        EXPECT_TRUE(d.Child()->IsChecked(kSky));
        // Tab reaches the page's controls after the frame's own.
        d.SetFocus(kTabs);
        d.KeyDown(kVkTab, false);
        EXPECT_EQ(d.FocusId(), kSky);
        // An arrow on the focused tab control turns the page; the old page and its focus go.
        d.SetFocus(kTabs);
        d.KeyDown(kVkRight, false);
        ASSERT_NE(d.Child(), nullptr);
        EXPECT_EQ(d.Child()->TemplateId(), kSecondPage);
        EXPECT_FALSE(d.Click(kSky));
        EXPECT_TRUE(d.MoveTrackbar(kVolume, -2500));
        EXPECT_EQ(d.Child()->TrackbarPosition(kVolume), -2500);
        EXPECT_TRUE(d.SelectTab(kTabs, 0));
        EXPECT_EQ(d.Child()->TemplateId(), kFirstPage);
        EXPECT_FALSE(d.Child()->IsChecked(kSky)) << "a recreated page starts afresh";
        d.Click(kJoystick);
    });
    EXPECT_EQ(RunModalDialog(nullptr, kFrameId, FrameProcedure(state), 0), kJoystick);
    SetDialogResponder(nullptr);
    // The click on kSky logs 1011 between the first two inits. The right arrow builds 940 and
    // SelectTab builds 939 again, while the refused click on the second page logs nothing.
    EXPECT_EQ(state.pages, (std::vector<std::string>{"init 939", "command 1011", "init 940", "init 939"}));
}
