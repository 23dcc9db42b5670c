// The joystick's buttons through the world's button map into key messages, the fire button's
// release, and the hat's view requests in and outside the cockpit.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "render/scene/view_camera.h"
#include "tests/sim/aircraft/systems_fixture.h"

namespace {

using Keys = std::vector<std::pair<uint32_t, MsgWord>>;  // id, virtual key

constexpr uint16_t kCentred = 0xFFFF;

struct Buttons : fixtures::PilotSystems {
    void SetUp() override {
        PilotSystems::SetUp();
        input = new RecordingProcess(k, kTypeSoundManager, "input", nullptr, kGroupInput);
    }
    // The joystick process's button message, read by the aircraft.
    void Stick(uint16_t buttons, uint16_t hat) {
        plane->PostMessage(kGroupInput, kInputJoyButtons, (MsgWord{hat} << 16) | buttons, 0, 0);
        EXPECT_EQ(plane->ReadMessages(), 1);
    }
    Keys Posted() {
        Keys keys;
        for (PostedMessage m{}; input->GetMessage(m), m.group != 0;) keys.emplace_back(m.id, m.p1);
        return keys;
    }
    RecordingProcess* input = nullptr;
};

TEST_F(Buttons, TheFactoryMapBindsTheFirstEightButtons) {
    const uint8_t expected[][2] = {{1, 1}, {2, 3}, {4, 4}, {8, 10}, {16, 21}, {32, 23}, {64, 12}, {128, 22}};
    int bound = 0;
    for (int code = 0; code < CGameWorld::kButtonMapSize; ++code) bound += k.world.buttonMap[code] != 0;
    EXPECT_EQ(bound, 8);
    for (const auto& e : expected) EXPECT_EQ(k.world.buttonMap[e[0]], e[1]) << int(e[0]);
}

TEST_F(Buttons, AButtonPostsItsCommandsKeysWithShiftWhereMarked) {
    struct Case {
        uint8_t command;
        Keys keys;
    };
    const Case cases[] = {
        {1, {{kInputKeyDown, 0x20}, {kInputKeyUp, 0}}},
        {10, {{kInputKeyDown, 0x70}, {kInputKeyUp, 0}}},
        {7, {{kInputKeyDown, 0x10}, {kInputKeyDown, 'A'}, {kInputKeyUp, 0}}},
        {28, {{kInputKeyDown, 0x10}, {kInputKeyDown, 'M'}, {kInputKeyUp, 0}}},
        {13, {{kInputKeyDown, 'M'}}},  // the map view: key-down only
        {29, {{kInputKeyDown, 0x73}, {kInputKeyUp, 0}}},
        {30, {}},  // not a command
    };
    for (const Case& c : cases) {
        k.world.buttonMap[3] = c.command;
        Stick(3, kCentred);
        EXPECT_EQ(Posted(), c.keys) << int(c.command);
        Stick(0, kCentred);
        Posted();
    }
}

TEST_F(Buttons, AHeldButtonRepeatsNothingAndACodeBeyondTheMapGivesNoCommand) {
    Stick(2, kCentred);
    EXPECT_EQ(Posted(), (Keys{{kInputKeyDown, 'T'}, {kInputKeyUp, 0}}));
    Stick(2, kCentred);
    EXPECT_EQ(Posted(), Keys{});
    // With the hat pressed the same buttons are read again.
    Stick(2, 0);
    EXPECT_EQ(Posted(), (Keys{{kInputKeyDown, 'T'}, {kInputKeyUp, 0}}));
    for (uint16_t code : {uint16_t{257}, uint16_t{300}, uint16_t{0xFFFF}}) {
        Stick(code, kCentred);
        EXPECT_EQ(Posted(), Keys{}) << code;
        EXPECT_EQ(plane->lastButtonWord, code);
    }
}

TEST_F(Buttons, LettingGoOfTheFireButtonPostsTheSpaceKeyUp) {
    Stick(1, kCentred);
    Posted();
    plane->triggerHeld = 1;  // the Space key-down it posted
    Stick(1 | 2, kCentred);  // the fire button and another: code 3, unbound
    EXPECT_EQ(Posted(), (Keys{{kInputKeyUp, 0x20}}));
    // Released without the fire key held: nothing to release.
    plane->triggerHeld = 0;
    Stick(1, kCentred);
    Posted();
    Stick(0, kCentred);
    EXPECT_EQ(Posted(), Keys{});
}

TEST_F(Buttons, TheHatStepsTheCockpitViewsOncePerPress) {
    plane->cockpitView = 1;
    struct Case {
        int32_t mode;
        uint16_t hat;
        int16_t request;
    };
    const Case cases[] = {{0x21, 0, 0},      {0, 0, 0x10},  {0x10, 0, 0x21},     {5, 0, 0},
                          {0, 9000, 1},      {1, 9000, 2},  {0x10, 9000, 0x12},  {0x12, 9000, 0x11},
                          {0, 27000, 6},     {6, 27000, 5}, {0x11, 27000, 0x15}, {0x15, 27000, 0x16},
                          {2, 18000, 3},     {6, 18000, 4}, {20, 18000, 0x13},   {22, 18000, 0x14},
                          {0x21, 18000, -1}, {0, 4500, -1}};
    for (const Case& c : cases) {
        plane->viewWordC = c.mode;
        plane->viewWordB = -1;
        plane->visualLock = 1;
        plane->previousHatWord = plane->hatWordCopy = static_cast<uint16_t>(c.hat + 1);
        Stick(0, c.hat);
        EXPECT_EQ(plane->viewWordB, c.request) << c.mode << " " << c.hat;
        EXPECT_EQ(plane->visualLock, 0) << c.mode << " " << c.hat;
    }
    // Letting go of the hat only takes the lock off, when the buttons changed with it; with the
    // same buttons a centred hat stops the handler first.
    plane->visualLock = 1;
    Stick(0, kCentred);
    EXPECT_EQ(plane->visualLock, 1);
    Stick(0, 9000);
    plane->visualLock = 1;
    plane->viewWordB = -1;
    Stick(0x100, kCentred);
    EXPECT_EQ(plane->visualLock, 0);
    EXPECT_EQ(plane->viewWordB, -1);
    // Right twice in a level view: 1, then 2; held, it asks nothing more.
    plane->viewWordC = 0;
    Stick(0, kCentred);
    Stick(0, 9000);
    EXPECT_EQ(plane->viewWordB, 1);
    plane->viewWordC = plane->viewWordB;
    plane->viewWordB = -1;
    plane->visualLock = 1;
    Stick(0, 9000);
    EXPECT_EQ(plane->viewWordB, -1);
    EXPECT_EQ(plane->visualLock, 1);
    Stick(0, kCentred);
    Stick(0, 9000);
    EXPECT_EQ(plane->viewWordB, 2);
}

TEST_F(Buttons, OutsideTheCockpitTheHatPicksTheOutsideViews) {
    ASSERT_NE(scene->camera1, nullptr);
    struct Case {
        uint16_t hat;
        int16_t request;
    };
    for (const Case& c : {Case{0, 0x44}, Case{9000, 0x41}, Case{18000, 0x42}, Case{27000, 0x43}}) {
        plane->viewWordB = -1;
        scene->camera1->stepRequest = 0;
        Stick(0, c.hat);
        EXPECT_EQ(plane->viewWordB, c.request) << c.hat;
        EXPECT_EQ(scene->camera1->stepRequest, 1u) << c.hat;
    }
    plane->viewWordB = -1;
    scene->camera1->stepRequest = 0;
    Stick(0, 4500);
    Stick(0, kCentred);
    EXPECT_EQ(plane->viewWordB, -1);
    EXPECT_EQ(scene->camera1->stepRequest, 0u);
}

TEST_F(Buttons, TheStickKeysAreReadInTheSameMessagePass) {
    // The aircraft hears the keys it posts, as in flight.
    k.postOffice.AttachProcess(plane, kGroupInput);
    k.world.gameMode = kModeCampaign;
    plane->viewWordC = 0x41;
    // Command 13, the map: a key-down only.
    k.world.buttonMap[3] = 13;
    Stick(3, kCentred);
    EXPECT_EQ(plane->viewWordC, 0x22);
    EXPECT_EQ(plane->lastKey, 0);  // a view key
    // Command 28: Shift and M, which no shifted row reads; the stick's key-up lets Shift go.
    k.world.buttonMap[4] = 28;
    plane->viewWordC = 0x41;
    Stick(4, kCentred);
    EXPECT_EQ(plane->viewWordC, 0x41);
    EXPECT_EQ(plane->shiftFlag, 0);
    // The fire button: the Space key-down pulls the trigger, letting go releases it.
    plane->gunStationCount = 1;
    plane->gunArmed[0] = 1;
    Stick(1, kCentred);
    EXPECT_EQ(plane->triggerPulled, 1);
    Stick(0, kCentred);
    EXPECT_EQ(plane->triggerPulled, 0);
    EXPECT_EQ(plane->triggerHeld, 0);
    Posted();
}

}  // namespace
