/*
 * Checks that WriteAvi refuses an odd width without leaving the target or its ".tmp" file behind,
 * and reports a path it cannot create.
 */
#include "tools/kit/movie/avi_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(AviWriter, RefusesAnUnusableSpecAndLeavesNoFile) {
    std::string path = ::testing::TempDir() + "odd.avi";
    AviSpec spec;
    spec.width = 33;
    spec.draw = [](int, uint8_t*, int) {};
    std::string error;
    EXPECT_FALSE(WriteAvi(path, spec, &error));
    EXPECT_NE(error.find("even size"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // The width is even now, so only the path can fail.
    spec.width = 32;
    EXPECT_FALSE(WriteAvi("/nonexistent/dir/x.avi", spec, &error));
    EXPECT_NE(error.find("cannot create the file"), std::string::npos) << error;
}
