// The settings page (70) on its built record: the dialog on entry, and where its answer leads.
#include <gtest/gtest.h>

#include "app/frame/d3d_app.h"
#include "frontend/files/option_files.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/screen_dispatch.h"
#include "frontend/setup/settings_dialog.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/modal_dialog.h"
#include "tests/app/kernel/kernel_services.h"
#include "tests/fixtures/disk_audio.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Each test sends the page's handler a message while a dialog responder stands ready to click one
// button, then reads off the page record where that answer leads. SetUp puts the services, the
// application state and the dialog's registration in place before it builds the page, and TearDown
// takes the global ones away again. The back page is set to 4, so a next page of 4 means the
// answer went back, while 3 is the joystick page.
class SettingsPage : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        D3DAppUseAppState(&k.appState);
        RegisterSettingsDialog();
        LoadOptionFiles(k.world, k.appState, k.postOffice);
        InitSetupPage(&page, &k.world);
        page.backPageId = 4;
    }
    void TearDown() override {
        // The responder from the last Enter refers to that call's locals, which are gone by now,
        // so it is taken out first.
        platform::SetDialogResponder(nullptr);
        D3DAppUseAppState(nullptr);
        SetAppServices(nullptr);
        page.Destroy();
    }
    // Enters the page with the dialog answered by clicking `button`; the dialogs shown.
    int Enter(int32_t button, int32_t message = kMenuDraw) {
        int shown = 0;
        platform::SetDialogResponder([&](platform::Dialog& d) {
            ++shown;
            d.Click(button);
        });
        // The handler answers 1 whether or not it showed a dialog, so only the count tells the two
        // apart.
        EXPECT_EQ(sel_Setup(message, nullptr, &page, &k.world), 1);
        return shown;
    }

    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
    ScopedEnv config{"XDG_CONFIG_HOME", (dir.Path() + "/config").c_str()};
    Kernel k;
    KernelServices services{k};
    CMenuPage page;
};

TEST_F(SettingsPage, TheJoystickButtonLeadsToTheJoystickPageAndTheRequestIsCleared) {
    EXPECT_EQ(page.elementCount, 19);
    EXPECT_EQ(Enter(kSetupJoystick), 1);
    EXPECT_EQ(page.nextPageId, 3);
    EXPECT_EQ(page.switchPending, 1);
    EXPECT_EQ(page.backSkipOnce, 1);
    EXPECT_EQ(page.elementCount, 0);
    EXPECT_EQ(k.world.joystickRequest, 0u);
}

TEST_F(SettingsPage, OkAndCancelGoBackToThePageTheSettingsCameFrom) {
    for (int32_t button : {platform::kIdOk, platform::kIdCancel}) {
        // The OK pass leaves a switch pending; clearing it makes the Cancel pass prove its own.
        page.switchPending = 0;
        EXPECT_EQ(Enter(button), 1);
        EXPECT_EQ(page.nextPageId, 4) << button;
        EXPECT_EQ(page.switchPending, 1);
    }
}

TEST_F(SettingsPage, AClickOnThePageThatIsLeavingOpensNoSecondDialog) {
    EXPECT_EQ(Enter(kSetupJoystick), 1);
    // OK alone would lead back to 4, so a next page still at 3 shows that the first answer stands.
    EXPECT_EQ(Enter(platform::kIdOk, kMenuClick), 0);
    EXPECT_EQ(page.nextPageId, 3);
}

TEST_F(SettingsPage, WithoutTheApplicationStateThePageGoesBackWithoutADialog) {
    D3DAppUseAppState(nullptr);
    EXPECT_EQ(Enter(platform::kIdOk), 0);
    EXPECT_EQ(page.nextPageId, 4);
    EXPECT_EQ(page.switchPending, 1);
}

}  // namespace
