/*
 * Runs a CJoystickProcess and checks the messages it sends to the game's input group. Raw key
 * messages delivered to the post office are forwarded by Run under the game's own ids, and a stick
 * reading becomes axis messages followed by one word for buttons and hat. The fixture replaces the
 * position reader with a function fed from globals, which SetUp resets for each test. The last
 * test leaves that reader out and goes through a scripted device instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/input/joystick_process.h"
#include "platform/video/messages.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

platform::JoystickPosition gPosition;
bool gReadable = true;
int gReads = 0;

// Fills in the position even when it reports failure, so the process has to go by the return value
// and not by the data.
bool FakeStick(unsigned id, platform::JoystickPosition& out) {
    ++gReads;
    EXPECT_EQ(id, platform::kJoystick1);
    out = gPosition;
    return gReadable;
}

struct Joystick : ::testing::Test {
    Kernel k;
    std::vector<std::string> journal;
    RecordingProcess* game = new RecordingProcess(k, kTypeWorldObject, "game", &journal, kGroupInput);
    CJoystickProcess* stick = new CJoystickProcess(&k.world, &k.executeList, &k.postOffice);

    void SetUp() override {
        stick->SetPositionReader(FakeStick);
        gPosition = {};
        gReadable = true;
        gReads = 0;
    }
    std::vector<uint32_t> Ids() {
        std::vector<uint32_t> ids;
        for (const PostedMessage& m : game->Drain()) ids.push_back(m.id);
        return ids;
    }
};

TEST_F(Joystick, KeysAreForwardedInTheirOrderAndMouseMessagesDropped) {
    // With polling off the keys must still get through, while the read count checked at the end
    // stays 0.
    k.world.joystickPolling = 0;
    k.postOffice.Deliver(kGroupRawInput, platform::kMsgKeyDown, 'A', 0, 0);
    k.postOffice.Deliver(kGroupRawInput, platform::kMsgMouseMove, 0x00100020, 0, 0);
    // The second parameter is a float carried as a word; the 1.0 on the key release below must
    // come out unchanged.
    k.postOffice.Deliver(kGroupRawInput, platform::kMsgChar, 'a', FloatWord(0.0f), 0);
    k.postOffice.Deliver(kGroupRawInput, platform::kMsgKeyUp, 'A', FloatWord(1.0f), 0);
    ASSERT_EQ(stick->Run(), 1);
    auto got = game->Drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].id, kInputKeyDown);
    EXPECT_EQ(got[0].p1, 'A');
    EXPECT_EQ(got[1].id, kInputChar);
    EXPECT_EQ(got[1].p1, 'a');
    EXPECT_EQ(got[2].id, kInputKeyUp);
    EXPECT_EQ(WordFloat(got[2].p2), 1.0f);
    EXPECT_EQ(gReads, 0);
}

TEST_F(Joystick, PolledAxesFollowTheStickCapabilities) {
    k.world.joystickPolling = 1;
    k.world.joystickPresent = 1;
    struct Case {
        uint32_t caps;
        std::vector<uint32_t> ids;
    } cases[] = {
        {0, {kInputJoyX, kInputJoyY, kInputJoyButtons}},
        {platform::kJoyCapsHasZ, {kInputJoyX, kInputJoyY, kInputJoyZ, kInputJoyButtons}},
        {platform::kJoyCapsHasZ | platform::kJoyCapsHasR,
         {kInputJoyX, kInputJoyY, kInputJoyZ, kInputJoyR, kInputJoyButtons}},
    };
    for (const Case& c : cases) {
        // The capabilities are changed between runs of the same process, so they have to be looked
        // up at each run. X, Y and the button word are expected even when no capability bit is
        // set.
        k.world.joyCaps.wCaps = c.caps;
        stick->Run();
        EXPECT_EQ(Ids(), c.ids) << "caps " << c.caps;
    }
}

TEST_F(Joystick, ButtonsAndHatShareOneWord) {
    k.world.joystickPolling = 1;
    k.world.joystickPresent = 1;
    gPosition.dwXpos = 100;
    gPosition.dwYpos = 65535;
    gPosition.dwButtons = 0x5;  // buttons 1 and 3
    gPosition.dwPOV = platform::kJoyPovCentered;
    stick->Run();
    auto got = game->Drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].p1, 100u);
    EXPECT_EQ(got[1].p1, 65535u);
    // The hat fills the high 16 bits and the buttons the low 16: centred is 0xFFFF, and buttons 1
    // and 3 give 0x0005.
    EXPECT_EQ(got[2].p1, 0xFFFF0005u);

    gPosition.dwPOV = 9000;         // east
    gPosition.dwButtons = 0x10001;  // a button past the sixteenth is not reported
    stick->Run();
    got = game->Drain();
    // 0x10001 loses its bit 16 and leaves 1, so that bit cannot spill into the hat's half. The hat
    // value is in hundredths of a degree, 9000 being 90 degrees.
    EXPECT_EQ(got.back().p1, (9000u << 16) | 1u);
}

TEST_F(Joystick, NoStickMessagesWithoutPollingAStickOrAReading) {
    // Only the last case gets as far as the reader, which is why a single read is expected after
    // all three.
    struct Case {
        uint32_t polling, present;
        bool readable;
    } cases[] = {{0, 1, true}, {1, 0, true}, {1, 1, false}};
    for (const Case& c : cases) {
        k.world.joystickPolling = c.polling;
        k.world.joystickPresent = c.present;
        gReadable = c.readable;
        // A failed reading still counts as a successful run; a process that returned 0 would stop
        // the execute list for good.
        EXPECT_EQ(stick->Run(), 1);
        EXPECT_TRUE(Ids().empty());
    }
    // The unplugged stick is tried again the next frame.
    EXPECT_EQ(gReads, 1);
}

// A scripted stick reaches the game on the device's own path: the world finds it when made, and
// the process polls it only while polling is on.
TEST(ScriptedJoystick, IsPolledLikeADevice) {
    platform::ScriptedJoystick device;
    // Has to come before the kernel is made, because the world looks for a stick on construction.
    // The inner block ends the kernel's life before the device is removed again.
    platform::InstallScriptedJoystick(&device);
    {
        Kernel k;
        EXPECT_EQ(k.world.joystickPresent, 1u);
        std::vector<std::string> journal;
        auto* game = new RecordingProcess(k, kTypeWorldObject, "game", &journal, kGroupInput);
        auto* stick = new CJoystickProcess(&k.world, &k.executeList, &k.postOffice);
        device.SetAxis(0, 1000);
        device.SetAxis(2, 60000);
        device.SetButton(2, true);
        device.SetHat(18000);

        k.world.joystickPolling = 0;
        stick->Run();
        EXPECT_TRUE(game->Drain().empty());

        k.world.joystickPolling = 1;
        stick->Run();
        const auto got = game->Drain();
        ASSERT_EQ(got.size(), 5u);
        EXPECT_EQ(got[0].id, kInputJoyX);
        EXPECT_EQ(got[0].p1, 1000u);
        // Axis 1 was never set and reports the middle of the 0 to 65535 range.
        EXPECT_EQ(got[1].p1, 32768u);
        EXPECT_EQ(got[2].id, kInputJoyZ);
        EXPECT_EQ(got[2].p1, 60000u);
        EXPECT_EQ(got[3].id, kInputJoyR);
        // SetButton counts from 1, so button 2 is bit 1, or 0x2; the hat's 18000 sits in the high
        // half.
        EXPECT_EQ(got[4].p1, (18000u << 16) | 0x2u);
    }
    platform::InstallScriptedJoystick(nullptr);
}

}  // namespace
