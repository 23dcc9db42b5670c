#include <gtest/gtest.h>

#include <fenv.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/runtime.h"

// Every test binary runs headless unless a test asks for a display itself, from a fixed
// random seed and the real clock, with a temporary folder of its own: CTest runs the tests
// of one binary as parallel processes, and they must not share scratch files. Invalid
// operations, divisions by zero and overflows trap, so a NaN or an infinity fails the test
// where it starts rather than somewhere downstream; VZ_FP_TRAPS=0 leaves them off for the
// pass on a real display, whose system graphics drivers compute with the exceptions masked.
// Sockets reach only this machine's loopback addresses.
int main(int argc, char** argv) {
    const char* traps = std::getenv("VZ_FP_TRAPS");
    if (!traps || std::string(traps) != "0") ::feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("VZ_NET_LOOPBACK_ONLY", "1", 1);
    std::string scratch = (std::filesystem::temp_directory_path() / "vz_test_XXXXXX").string();
    bool haveScratch = ::mkdtemp(scratch.data()) != nullptr;
    if (haveScratch) {
        ::setenv("TEST_TMPDIR", scratch.c_str(), 1);
        ::setenv("TMPDIR", scratch.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    platform::SRand(1);
    int result = RUN_ALL_TESTS();
    if (haveScratch) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return result;
}
