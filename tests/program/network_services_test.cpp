// The main menu's peer-session doors as the program installs them: the real dialogs, answered;
// and what the online pages and the network screens read.
#include <gtest/gtest.h>

#include "app/kernel/game_world.h"
#include "frontend/handlers/main_menu_services.h"
#include "frontend/handlers/online_page_source.h"
#include "frontend/handlers/network_screen_services.h"
#include "net/chat/radio_chat.h"
#include "platform/dialog/modal_dialog.h"
#include "program/network_services.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

TEST(NetworkServices, TheMainMenuReachesThePeerSessionDialogs) {
    InstallNetworkServices();
    ASSERT_TRUE(mainMenuServices);
    CGameWorld world;
    int32_t button = 1095;
    // The responder holds `button` by reference, so assigning a new value below changes the next
    // answer without installing another responder.
    platform::SetDialogResponder([&](platform::Dialog& d) {
        if (d.TemplateId() == 136) d.Click(button);
        if (d.TemplateId() == 125) d.Click(platform::kIdCancel);
    });
    EXPECT_TRUE(mainMenuServices->ModemChoiceDialog(&world)) << "Звонить";
    // The same dialog is now answered with the other button: 1095 gave true, 1096 gives false.
    button = 1096;
    EXPECT_FALSE(mainMenuServices->ModemChoiceDialog(&world)) << "Принять";
    EXPECT_EQ(mainMenuServices->StartConnection(&world), -1);
    // A connection that was not made must leave no session object, receive thread or kill event
    // behind in the world.
    EXPECT_FALSE(world.dplayInfo->directPlay || world.dplayReceiveThread || world.dplayKillEvent);
    mainMenuServices->Shutdown(&world);
    // The responder refers to a local of this test, so it has to be gone before the test returns.
    platform::SetDialogResponder(nullptr);
    mainMenuServices = nullptr;
}

TEST(NetworkServices, TheOnlinePagesReadTheWorldsSessionAndTheMenusSeeTheChatChange) {
    InstallNetworkServices();
    ASSERT_TRUE(onlinePageSource);
    ASSERT_TRUE(networkScreenServices);
    Kernel k;
    OnlinePlayer player;
    uint32_t percent = 0;
    EXPECT_FALSE(onlinePageSource->PlayerState(&k.world, 1, &player)) << "no session, no players";
    EXPECT_FALSE(onlinePageSource->ObjectDamage(&k.world, 4, &percent));
    onlinePageSource->ReopenChat(&k.world);  // without a chat nothing happens

    CRadioChat* chat = MakeRadioChat(&k.world, &k.executeList, &k.postOffice);
    // ReopenChat is given only the world, so the chat has to hang there for the later call to
    // reach it.
    k.world.radioChat = chat;
    chat->AddLine("Bandits north", 0, 255, 0);
    EXPECT_TRUE(networkScreenServices->ChatChanged(chat));
    chat->Run();
    EXPECT_FALSE(networkScreenServices->ChatChanged(chat)) << "told once";
    chat->OnKey('?');
    chat->OnKey('x');
    EXPECT_TRUE(networkScreenServices->ChatChanged(chat)) << "the typed line changed";
    // Code 13 is the Enter key, which finishes the typed line; ReopenChat and one more Run then
    // bring typing back with no further key pressed.
    chat->OnKey(13);
    chat->Run();
    onlinePageSource->ReopenChat(&k.world);
    chat->Run();
    EXPECT_TRUE(chat->Typing()) << "the line opened again on its channel";
    EXPECT_EQ(chat->Channel(), 100);
    // These pointers are global and would otherwise stay set for the tests that run afterwards in
    // the same process.
    networkScreenServices = nullptr;
    onlinePageSource = nullptr;
    mainMenuServices = nullptr;
}

}  // namespace
