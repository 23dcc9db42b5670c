#include "platform/input/joystick.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Tests run headless, so no real stick is ever read and the outputs stay as they were.
TEST(Joystick, HeadlessReportsNoStick) {
    // The display modules read the same variable; a run that set it keeps its value.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_TRUE(platform::JoystickHeadless());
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
