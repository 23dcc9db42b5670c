#include "platform/input/joystick.h"

#include <gtest/gtest.h>

namespace {

// Tests run headless, so no real stick is ever read and the outputs stay as they were.
TEST(Joystick, HeadlessReportsNoStick) {
    // With a real display driver a real stick may be attached, and then it is read.
    if (!platform::JoystickHeadless()) GTEST_SKIP() << "a display driver is set";
    platform::JoystickCaps caps;
    caps.wCaps = 0x55;
    EXPECT_FALSE(platform::JoystickGetCaps(platform::kJoystick1, caps));
    EXPECT_EQ(caps.wCaps, 0x55u);
    platform::JoystickPosition position;
    EXPECT_FALSE(platform::JoystickGetPosition(platform::kJoystick1, position));
    EXPECT_EQ(position.dwPOV, platform::kJoyPovCentered);
    EXPECT_FALSE(platform::JoystickGetCaps(1, caps)) << "only the first stick is read";
}

// A scripted stick is the first stick while installed, headless or not, and only then.
TEST(Joystick, ScriptedStickIsReadThroughTheDeviceCalls) {
    platform::ScriptedJoystick stick;
    platform::InstallScriptedJoystick(&stick);
    platform::JoystickCaps caps;
    ASSERT_TRUE(platform::JoystickGetCaps(platform::kJoystick1, caps));
    EXPECT_EQ(caps.numAxes, 6u);
    EXPECT_EQ(caps.numButtons, 32u);
    EXPECT_TRUE(caps.wCaps & platform::kJoyCapsHasZ);
    EXPECT_TRUE(caps.wCaps & platform::kJoyCapsHasR);
    EXPECT_TRUE(caps.wCaps & platform::kJoyCapsHasPov);
    EXPECT_FALSE(platform::JoystickGetCaps(1, caps)) << "only the first stick is scripted";

    platform::JoystickPosition at;
    ASSERT_TRUE(platform::JoystickGetPosition(platform::kJoystick1, at));
    EXPECT_EQ(at.dwXpos, 32768u);
    EXPECT_EQ(at.dwVpos, 32768u);
    EXPECT_EQ(at.dwButtons, 0u);
    EXPECT_EQ(at.dwPOV, platform::kJoyPovCentered);

    EXPECT_TRUE(stick.SetAxis(0, 0));
    EXPECT_TRUE(stick.SetAxis(3, 65535));
    EXPECT_TRUE(stick.SetButton(1, true));
    EXPECT_TRUE(stick.SetButton(32, true));
    EXPECT_TRUE(stick.SetButton(3, true));
    EXPECT_TRUE(stick.SetButton(3, false));
    EXPECT_TRUE(stick.SetHat(27000));
    ASSERT_TRUE(platform::JoystickGetPosition(platform::kJoystick1, at));
    EXPECT_EQ(at.dwXpos, 0u);
    EXPECT_EQ(at.dwRpos, 65535u);
    EXPECT_EQ(at.dwButtons, 0x80000001u);
    EXPECT_EQ(at.dwButtonNumber, 2u);
    EXPECT_EQ(at.dwPOV, 27000u);

    // A two-axis stick leaves the throttle and rudder to the keys.
    platform::ScriptedJoystick plain(2);
    platform::InstallScriptedJoystick(&plain);
    ASSERT_TRUE(platform::JoystickGetCaps(platform::kJoystick1, caps));
    EXPECT_EQ(caps.numAxes, 2u);
    EXPECT_EQ(caps.wCaps & (platform::kJoyCapsHasZ | platform::kJoyCapsHasR), 0u);
    EXPECT_TRUE(caps.wCaps & platform::kJoyCapsHasPov);
    EXPECT_FALSE(plain.SetAxis(2, 0));

    platform::InstallScriptedJoystick(nullptr);
    if (platform::JoystickHeadless()) {
        EXPECT_FALSE(platform::JoystickGetCaps(platform::kJoystick1, caps));
        EXPECT_FALSE(platform::JoystickGetPosition(platform::kJoystick1, at));
    }
}

TEST(Joystick, ScriptedStickRefusesValuesOutOfRange) {
    platform::ScriptedJoystick stick(5);
    ASSERT_TRUE(stick.SetAxis(1, 100));
    ASSERT_TRUE(stick.SetButton(2, true));
    ASSERT_TRUE(stick.SetHat(9000));
    EXPECT_FALSE(stick.SetAxis(-1, 0));
    EXPECT_FALSE(stick.SetAxis(5, 0)) << "a five-axis stick has no V";
    EXPECT_FALSE(stick.SetAxis(1, 65536));
    EXPECT_FALSE(stick.SetButton(0, true));
    EXPECT_FALSE(stick.SetButton(33, true));
    EXPECT_FALSE(stick.SetHat(36000));
    EXPECT_TRUE(stick.SetAxis(4, 0));
    EXPECT_TRUE(stick.SetHat(platform::kJoyPovCentered));
    EXPECT_TRUE(stick.SetHat(9000));
    // The refused calls left the stick as it was.
    EXPECT_EQ(stick.Position().dwYpos, 100u);
    EXPECT_EQ(stick.Position().dwButtons, 0x2u);
    EXPECT_EQ(stick.Position().dwPOV, 9000u);
}

}  // namespace
