#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/clock.h"
#include "platform/base/runtime.h"

// Every test binary runs headless unless a test asks for a display itself, from a fixed
// random seed and the real clock.
int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::SRand(1);
    return RUN_ALL_TESTS();
}
