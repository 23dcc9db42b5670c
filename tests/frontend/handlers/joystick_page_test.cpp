// The joystick page (3) on its built record: boxes chosen and bound by codes, the highlight of a
// bound code, the factory bindings, what "confirm" writes and where the page leads.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/report/message_report.h"
#include "frontend/handlers/joystick_page.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/screen_dispatch.h"
#include "platform/base/clock.h"
#include "platform/base/stop_signal.h"
#include "tests/app/kernel/kernel_services.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Sends draw, click, hover and joystick messages to sel_Joystick and follows the bindings through
// three places: the world's buttonMap, the work map in JoystickWork, and the file. A map is
// indexed by joystick code and holds a function number; box n stands for function n + 1, so a 4 in
// the map shows on box 3. Entry copies the world's map into the work map when buttonMapReload is
// set. Choosing a box and pressing a code change the work map, and confirming copies it to the
// world and the file. The work map outlives a visit to the page.
class JoystickPage : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        platform::SetManualClock(1000);
        // The work state is shared by the whole program, so it is cleared before each test; the
        // reload flag set below then makes the first Enter take the world's map.
        ResetJoystickWork();
        InitJoystickPage(&page, &k.world);
        k.world.buttonMapReload = 1;
    }
    void TearDown() override {
        SetAppServices(nullptr);
        platform::UseRealClock();
        page.Destroy();
    }
    void Enter() { EXPECT_EQ(sel_Joystick(kMenuDraw, nullptr, &page, &k.world), 1); }
    HotSpotHit* Hit(const char* name) {
        const int32_t h = FindHotSpot(&page, name);
        hit = HotSpotHit{};
        std::strcpy(hit.name, name);
        hit.index = h;
        hit.target = page.hotSpots.targets[h];
        return &hit;
    }
    void Click(const char* name) { EXPECT_EQ(sel_Joystick(kMenuClick, Hit(name), &page, &k.world), 1); }
    void ClickBox(int box) { Click(("box" + std::to_string(box)).c_str()); }
    // A joystick code as the menu process hands it on.
    void Press(uint16_t code) {
        page.joystickCode = code;
        EXPECT_EQ(sel_Joystick(kMenuJoystick, nullptr, &page, &k.world), 1);
    }
    int32_t Element(const char* name) { return FindPageElement(&page, name); }
    // A box as "state frame/position", e.g. "f2/2" for a bound function.
    std::string Box(int box) {
        const int32_t e = Element(("box" + std::to_string(box)).c_str());
        // The letter is d for an unbound box, e for one waiting for a code and f for a bound one.
        // A bound box shows frame 2, or 1 while highlighted.
        return std::string(1, char(JoystickWork().JoystickBoxState[box])) + std::to_string(page.currentFrame[e]) + "/" +
               std::to_string(page.positionIndex[e]);
    }
    int32_t Zoom() { return page.currentFrame[Element("zoom_box")]; }
    const uint8_t* Work() { return JoystickWork().JoystickWorkMap; }
    std::vector<uint8_t> File() {
        // A missing file reads as an empty vector, which a test below takes as proof that nothing
        // was written.
        std::ifstream in(dir.Path() + "/PlayerData/JoyStick.bin", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int ButtonSounds() {
        int n = 0;
        // Drain empties the recorder, so each call counts the button sounds since the one before.
        for (const PostedMessage& m : sounds.Drain()) n += m.group == kGroupSound && m.id == kSoundMenuButton;
        return n;
    }

    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
    Kernel k;
    KernelServices services{k};
    RecordingProcess sounds{k, kTypeWorldObject, "sounds", nullptr, kGroupSound};
    CMenuPage page;
    HotSpotHit hit;
};

TEST_F(JoystickPage, EntryShowsTheWorldsBindingsAndPollsTheStick) {
    // A byte outside the functions binds nothing: no box shows it, its code highlights nothing.
    k.world.buttonMap[200] = 29;
    Enter();
    EXPECT_EQ(k.world.joystickPolling, 1u);
    EXPECT_EQ(k.world.buttonMapReload, 0u);
    EXPECT_EQ(std::memcmp(Work(), k.world.buttonMap, sizeof k.world.buttonMap), 0);
    // The factory map binds functions 1, 3, 4, 10, 12, 21, 22 and 23.
    for (int box = 0; box < kJoystickFunctionCount; ++box) {
        const bool bound =
            box == 0 || box == 2 || box == 3 || box == 9 || box == 11 || box == 20 || box == 21 || box == 22;
        EXPECT_EQ(Box(box), bound ? "f2/2" : "d0/2") << box;
    }
    Press(200);
    for (int box = 0; box < kJoystickFunctionCount; ++box) EXPECT_NE(Box(box).substr(1), "1/2") << box;
    EXPECT_EQ(JoystickWork().JoystickLastHighlight, -1);
}

TEST_F(JoystickPage, WhileBox3WaitsBox5CannotBeChosenAndASecondClickUnbindsFunction4Everywhere) {
    // Code 100 joins the factory code 4 on the same function, so unbinding has two entries to
    // clear.
    k.world.buttonMap[100] = 4;
    Enter();
    ClickBox(3);
    EXPECT_EQ(Box(3), "e1/1");
    EXPECT_EQ(Zoom(), 1);
    ClickBox(5);
    EXPECT_EQ(Box(5), "d0/2");
    EXPECT_EQ(Box(3), "e1/1");
    EXPECT_EQ(Work()[4], 4) << "the old binding stays while the box waits";
    ClickBox(3);
    EXPECT_EQ(Box(3), "d0/2");
    EXPECT_EQ(Zoom(), 0);
    EXPECT_EQ(Work()[4], 0);
    EXPECT_EQ(Work()[100], 0);
    EXPECT_EQ(k.world.buttonMap[4], 4) << "the world keeps its map until confirmed";
    // Three clicks, three sounds: the refused click on box 5 sounds too.
    EXPECT_EQ(ButtonSounds(), 3);
}

TEST_F(JoystickPage, Button1BindsTheWaitingFunction7AndTakesItFromItsFormerCode) {
    k.world.buttonMap[16] = 7;
    Enter();
    ClickBox(6);
    // Code 1 changes hands: function 7 gives up code 16 for it, and function 1, which had no other
    // code, becomes unbound.
    Press(1);
    EXPECT_EQ(Work()[1], 7);
    EXPECT_EQ(Work()[16], 0);
    EXPECT_EQ(Box(6), "f2/2");
    EXPECT_EQ(Box(0), "d0/2") << "function 1 held code 1";
    EXPECT_EQ(Zoom(), 0);
    // A code with no box waiting and a click without a code bind nothing.
    Press(3);
    EXPECT_EQ(Work()[3], 0);
}

TEST_F(JoystickPage, ABoundCodeTogglesItsFunctionsHighlightAndAnUnboundOneDoesNothing) {
    Enter();
    Press(2);
    EXPECT_EQ(Box(2), "f1/2");
    EXPECT_EQ(JoystickWork().JoystickLastHighlight, 2);
    Press(2);
    EXPECT_EQ(Box(2), "f2/2");
    EXPECT_EQ(JoystickWork().JoystickLastHighlight, -1);
    // Another bound code moves the highlight; a click clears it first.
    Press(2);
    Press(1);
    EXPECT_EQ(Box(0), "f1/2");
    EXPECT_EQ(Box(2), "f2/2");
    // Box 5 is unbound; this click makes it wait and the next one ends the wait, so code 3 finds
    // no box to bind.
    ClickBox(5);
    EXPECT_EQ(Box(0), "f2/2");
    ClickBox(5);
    const std::string before = Box(7) + Box(8);
    Press(3);
    EXPECT_EQ(Box(7) + Box(8), before);
    // The click took box 0 back to frame 2 but kept the index, and an unbound code leaves it
    // alone.
    EXPECT_EQ(JoystickWork().JoystickLastHighlight, 0);
}

TEST_F(JoystickPage, DefaultsThenPreviousLeaveTheWorldAndFileButShowAgainUntilTheMenusAreMadeAnew) {
    // Function 5 takes code 1 and code 128 is emptied, so the defaults can be told from the
    // world's map: they free box 4 and bind boxes 0 and 21.
    k.world.buttonMap[1] = 5;
    k.world.buttonMap[128] = 0;
    Enter();
    EXPECT_EQ(Box(4), "f2/2");
    Click("joy_default");
    EXPECT_EQ(Box(4), "d0/2");
    EXPECT_EQ(Box(0), "f2/2");
    EXPECT_EQ(Box(21), "f2/2");
    EXPECT_EQ(Work()[1], 1);
    Click("previous");
    EXPECT_EQ(page.nextPageId, 70);
    EXPECT_EQ(page.switchPending, 1);
    EXPECT_EQ(page.backSkipOnce, 1);
    EXPECT_EQ(k.world.joystickPolling, 0u);
    EXPECT_EQ(k.world.buttonMap[1], 5);
    EXPECT_TRUE(File().empty());
    // The next visit in the same menus shows the unsaved defaults.
    Enter();
    EXPECT_EQ(Box(0), "f2/2");
    EXPECT_EQ(Box(4), "d0/2");
    EXPECT_EQ(k.world.joystickPolling, 1u);
    // New menus start from the world's map again.
    k.world.buttonMapReload = 1;
    Enter();
    EXPECT_EQ(Box(4), "f2/2");
    EXPECT_EQ(Work()[1], 5);
}

TEST_F(JoystickPage, ConfirmWritesExactly257BytesIntoTheWorldAndTheFileAndBlinksBackToTheSettings) {
    Enter();
    ClickBox(6);
    Press(4);  // button 3 now gives function 7, and function 4 loses it
    ButtonSounds();
    Click("confirm");
    EXPECT_EQ(ButtonSounds(), 1);
    const std::vector<uint8_t> file = File();
    ASSERT_EQ(file.size(), 257u);
    // The file is the map itself, so the byte's offset is the code.
    EXPECT_EQ(file[4], 7);
    EXPECT_EQ(std::memcmp(file.data(), k.world.buttonMap, 257), 0);
    EXPECT_EQ(k.world.buttonMap[4], 7);
    EXPECT_EQ(page.confirmBlink, 1);
    // "previous" sets switchPending at once, while "confirm" only starts the blink here.
    EXPECT_EQ(page.switchPending, 0) << "the blink's end switches";
    EXPECT_EQ(page.nextPageId, 70);
    EXPECT_EQ(page.backSkipOnce, 1);
    EXPECT_EQ(k.world.joystickPolling, 0u);
}

TEST_F(JoystickPage, AFailedWriteIsReportedAndTheConfirmedBindingsHoldForTheRun) {
    // A directory already bears the file's name, so it cannot be opened for writing.
    std::filesystem::create_directories(dir.Path() + "/PlayerData/JoyStick.bin");
    MessageReportCapture reports;
    Enter();
    ClickBox(6);
    Press(4);
    EXPECT_FALSE(SaveJoystickFile(&k.world));
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_NE(reports.Texts()[0].find("Could not write PlayerData\\JoyStick.bin: the bindings hold for this run only"),
              std::string::npos)
        << reports.Texts()[0];
    // The work map reaches the world even though the file was not written.
    EXPECT_EQ(k.world.buttonMap[4], 7);
}

TEST_F(JoystickPage, MainDropsThePendingMissionKindAndOtherMessagesAndNamesAreIgnored) {
    ClearMenuEvents();
    AddMenuEvent(1, "aircraft", 0, 0);
    AddMenuEvent(2, "exercise", 0, 0);
    Enter();
    Click("main");
    // Leaving by "main" removes the event of kind 2; the one of kind 1 remains and moves up or
    // stays as entry 0.
    EXPECT_EQ(FindMenuEvent(2), -1);
    EXPECT_EQ(FindMenuEvent(1), 0);
    EXPECT_EQ(page.nextPageId, 4);
    EXPECT_EQ(page.switchPending, 1);
    EXPECT_EQ(k.world.joystickPolling, 0u);

    ButtonSounds();
    const std::string before = Box(0) + Box(3);
    EXPECT_EQ(sel_Joystick(kMenuClick, nullptr, &page, &k.world), 1);
    Click("zoom_box");
    // Code 1 is bound to function 1, so box 0 would change if one of these messages read the code;
    // that is left to kMenuJoystick.
    page.joystickCode = 1;
    for (int32_t message : {int32_t(kMenuKey), int32_t(kMenuNetUpdate), 0, 9})
        EXPECT_EQ(sel_Joystick(message, nullptr, &page, &k.world), 1);
    EXPECT_EQ(Box(0) + Box(3), before);
    EXPECT_EQ(ButtonSounds(), 0);
}

TEST_F(JoystickPage, HoversLightTheNavigationButtonsOnly) {
    Enter();
    for (const char* name : {"previous", "main", "joy_default"}) {
        // Cleared first, so that the 1 below is the hover's doing.
        page.dirty[Element(name)] = 0;
        EXPECT_EQ(sel_Joystick(kMenuHover, Hit(name), &page, &k.world), 1);
        EXPECT_EQ(page.currentFrame[Element(name)], 1) << name;
        EXPECT_EQ(page.dirty[Element(name)], 1) << name;
    }
    EXPECT_EQ(sel_Joystick(kMenuHover, Hit("confirm"), &page, &k.world), 1);
    EXPECT_EQ(page.currentFrame[Element("confirm")], 0);
}

}  // namespace

// A held button is paced by 150 ms of the program's clock; a stop request ends the wait.
TEST(JoyWait150, WaitsItsTimeOnTheClockUnlessAStopIsRequested) {
    // The wait is measured on the program's clock, which has to run: one set by hand would stand
    // still.
    platform::UseRealClock();
    uint32_t start = platform::ClockMs();
    JoyWait150();
    EXPECT_GE(platform::ClockMs() - start, 150u);
    // Without the handler installed, SIGTERM would end the test program itself.
    platform::InstallStopSignals();
    std::raise(SIGTERM);
    start = platform::ClockMs();
    JoyWait150();
    EXPECT_LT(platform::ClockMs() - start, 150u);
    // A request left standing would cut short later waits in the same run.
    platform::ClearStopRequest();
}
