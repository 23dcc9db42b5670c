// The menu process's message drain: the cursor's input, keys with the developer keys and typed
// codes, joystick codes, network records and the end of a video.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/kernel/player_data.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_builder.h"
#include "platform/base/memory_block.h"
#include "tests/frontend/menu/menu_process_fixture.h"

using namespace menu_process;

namespace {

// What the handlers of pages 3 and 7 were sent.
struct Heard {
    int32_t message = 0;
    int32_t value = 0;
    // Counts every call, so that a message which was not passed on can be told from one repeated
    // with the same values.
    int calls = 0;
};
// Page handlers are plain functions with no room for test state, hence a global; SetUp clears it
// for each test.
Heard heard;

int JoystickHandler(int32_t message, HotSpotHit*, CMenuPage* page, CGameWorld*) {
    // The right side is built from the old count before the assignment, so calls goes up by one
    // while message and value are replaced.
    heard = {message, page->joystickCode, heard.calls + 1};
    return 1;
}
int KeyHandler(int32_t message, HotSpotHit*, CMenuPage*, int32_t value, CGameWorld*) {
    heard = {message, value, heard.calls + 1};
    return 1;
}

// Pages the sample builders do not make yet: a bare header.
template <int Id>
void BarePage(CMenuPage* page, CGameWorld*) {
    // A builder is not told which page it makes, so the id comes as a template argument and each
    // id gets a function of its own.
    BuildPageHeader(page, Id);
}

class MenuDrain : public MenuProcessTest {
protected:
    void SetUp() override {
        MenuProcessTest::SetUp();
        // These follow the base SetUp, which empties the builder table and fills it with the real
        // builders, and come before the menus are made.
        RegisterPageBuilder(3, BarePage<3>);
        RegisterPageBuilder(7, BarePage<7>);
        heard = {};
        k.world.gameMode = 1;  // the main menu
        MakeMenus();
        ASSERT_TRUE(Frame());
    }
    void ShowPage(uint32_t id) { k.world.currentPage = id; }
};

}  // namespace

TEST_F(MenuDrain, MovesAndClicksReachThePageAndAClickCountsAsInput) {
    Post(kGroupInput, kInputMouseMove, PackPoint(100, 200));
    menus->ProcessMessages();
    EXPECT_EQ(menus->MousePosition(), PackPoint(100, 200));
    // A move updates the position but does not count as input; only the click below does.
    EXPECT_EQ(menus->LastInputKind(), 0);
    Post(kGroupInput, kInputLeftButton, PackPoint(5, 5));
    menus->ProcessMessages();
    EXPECT_EQ(menus->LastInputKind(), kInputClick);
    EXPECT_TRUE(menus->Redraw());
    // The next drain starts without input.
    menus->ProcessMessages();
    EXPECT_EQ(menus->LastInputKind(), 0);
}

TEST_F(MenuDrain, JoystickCodesGoToTheJoystickPageOnlyAndClearTheCodeElsewhere) {
    RegisterPageHandler(3, JoystickHandler);
    ShowPage(3);
    // The high half FFFF is the centred hat and the low half holds the buttons, so this word gives
    // code 7, buttons 1 to 3.
    Post(kGroupInput, kInputJoyButtons, 0xFFFF0007u);
    menus->ProcessMessages();
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.message, kMenuJoystick);
    EXPECT_EQ(heard.value, 7);
    // A button word with the hat pushed, or code 0, is no joystick code.
    for (uint32_t word : {0x00000007u, 0xFFFF0000u, 0xFFFF0101u}) Post(kGroupInput, kInputJoyButtons, word);
    // The last of the three words is 0x0101, button 9 together with button 1, which is no code
    // either. None of them reaches the handler, and the page's code ends at 0.
    menus->ProcessMessages();
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(Page(3)->joystickCode, 0);

    ShowPage(4);
    // A left-over code is planted to make the clearing visible: on page 4 the drain sets it to 0
    // and calls no handler.
    Page(4)->joystickCode = 9;
    Post(kGroupInput, kInputJoyButtons, 0xFFFF0007u);
    menus->ProcessMessages();
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(Page(4)->joystickCode, 0);
}

TEST_F(MenuDrain, KeysReachThePageUpperCasedByCapsLockUnlessTheOnlineKeysTakeThem) {
    RegisterPageHandler(7, KeyHandler);
    ShowPage(7);
    struct Case {
        bool capsLock, onlineKeys;
        int32_t expected;
    } cases[] = {{false, false, 'a'}, {true, false, 'A'}, {true, true, 'a'}};
    // Each case expects a value other than the one before it, so a key that never arrived would
    // leave the old value in place and fail the check.
    for (const Case& c : cases) {
        window.SetKeyToggled(platform::kVkCapital, c.capsLock);
        k.world.keysToPage = c.onlineKeys;
        Type("a");
        menus->ProcessMessages();
        EXPECT_EQ(heard.message, kMenuKey);
        EXPECT_EQ(heard.value, c.expected) << c.capsLock << c.onlineKeys;
    }
}

TEST_F(MenuDrain, ChatRecordsPushTheOldestLineOutAndAreCutToTheirLine) {
    std::vector<platform::MemoryBlock> records;
    // Nine records meet eight lines. A record is 112 bytes, its text the 80 that start at byte 32.
    for (int i = 0; i < 9; ++i) {
        records.emplace_back(112);
        std::memset(records.back().data() + 32, 'a' + i, i == 8 ? 80 : 10);  // the last fills its whole text
    }
    platform::MemoryBlock cut(100);  // too short to hold a whole text: no line
    std::memset(cut.data() + 32, 'z', 68);
    // Only the address of a record is posted. All records are therefore built before the first
    // post, since a growing vector moves its elements, and they live on until the drain has read
    // them.
    for (const platform::MemoryBlock& r : records) Post(kGroupNetwork, kNetChat, 0, PtrWord(&r));
    Post(kGroupNetwork, kNetChat, 0, PtrWord(&cut));
    menus->ProcessMessages();
    EXPECT_EQ(std::string(k.world.playerTexts[0]), std::string(49, 'i'));
    EXPECT_EQ(std::string(k.world.playerTexts[1]), std::string(10, 'h'));
    EXPECT_EQ(std::string(k.world.playerTexts[7]), std::string(10, 'b'));
    EXPECT_FALSE(menus->NetworkUpdate());
}

TEST_F(MenuDrain, NetworkRecordsAskForANetworkUpdate) {
    Post(kGroupNetwork, kNetPlayerInfo);
    menus->ProcessMessages();
    EXPECT_TRUE(menus->NetworkUpdate());
    // The frame uses the request up, so the next check starts from a cleared flag.
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(menus->NetworkUpdate());
    // The game settings count only on the two-player screens with their data.
    Post(kGroupNetwork, kNetSessionBlob);
    menus->ProcessMessages();
    EXPECT_FALSE(menus->NetworkUpdate());
}

TEST_F(MenuDrain, AVideoEndQuitsOnTheCreditsAndSwitchesOnTheBlankAndRetirementPages) {
    struct Case {
        uint32_t page;
        int quits;
        int32_t switchPending;
    } cases[] = {{46, 1, 0}, {42, 0, 1}, {47, 0, 1}, {4, 0, 0}};
    // The credits page 46 asks to quit, 42 and 47 switch, and 4 does neither. On all four the
    // video is marked as ended and the music and a network update are asked for.
    for (const Case& c : cases) {
        services.quitRequests = 0;
        ShowPage(c.page);
        Page(int32_t(c.page))->switchPending = 0;
        Page(int32_t(c.page))->videoPlaying = 1;
        Post(kGroupVideoEnd, kVideoEnded);
        menus->ProcessMessages();
        EXPECT_EQ(services.quitRequests, c.quits) << c.page;
        EXPECT_EQ(Page(int32_t(c.page))->switchPending, c.switchPending) << c.page;
        EXPECT_EQ(Page(int32_t(c.page))->videoPlaying, 0) << c.page;
        EXPECT_TRUE(menus->MusicStart()) << c.page;
        EXPECT_TRUE(menus->NetworkUpdate()) << c.page;
    }
    EXPECT_EQ(Page(47)->nextPageId, 19) << "the retirement video leads to its page";
}

namespace {

class DeveloperKeys : public MenuDrain {
protected:
    void SetUp() override {
        MenuDrain::SetUp();
        k.world.developerMode = 1;
        ShowPage(5);
        pilot = k.world.currentPilot;
    }
    CPlayerData* pilot = nullptr;
};

}  // namespace

TEST_F(DeveloperKeys, WorkOnlyInDeveloperMode) {
    k.world.developerMode = 0;
    // In developer mode '%' would raise the credits to 500000 and '1' would launch a flight, so
    // both kinds of key are tried at once.
    Type("%1");
    menus->ProcessMessages();
    EXPECT_EQ(pilot->Credits, 5000);
    EXPECT_EQ(GetMenuResult(), kMenuStay);
}

TEST_F(DeveloperKeys, CareerKeysChangeThePilot) {
    // All keys work on the same pilot, so each check builds on the ones before: '%' gives 500000,
    // and '&' adds 5000 to that.
    Type("%");
    menus->ProcessMessages();
    EXPECT_EQ(pilot->Credits, 500000);
    Type("&");
    menus->ProcessMessages();
    EXPECT_EQ(pilot->Credits, 505000);
    // Five kills in each of the slots 0 to 10 make 11 times 5 = 55 in the total.
    Type("5");
    menus->ProcessMessages();
    EXPECT_EQ(pilot->num_kills, 55);
    for (int slot = 0; slot <= 10; ++slot) EXPECT_EQ(pilot->EnemyACKills[slot], 5) << slot;
    Type("^");
    menus->ProcessMessages();
    EXPECT_EQ(pilot->CountMedals(), 1);
    Type("+");
    menus->ProcessMessages();
    EXPECT_EQ(pilot->aircraft, 3);
    Type("0");
    menus->ProcessMessages();
    EXPECT_EQ(pilot->num_kills, 0);
    EXPECT_EQ(GetMenuResult(), kMenuStay);
}

TEST_F(DeveloperKeys, StoreAndResultKeys) {
    pilot->aircraft = 1;
    Type("#");
    menus->ProcessMessages();
    EXPECT_EQ(pilot->aircraft, 2);
    Type("-");
    menus->ProcessMessages();
    for (int w = 0; w <= 4; ++w) EXPECT_EQ(pilot->InvList[w].available, 0) << w;
    // '9' books cleared results: the flight's credits are gone, its damage is still repaired.
    k.world.missionResults.CreditsEarned = 7000;
    k.world.missionResults.SystemDamage[1] = 1;
    // Read after the damage is set and just before the key. The earnings of 7000 are cleared and
    // not paid, so what changes the credits is the repair.
    const int32_t credits = pilot->Credits;
    Type("9");
    menus->ProcessMessages();
    EXPECT_EQ(k.world.missionResults.CreditsEarned, 0);
    EXPECT_LT(pilot->Credits, credits);
}

TEST_F(DeveloperKeys, LaunchKeysSetTheModeAndFly) {
    struct Case {
        char key;
        uint32_t mode;
    } cases[] = {{'1', kModeTestMission},      {'(', kModeTwoPlayer}, {')', kModeNetwork},
                 {'2', kModeAirToAirTraining}, {'!', kModeCampaign},  {'@', kModeAirToAirTraining}};
    for (const Case& c : cases) {
        // The result, the save flag and the mode are put back for each key, to a mode that none of
        // the keys sets, so all three changes belong to this key.
        SetMenuResult(kMenuStay);
        SetPilotSaveFlag(0);
        k.world.gameMode = 12;
        Type(std::string(1, c.key));
        menus->ProcessMessages();
        EXPECT_EQ(GetMenuResult(), kMenuFly) << c.key;
        EXPECT_EQ(k.world.gameMode, c.mode) << c.key;
        EXPECT_EQ(GetPilotSaveFlag(), 1) << c.key;
    }
    // '@' filled the air-to-air opponents but slot 0.
    EXPECT_EQ(k.world.trainingA2A.types[0], 14u);
    // Slot 11 is the last of group C, whose preset is type word 22 with level word 2, so 12 and 1
    // can only come from the key. Slot 0 still has its preset 14.
    EXPECT_EQ(k.world.trainingA2A.types[11], 12u);
    EXPECT_EQ(k.world.trainingA2A.levels[11], 1u);
}

TEST_F(DeveloperKeys, PageKeysAskForTheirPage) {
    struct Case {
        char key;
        int32_t next;
    } cases[] = {{'4', 10}, {'~', 36}, {'3', kPageLaunchFlight}};
    for (const Case& c : cases) {
        SetMenuResult(kMenuStay);
        Page(5)->switchPending = 0;
        Type(std::string(1, c.key));
        menus->ProcessMessages();
        EXPECT_EQ(Page(5)->nextPageId, c.next) << c.key;
        EXPECT_EQ(Page(5)->switchPending, 1) << c.key;
    }
    // The result was reset before each key and '3' comes last, so this is its own result.
    EXPECT_EQ(GetMenuResult(), kMenuFly) << "'3' flies the campaign";
}

TEST_F(DeveloperKeys, ASecondLaunchKeyInTheSameDrainCancelsTheFirst) {
    for (uint32_t page : {7u, 30u}) {
        SetMenuResult(kMenuStay);
        ShowPage(page);
        // Both keys fall into one drain: '(' asks for its flight, and '1' finds a launch already
        // pending and takes it back.
        Type("(1");
        menus->ProcessMessages();
        const uint32_t returned = page == 7 ? 7 : 4;  // pages outside 4 to 23 go back to the main menu
        EXPECT_EQ(GetMenuResult(), kMenuStay) << page;
        EXPECT_EQ(k.world.currentPage, returned) << page;
        // The cancel makes the page switch to itself, so the menus carry on where they were.
        EXPECT_EQ(Page(int32_t(returned))->nextPageId, int32_t(returned)) << page;
        EXPECT_EQ(Page(int32_t(returned))->switchPending, 1) << page;
    }
    // The page is remembered for one drain: a later drain's cancel goes to the main menu.
    SetMenuResult(kMenuStay);
    ShowPage(7);
    Type("(");
    menus->ProcessMessages();
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    // '(' was read by an earlier drain and its flight is still pending, so '1' cancels it without
    // a remembered page.
    Type("1");
    menus->ProcessMessages();
    EXPECT_EQ(GetMenuResult(), kMenuStay);
    EXPECT_EQ(k.world.currentPage, 4u);
}

TEST_F(DeveloperKeys, APressInEachOfTwoFramesLaunchesAtTheFirst) {
    Listener launcher(k, kGroupLauncher);
    Type("(");
    ASSERT_TRUE(Frame());  // drains the key at its end
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    Type("1");
    // The pending flight is taken up before the drain reads '1', so the second key comes too late
    // to cancel it.
    ASSERT_TRUE(Frame());  // launches before its drain
    bool loaded = false;
    for (const PostedMessage& m : launcher.Take()) loaded |= m.id == kLauncherLoadMission;
    EXPECT_TRUE(loaded);
    // A '1' that had been obeyed would have left the test mission's mode here.
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeTwoPlayer));
}

namespace {

class TypedCodes : public MenuDrain {};

}  // namespace

TEST_F(TypedCodes, TheFirstCodeGrantsBothFlagsTheOthersDeveloperModeOnly) {
    Type("zebratop");
    menus->ProcessMessages();
    EXPECT_EQ(k.world.developerMode, 1u);
    EXPECT_EQ(k.world.extraGunner, 1u);
    // A finished code empties the prefix, so the next one can begin at its first letter.
    EXPECT_STREQ(menus->TypedCodePrefix(), "");

    // Both flags are cleared so that the second code's effect is seen alone.
    k.world.developerMode = k.world.extraGunner = 0;
    Type("bumpwheat");
    menus->ProcessMessages();
    EXPECT_EQ(k.world.developerMode, 1u);
    EXPECT_EQ(k.world.extraGunner, 0u);
}

TEST_F(TypedCodes, AWrongLetterEmptiesThePrefixAndStartsNoNewAttempt) {
    Type("quartz");
    menus->ProcessMessages();
    // This is the beginning of a code and not a whole one, so it is kept for the next drain.
    EXPECT_STREQ(menus->TypedCodePrefix(), "quartz");
    // 'z' is wrong here and would begin "zebratop": it is dropped instead.
    Type("zebratop");
    menus->ProcessMessages();
    // With its 'z' dropped, the rest completes no code: even the 'b' that opens "bumpwheat" is
    // undone by the 'r' after it.
    EXPECT_STREQ(menus->TypedCodePrefix(), "");
    EXPECT_EQ(k.world.developerMode, 0u);
}

TEST_F(TypedCodes, CapsLockNeverMatchesAndTheSettingNamesTheWords) {
    window.SetKeyToggled(platform::kVkCapital, true);
    Type("zebratop");
    menus->ProcessMessages();
    EXPECT_EQ(k.world.developerMode, 0u);
    window.SetKeyToggled(platform::kVkCapital, false);

    ScopedSetting codes{platform::kSettingDeveloperCodes, "opensesame"};
    // The full stop is needed. With the new word, the final "op" of "zebratop" begins
    // "opensesame"; the stop is a wrong letter and empties that prefix, as otherwise the 'o' typed
    // next would be the wrong one and be dropped.
    Type("zebratop.");
    menus->ProcessMessages();
    EXPECT_EQ(k.world.developerMode, 0u);
    Type("opensesame");
    menus->ProcessMessages();
    EXPECT_EQ(k.world.developerMode, 1u);
    // The setting's first word takes the place of the built-in first code and grants both flags
    // like it.
    EXPECT_EQ(k.world.extraGunner, 1u);
}
