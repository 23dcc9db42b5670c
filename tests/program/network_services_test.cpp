// The main menu's peer-session doors as the program installs them: the real dialogs, answered.
#include <gtest/gtest.h>

#include "app/kernel/game_world.h"
#include "frontend/handlers/main_menu_services.h"
#include "platform/dialog/modal_dialog.h"
#include "program/network_services.h"

namespace {

TEST(NetworkServices, TheMainMenuReachesThePeerSessionDialogs) {
    InstallNetworkServices();
    ASSERT_TRUE(mainMenuServices);
    CGameWorld world;
    int32_t button = 1095;
    platform::SetDialogResponder([&](platform::Dialog& d) {
        if (d.TemplateId() == 136) d.Click(button);
        if (d.TemplateId() == 125) d.Click(platform::kIdCancel);
    });
    EXPECT_TRUE(mainMenuServices->ModemChoiceDialog(&world)) << "Звонить";
    button = 1096;
    EXPECT_FALSE(mainMenuServices->ModemChoiceDialog(&world)) << "Принять";
    EXPECT_EQ(mainMenuServices->StartConnection(&world), -1);
    EXPECT_FALSE(world.dplayInfo->directPlay || world.dplayReceiveThread || world.dplayKillEvent);
    mainMenuServices->Shutdown(&world);
    platform::SetDialogResponder(nullptr);
    mainMenuServices = nullptr;
}

}  // namespace
