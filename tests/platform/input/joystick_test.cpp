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

}  // namespace
