// The main menu and the single-play menu on their built records, the multiplayer services
// faked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/handlers/main_menu_services.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_builders.h"
#include "net/chat/radio_chat.h"
#include "tests/frontend/pages/menu_fixture.h"

using namespace menu_fixture;

namespace {

// Answers as the test sets them and records what was asked.
class FakeServices : public MainMenuServices {
public:
    // Each service adds its word and a blank to calls, so comparing the whole string checks both
    // which services ran and in what order.
    void ReleaseLeftoverSession(CGameWorld*) override { calls += "release "; }
    bool ModemChoiceDialog(CGameWorld*) override {
        calls += "choice ";
        // True means this player calls and leads to the join step; false means the player answers
        // and leads to the host step.
        return call;
    }
    // Zero is success. Any other value ends the attempt before a session is asked for.
    int32_t StartConnection(CGameWorld*) override {
        calls += "connect ";
        return connect;
    }
    int32_t ModemSessionDialog(CGameWorld*) override {
        calls += "join ";
        // Joining, hosting and the LAN dialog share this result, which is enough because one menu
        // choice reaches just one of them.
        return session;
    }
    int32_t HostModemSession(CGameWorld*) override {
        calls += "host ";
        return session;
    }
    int32_t LanSessionDialog(CGameWorld*) override {
        calls += "lan ";
        return session;
    }
    void Shutdown(CGameWorld*) override { calls += "shutdown "; }
    // The number goes into the record too, so a test can tell a failed connection (5) from a
    // failed session (7).
    void ReportError(int32_t result) override { calls += "error " + std::to_string(result) + " "; }
    CRadioChat* CreateRadioChat(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) override {
        calls += "chat ";
        // A real chat rather than a stub, since the menu stores the pointer in the world and the
        // tests look for it there.
        return new CRadioChat(world, executeList, postOffice);
    }
    void SetChatDisabled(CRadioChat*, bool disabled) override { calls += disabled ? "disabled " : "enabled "; }
    // The menu learns from onlineActive whether the login worked, as nothing is returned. The
    // field starts at 0, so an untouched fake stands for a failed login, while the zeros of
    // connect and session stand for success.
    void StartArenaSession(CGameWorld* world) override {
        calls += "arena ";
        world->onlineActive = online;
    }

    bool call = false;
    int32_t connect = 0, session = 0;
    uint32_t online = 0;
    std::string calls;
};

// Both menus are built on one world, and messages go straight to their handlers. Tests read the
// result from the page's fields, the world's mode and the messages the listener caught.
class Menus : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        InitMainMenuPage(&mainMenu, &k.world);
        InitSinglePlayerPage(&singlePlay, &k.world);
    }
    void TearDown() override {
        // The pointer is global and the fake is a member of the fixture, so it has to be cleared
        // before the fixture goes or the next test would call a dead object.
        mainMenuServices = nullptr;
        mainMenu.Destroy();
        singlePlay.Destroy();
        MenuTest::TearDown();
    }
    // The hit lives in the fixture and the next call overwrites it. The spot must exist on the
    // page, because its index goes straight into the targets.
    HotSpotHit* Hit(CMenuPage& page, const char* spot) {
        const int32_t i = FindHotSpot(&page, spot);
        hit = HotSpotHit{};
        std::strcpy(hit.name, spot);
        hit.index = i;
        hit.target = page.hotSpots.targets[i];
        return &hit;
    }
    // The handler is expected to return 1 for whatever it is sent, also for a refused click or a
    // failed connection, so failures have to be read from the outcome and the reports.
    void Main(int32_t message, const char* spot = nullptr) {
        EXPECT_EQ(sel_MainMenu(message, spot ? Hit(mainMenu, spot) : nullptr, &mainMenu, &k.world), 1);
    }
    void Single(int32_t message, const char* spot = nullptr) {
        EXPECT_EQ(sel_SinglePlayer(message, spot ? Hit(singlePlay, spot) : nullptr, &singlePlay, &k.world), 1);
    }
    static int32_t Element(CMenuPage& page, const char* name) { return FindPageElement(&page, name); }
    static int32_t Frame(CMenuPage& page, const char* name) { return page.currentFrame[Element(page, name)]; }
    // Empties the listener; a bare call drops what came before, so that the next count starts at
    // zero.
    std::vector<PostedMessage> Posted() { return listener->Drain(); }
    int Sounds() {
        int n = 0;
        for (const PostedMessage& m : Posted()) n += m.group == kGroupSound && m.id == kSoundMenuChoice;
        return n;
    }
    // The mode, next page, pending switch, delay and lock, as one line.
    std::string Outcome() {
        // A flag at zero leaves no word: an idle main menu reads "mode 0 next 4 delay 0", and a
        // started single-player choice "mode 0 next 7 pending delay 1750 locked".
        return "mode " + std::to_string(k.world.gameMode) + " next " + std::to_string(mainMenu.nextPageId) +
               (mainMenu.switchPending ? " pending" : "") + " delay " + std::to_string(mainMenu.switchDelay) +
               (mainMenu.transitionLock ? " locked" : "");
    }

    CMenuPage mainMenu, singlePlay;
    HotSpotHit hit;
    FakeServices fake;
    // Hears sounds, launcher requests and blit messages. Nothing here deletes it, as the world
    // owns its processes.
    RecordingProcess* listener =
        new RecordingProcess(k, kTypeEmptySlot, "listener", nullptr, kGroupSound | kGroupLauncher | kGroupBlit);
};

// The strip's two buttons that lead back have nowhere to go from here: no sound, no other message
// and no change of page.
TEST_F(Menus, PrevAndMainOfTheMainMenuDoNothing) {
    Main(kMenuDraw);
    Posted();
    for (const char* spot : {"prev", "main"}) {
        Main(kMenuClick, spot);
        EXPECT_TRUE(Posted().empty()) << spot;
        EXPECT_EQ(Outcome(), "mode 0 next 4 delay 0") << spot;
    }
}

// Two separate things hold a hover: the page lock, and the fact that a mode has been started. The
// test lifts the lock by hand to see the second alone. It holds the mode buttons but not the
// strip, and a new kMenuDraw ends it.
TEST_F(Menus, AStartedModeHoldsTheOtherModesHoversUntilThePageIsEntered) {
    Main(kMenuDraw);
    Main(kMenuHover, "network lite");
    EXPECT_EQ(Frame(mainMenu, "anim pic"), 3);
    EXPECT_EQ(Frame(mainMenu, "msg win"), 3);
    Main(kMenuClick, "1 player lite");
    EXPECT_EQ(Outcome(), "mode 0 next 7 pending delay 1750 locked");
    EXPECT_EQ(mainMenu.animating[Element(mainMenu, "single play anim")], 1);
    // The mode's own animation takes the place of the hover picture, which is therefore hidden.
    EXPECT_EQ(mainMenu.visible[Element(mainMenu, "anim pic")], 0);

    mainMenu.transitionLock = 0;  // the lock alone would hold every hover
    Main(kMenuHover, "online lite");
    EXPECT_EQ(Frame(mainMenu, "online lite"), 0);
    EXPECT_EQ(Frame(mainMenu, "msg win"), 3);
    Main(kMenuHover, "config");
    EXPECT_EQ(Frame(mainMenu, "config"), 1) << "the strip still lights";

    Main(kMenuDraw);
    Main(kMenuHover, "online lite");
    EXPECT_EQ(Frame(mainMenu, "online lite"), 1);
    EXPECT_EQ(Frame(mainMenu, "anim pic"), 4);
}

// The lock is set after the draw because kMenuDraw clears it. Even "exit" then does nothing and
// makes no sound.
TEST_F(Menus, ALockedMainMenuIgnoresClicks) {
    Main(kMenuDraw);
    mainMenu.transitionLock = 1;
    Posted();
    Main(kMenuClick, "exit");
    Main(kMenuHover, "exit");
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(mainMenu.switchPending, 0);
    EXPECT_EQ(Frame(mainMenu, "exit"), 0);
}

// The page does not delete the chat itself. It posts a delete request to the launcher with the
// process in p3 and sets the world's pointer to null, which is why a second entry finds nothing to
// request.
TEST_F(Menus, EnteringTheMainMenuRemovesTheRadioChatOnce) {
    auto* chat = new CRadioChat(&k.world, &k.executeList, &k.postOffice);
    k.world.radioChat = chat;
    // A leftover event, to show that entering the main menu clears it.
    AddMenuEvent(1, "one", 0, 0);
    Main(kMenuDraw);
    int deletes = 0, cursors = 0;
    for (const PostedMessage& m : Posted()) {
        if (m.group == kGroupLauncher && m.id == kLauncherDelete) {
            ++deletes;
            // p3 carries a CProcess pointer, so the chat is converted to that base before
            // comparing; the two addresses need not be equal otherwise.
            EXPECT_EQ(WordPtr<CProcess>(m.p3), static_cast<CProcess*>(chat));
        }
        cursors += m.group == kGroupBlit && m.id == kBlitCursorOn;
    }
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(cursors, 1);
    EXPECT_EQ(k.world.radioChat, nullptr);
    EXPECT_EQ(FindMenuEvent(1), -1);
    Main(kMenuDraw);
    for (const PostedMessage& m : Posted()) EXPECT_FALSE(m.group == kGroupLauncher) << "no second request";
}

// The flag is looked at on an ordinary hover and cleared with the report, so the second hover adds
// no second box.
TEST_F(Menus, ALostConnectionIsReportedOnce) {
    k.world.netSessionEnded = 1;
    Main(kMenuHover, "exit");
    Main(kMenuHover, "exit");
    EXPECT_EQ(Reports(), std::vector<std::string>{Line("Interactivity connection lost")});
    EXPECT_EQ(k.world.netSessionEnded, 0u);
}

// The table shows how far each attempt gets. A failed connection (5) skips the session and keeps
// page 4; a failed session (7) has already set page 30 or 43 but leaves no switch pending. The
// chat is made and the mode stays 3 in every case.
TEST_F(Menus, TwoPlayersAnswerOrCallOverTheModem) {
    struct Case {
        bool call;
        int32_t connect, session;
        const char* calls;
        const char* outcome;
    } cases[] = {
        {false, 0, 0, "choice connect host chat disabled ", "mode 3 next 30 pending delay 1750 locked"},
        {true, 0, 0, "choice connect join chat disabled ", "mode 3 next 43 pending delay 1750 locked"},
        {false, 0, 7, "choice connect host chat disabled error 7 ", "mode 3 next 30 delay 0"},
        {true, 0, 7, "choice connect join chat disabled error 7 ", "mode 3 next 43 delay 0"},
        {true, 5, 0, "choice connect chat disabled error 5 ", "mode 3 next 4 delay 0"},
    };
    mainMenuServices = &fake;
    for (const Case& c : cases) {
        // The cases share one page and one world, so these are put back by hand. The lock needs no
        // reset, as the kMenuDraw below clears it; without that, the second case's click would be
        // ignored.
        mainMenu.nextPageId = 4;
        mainMenu.switchPending = mainMenu.switchDelay = 0;
        k.world.gameMode = 0;
        // Dropped, not deleted: the chat is a process and belongs to the world.
        k.world.radioChat = nullptr;
        fake.call = c.call, fake.connect = c.connect, fake.session = c.session, fake.calls.clear();
        Main(kMenuDraw);
        Posted();
        Main(kMenuClick, "2 players lite");
        EXPECT_EQ(fake.calls, c.calls);
        EXPECT_EQ(Outcome(), c.outcome) << c.calls;
        EXPECT_NE(k.world.radioChat, nullptr);
        EXPECT_EQ(Sounds(), 1);
        EXPECT_EQ(mainMenu.animating[Element(mainMenu, "serial modem anim")], 1);
    }
}

TEST_F(Menus, TheNetworkGameAsksTheSessionThenTheName) {
    mainMenuServices = &fake;
    // A session result other than 0 means that no LAN game was entered. The connection is then
    // shut down, the mode stays 0 and the button goes dark again.
    fake.session = 3;
    Main(kMenuDraw);
    Main(kMenuClick, "network lite");
    EXPECT_EQ(fake.calls, "connect lan shutdown ");
    EXPECT_EQ(Outcome(), "mode 0 next 4 delay 0");
    EXPECT_EQ(Frame(mainMenu, "network lite"), 0);

    // Now the connection itself fails: the LAN dialog is skipped, but the shutdown still runs.
    fake.connect = 2, fake.calls.clear();
    Main(kMenuClick, "network lite");
    EXPECT_EQ(fake.calls, "connect shutdown ");
}

// The chat follows the arena login and is made just when that has set onlineActive. This way in
// waits 1500, not the 1750 of the other modes.
TEST_F(Menus, TheOnlineServiceLeadsToTheArenaWithItsChat) {
    mainMenuServices = &fake;
    fake.online = 1;
    Main(kMenuDraw);
    // Cleared first, so the 1 expected below must come from the click.
    SetPilotSaveFlag(0);
    Main(kMenuClick, "online lite");
    EXPECT_EQ(fake.calls, "arena chat ");
    EXPECT_EQ(Outcome(), "mode 9 next 39 pending delay 1500 locked");
    EXPECT_EQ(k.world.keysToPage, 1u);
    EXPECT_EQ(GetPilotSaveFlag(), 1);
    EXPECT_NE(k.world.radioChat, nullptr);
    EXPECT_EQ(mainMenu.animating[Element(mainMenu, "online anim")], 1);
}

// With onlineActive still 0 the menu reports, makes no chat and stays. keysToPage is set all the
// same, so it does not tell a good login from a failed one.
TEST_F(Menus, AFailedLoginKeepsTheMainMenu) {
    mainMenuServices = &fake;
    Main(kMenuDraw);
    Main(kMenuClick, "online lite");
    EXPECT_EQ(fake.calls, "arena ");
    EXPECT_EQ(Reports(), std::vector<std::string>{Line("failed to create the Online Interface")});
    EXPECT_EQ(Outcome(), "mode 0 next 4 delay 0");
    EXPECT_EQ(k.world.keysToPage, 1u);
}

// No test service is installed here, so the global pointer is null and the handler has to manage
// without it.
TEST_F(Menus, WithoutServicesEveryMultiplayerChoiceFailsAtItsFirstStep) {
    Main(kMenuDraw);
    Main(kMenuClick, "2 players lite");
    EXPECT_EQ(Reports(), std::vector<std::string>{Line("Two-player play is not available")});
    EXPECT_EQ(Outcome(), "mode 3 next 4 delay 0");
    EXPECT_EQ(k.world.radioChat, nullptr);

    // The two-player attempt sets mode 3 before it fails and leaves it there, so it is reset by
    // hand before the next choice.
    k.world.gameMode = 0;
    Main(kMenuClick, "network lite");
    EXPECT_EQ(Outcome(), "mode 0 next 4 delay 0");

    // Removes the earlier reports, so the list compared below holds the online choice's message
    // alone.
    capture.Clear();
    Main(kMenuClick, "online lite");
    EXPECT_EQ(Reports(), std::vector<std::string>{Line("failed to create the Online Interface")});
    EXPECT_EQ(Outcome(), "mode 0 next 4 delay 0");
    EXPECT_EQ(k.world.keysToPage, 1u);
}

// A strip button lights just itself; a play mode also changes the message window and its own
// picture. The first pair in each row is the spot itself.
TEST_F(Menus, TheSinglePlayMenuHoversLightTheirElements) {
    struct Case {
        const char* spot;
        std::vector<std::pair<const char*, int32_t>> frames;
    } cases[] = {
        {"config", {{"config", 1}}},
        {"prev", {{"prev", 1}}},
        {"main", {{"main", 1}}},
        {"exit", {{"exit", 1}}},
        {"learn lite", {{"learn lite", 1}, {"msg win", 1}, {"learn pic", 1}}},
        {"freefly lite", {{"freefly lite", 1}, {"msg win", 2}, {"freefly pic", 1}}},
        {"history lite", {{"history lite", 1}, {"msg win", 3}, {"archive pic", 1}}},
        {"campaign lite", {{"campaign lite", 1}, {"msg win", 4}, {"campaign pic", 1}}},
    };
    for (const Case& c : cases) {
        // Hovers leave frames and dirty marks behind, so both are cleared or an earlier case could
        // satisfy a later one.
        for (int32_t e = 0; e < singlePlay.elementCount; ++e) singlePlay.currentFrame[e] = singlePlay.dirty[e] = 0;
        Single(kMenuDraw);
        Single(kMenuHover, c.spot);
        for (const auto& [name, frame] : c.frames) {
            EXPECT_EQ(Frame(singlePlay, name), frame) << c.spot << ": " << name;
            EXPECT_EQ(singlePlay.dirty[Element(singlePlay, name)], 1) << c.spot << ": " << name;
        }
        // The spot is darkened by hand first, so a frame of 0 after the second hover shows that
        // the lock held it.
        singlePlay.transitionLock = 1;
        singlePlay.currentFrame[Element(singlePlay, c.spot)] = 0;
        Single(kMenuHover, c.spot);
        EXPECT_EQ(Frame(singlePlay, c.spot), 0) << c.spot << " while locked";
    }
}

// Each click is judged by its page, delay, lock, resting message and sound. "exit" is the odd one:
// it switches with no delay and does not lock the page.
TEST_F(Menus, TheSinglePlayMenuClicksLeadOn) {
    struct Case {
        const char* spot;
        const char* outcome;
        int32_t restFrame;  // of "msg win"
    } cases[] = {
        {"config", "next 70 pending delay 1500 locked", 0},
        {"main", "next 4 pending delay 1500 locked", 0},
        {"prev", "next 7 pending delay 1500 locked", 0},
        {"exit", "next 46 pending delay 0", 0},
        {"learn lite", "next 6 pending delay 1500 locked", 1},
        {"history lite", "next 21 pending delay 1500 locked", 3},
        {"campaign lite", "next 10 pending delay 1500 locked", 4},
    };
    for (const Case& c : cases) {
        singlePlay.nextPageId = 4;
        singlePlay.switchPending = singlePlay.switchDelay = 0;
        Single(kMenuDraw);
        Posted();
        Single(kMenuClick, c.spot);
        const std::string outcome =
            "next " + std::to_string(singlePlay.nextPageId) + (singlePlay.switchPending ? " pending" : "") + " delay " +
            std::to_string(singlePlay.switchDelay) + (singlePlay.transitionLock ? " locked" : "");
        EXPECT_EQ(outcome, c.outcome) << c.spot;
        // The three play modes here keep the message frame of their hover (1, 3 and 4) as the
        // resting frame; the strip buttons leave 0.
        EXPECT_EQ(singlePlay.restFrame[Element(singlePlay, "msg win")], c.restFrame) << c.spot;
        EXPECT_EQ(Sounds(), 1) << c.spot;
        Single(kMenuClick, "exit");
        // The expected count follows the lock: after "learn lite" the page is locked and the
        // second click is silent, while after "exit" it is not and the sound comes again.
        EXPECT_EQ(Sounds(), singlePlay.transitionLock ? 0 : 1) << c.spot << ": a click while locked";
    }
}

// Free flight does not switch pages: it ends the menus with kMenuFly and notes page 5 as the one
// to return to. The page is locked so that further clicks do nothing.
TEST_F(Menus, FreeFlightLeavesTheMenusInModeTwo) {
    Single(kMenuDraw);
    Single(kMenuClick, "freefly lite");
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeFreeFlight));
    EXPECT_EQ(k.world.returnPage, 5u);
    EXPECT_EQ(singlePlay.switchPending, 0);
    EXPECT_EQ(singlePlay.transitionLock, 1);
    EXPECT_EQ(Frame(singlePlay, "freefly lite"), 2);
    EXPECT_EQ(singlePlay.restFrame[Element(singlePlay, "msg win")], 2);
}

}  // namespace
