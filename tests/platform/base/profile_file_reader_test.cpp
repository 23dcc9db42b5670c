/*
 * Checks how strings and integers are read from a text file of bracketed sections and key lines. A
 * test puts its text on disk with Write, then reads it back through String or ReadProfileInt by
 * the path that SetUp chose. No text passes between tests, because TearDown removes the file; a
 * read made before Write therefore meets no file at all.
 */
#include "platform/base/profile_file_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ProfileFileReader : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time off each
        // other's file.
        path = (fs::temp_directory_path() / ("vz_profile_" + std::to_string(::getpid()) + ".MDF")).string();
    }
    void TearDown() override { fs::remove(path); }
    // Binary mode keeps "\r\n" and "\n" exactly as given. The temporary stream closes at the end
    // of the statement, so the text is complete before the next read.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string String(const char* section, const char* key, size_t size = 260) {
        return platform::ReadProfileString(path, section, key, "default", size);
    }
    std::string path;
};

TEST_F(ProfileFileReader, NamesMatchWithoutCaseAndTheFirstWins) {
    Write(
        "[GearDown]\r\n"
        "  Motions =  LeftGear, RightGear  \r\n"
        "motions = Second\r\n"
        "[other]\nMotions = Other\n"
        "[GEARDOWN]\nElement = Hidden\n");
    EXPECT_EQ(String("geardown", "MOTIONS"), "LeftGear, RightGear");
    EXPECT_EQ(String("Other", "motions"), "Other");
    // The keys of a second section of the same name are not seen.
    EXPECT_EQ(String("GearDown", "Element"), "default");
}

TEST_F(ProfileFileReader, OnlySemicolonLinesAreComments) {
    Write(
        "; Element = Commented\n"
        "[A]\n"
        "   ;Element = Commented\n"
        "#Key = Kept\n"
        "Element = Wing ; not a comment\n"
        "NoEquals\n");
    EXPECT_EQ(String("A", "Element"), "Wing ; not a comment");
    EXPECT_EQ(String("A", "#Key"), "Kept");
    EXPECT_EQ(String("A", "NoEquals"), "default");
}

TEST_F(ProfileFileReader, MissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(String("A", "Element"), "default");
    EXPECT_EQ(platform::ReadProfileInt(path, "A", "Tenths", 7), 7);
    // The two reads above had no file to open; from here the file exists and only the section or
    // the key is absent.
    Write("[A]\nTenths = 30\n");
    EXPECT_EQ(String("B", "Tenths"), "default");
    EXPECT_EQ(String("A", "Element"), "default");
    EXPECT_EQ(platform::ReadProfileInt(path, "B", "Tenths", 7), 7);
    EXPECT_EQ(platform::ReadProfileInt(path, "A", "Next", -3), -3);
}

TEST_F(ProfileFileReader, IntegersTakeBlanksAMinusAndLeadingDigits) {
    Write(
        "[A]\n"
        "Plain = 30\n"
        "Negative =   -12abc\n"
        "Letters = abc\n"
        "Dash = -\n"
        "Plus = +5\n"
        "Empty =\n"
        "Huge = 99999999999\n"
        "HugeNegative = -99999999999\n"
        "Spaced = 4 5\n");
    // A key without leading digits gives 0, but an empty value gives the caller's default, 9.
    // Values beyond the range of int stop at its limits.
    struct Case {
        const char* key;
        int want;
    } cases[] = {{"Plain", 30},     {"Negative", -12},         {"Letters", 0}, {"Dash", 0}, {"Plus", 0}, {"Empty", 9},
                 {"Huge", INT_MAX}, {"HugeNegative", INT_MIN}, {"Spaced", 4}};
    for (const Case& c : cases) EXPECT_EQ(platform::ReadProfileInt(path, "a", c.key, 9), c.want) << c.key;
}

TEST_F(ProfileFileReader, LongValuesAreCutToTheBufferLessOne) {
    const std::string value(300, 'x');
    Write("[A]\nMotions = " + value + "\n");
    EXPECT_EQ(String("A", "Motions", 260), value.substr(0, 259));
    EXPECT_EQ(String("A", "Motions", 255), value.substr(0, 254));
    // The default is cut by the same rule: size 4 leaves three characters of "default".
    EXPECT_EQ(String("A", "Missing", 4), "def");
}

}  // namespace
