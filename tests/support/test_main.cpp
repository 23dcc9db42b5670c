#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/base/runtime.h"

// Every test binary starts from a fixed random seed and the real clock.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::SRand(1);
    return RUN_ALL_TESTS();
}
