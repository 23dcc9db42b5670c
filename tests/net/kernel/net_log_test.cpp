/*
 * Checks which log levels print by default, the shape of a log line, where long lines are cut, and
 * the copy that goes to a debug file. Log calls run inside Captured, which returns what they wrote
 * to stderr. The switches are global, so the fixture resets them around each of its tests. The
 * last test covers the line reader on its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "net/kernel/net_log.h"
#include "platform/base/settings.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Takes a plain function pointer, so a lambda passed here cannot capture; what it shares with the
// test has to be static.
std::string Captured(void (*write)()) {
    ::testing::internal::CaptureStderr();
    write();
    return ::testing::internal::GetCapturedStderr();
}

class NetLogTest : public ::testing::Test {
protected:
    void SetUp() override { NetLogResetForTests(); }
    void TearDown() override { NetLogResetForTests(); }
};

TEST_F(NetLogTest, DefaultSwitchesAndLineShape) {
    const bool expected[NET_LOG_LEVELS] = {true, false, true, false, false, true, false, false, false, false, false};
    const char* names[NET_LOG_LEVELS] = {"INFO", "WARN", "ERROR", "DEBUG", "TRACE", "FIXED",
                                         "TALK", "GUN",  "HACK",  "MSG",   "COM"};
    for (int level = 0; level < NET_LOG_LEVELS; ++level) {
        EXPECT_EQ(NetLogOn(level), expected[level]) << level;
        EXPECT_STREQ(NetLogLevelName(level), names[level]);
    }
    static int evaluated = 0;
    const std::string log = Captured([] {
        PK_LOG(NET_ERROR, "Bad Check Sum\n");
        // The MSG and COM switches are off, so the macro must skip the call before evaluating its
        // arguments; evaluated stays 0.
        PK_LOG(NET_MSG, "Msg Sent %d", ++evaluated);
        PK_LOG(NET_COM, "Writing Fd=%d", ++evaluated);
    });
    EXPECT_EQ(evaluated, 0);
    // The logger adds its own newline after the one in the text, hence two at the end.
    EXPECT_TRUE(std::regex_match(log, std::regex("[0-9]+:Vexal:ERROR\\(pkkern,[0-9]+\\)-Bad Check Sum\n\n"))) << log;
}

TEST_F(NetLogTest, CallersArgumentsAndOutsideTexts) {
    const std::string log = Captured([] {
        PK_LOG(NET_INFO, "value %d", 42);
        // Text from outside goes in as an argument and must come out unchanged, its percent signs
        // not read as a format.
        PK_LOG(NET_INFO, "server said %s", "%n%s%x");
        PK_LOG(NET_FIXED, "%s", std::string(5000, 'z').c_str());
    });
    std::istringstream lines(log);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_NE(first.find(":INFO(pkkern,"), std::string::npos);
    EXPECT_EQ(first.substr(first.find(")-")), ")-value 42");
    EXPECT_EQ(second.substr(second.find(")-")), ")-server said %n%s%x");
    // The limit covers the whole line, prefix included, so fewer than 998 of the 5000 letters
    // remain.
    EXPECT_EQ(third.size(), 998u);
    EXPECT_EQ(third.back(), 'z');
    EXPECT_TRUE(lines.get() == EOF);
}

TEST_F(NetLogTest, DebugSwitchCopiesEveryLineToTheDebugLog) {
    TempDir dir;
    const std::string path = dir.File("net_debug.log");
    platform::Settings::Get().Set(platform::kSettingDebugLog, path);
    NetLogSetSwitch(NET_DEBUG, true);
    Captured([] {
        PK_LOG(NET_ERROR, "failed %d", 7);
        PK_LOG(NET_INFO, "%s", std::string(5000, 'q').c_str());
    });
    std::ifstream in(path);
    std::string error, info;
    std::getline(in, error);
    std::getline(in, info);
    EXPECT_NE(error.find(":ERROR(pkkern,"), std::string::npos) << error;
    EXPECT_EQ(error.substr(error.find(")-")), ")-failed 7");
    // The file copy is cut much shorter than the 998 characters on stderr, again counting the
    // prefix.
    EXPECT_EQ(info.size(), 255u);
    EXPECT_EQ(info.back(), 'q');
}

TEST(ReadLineStripped, ReadsLinesWithoutTheirNewline) {
    TempDir dir;
    const std::string path = dir.File("lines.txt");
    std::ofstream(path) << "abcd\nxy\n";
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_TRUE(f);
    // Room for four characters and the terminator. "abcd" fills it and leaves its newline unread,
    // while "xy" and its newline fit together, so that newline is stripped in the same call.
    char buffer[5];
    // A line of exactly size - 1 characters comes whole; its newline is the next call's line.
    EXPECT_STREQ(ReadLineStripped(buffer, 5, f), "abcd");
    EXPECT_STREQ(ReadLineStripped(buffer, 5, f), "");
    EXPECT_STREQ(ReadLineStripped(buffer, 5, f), "xy");
    EXPECT_EQ(ReadLineStripped(buffer, 5, f), nullptr);
    std::fclose(f);
}

}  // namespace
