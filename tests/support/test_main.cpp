#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/clock.h"
#include "platform/base/runtime.h"

// Leaks inside system libraries that the program cannot free (display and sound drivers).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2\nleak:libX11\nleak:libxcb\nleak:libdbus\nleak:libfontconfig\nleak:libasound\n"
           "leak:libpulse\nleak:libavcodec\nleak:libavformat\n";
}

// Every test binary runs headless unless a test asks for a display itself, from a fixed
// random seed and the real clock.
int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::SRand(1);
    return RUN_ALL_TESTS();
}
