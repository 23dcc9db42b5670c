/*
 * Checks how paths written by the game become paths on disk, how the data root is vetted, how
 * settings are loaded and range-checked, and that the clock wraps. Path lookups read the data root
 * and the player folder from one process-wide settings object, so a test sets them before it
 * resolves anything and restores them afterwards. Settings are layered: a default gives way to the
 * loaded text, and that to an environment variable. The working folder, the environment and the
 * manual clock are shared by the process too, and need the same care.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/clock.h"
#include "platform/base/path_functions.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
protected:
    // The player folder lies outside the data root, so a path sent to the wrong one of the two
    // shows in the result. Only the data tree is created here; "user" does not exist until a test
    // needs it.
    void SetUp() override {
        root = fs::temp_directory_path() / ("vz_paths_" + std::to_string(::getpid()));
        fs::create_directories(root / "data" / "Missions");
        std::ofstream(root / "data" / "Missions" / "Airbase.dat") << "1";
        saved = platform::Settings::Get().Value(platform::kSettingDataRoot);
        savedPlayer = platform::Settings::Get().Value(platform::kSettingPlayerData);
        platform::Settings::Get().Set(platform::kSettingDataRoot, (root / "data").string());
        platform::Settings::Get().Set(platform::kSettingPlayerData, (root / "user" / "PlayerData").string());
    }
    void TearDown() override {
        platform::Settings::Get().Set(platform::kSettingDataRoot, saved);
        platform::Settings::Get().Set(platform::kSettingPlayerData, savedPlayer);
        fs::remove_all(root);
    }
    fs::path root;
    std::string saved, savedPlayer;
};

// The four spellings differ in case, in slash or backslash, in a doubled separator and in a
// leading "." step, yet give the one name that is on disk.
TEST_F(PathsTest, GamePathsResolveCaseInsensitively) {
    std::string want = (root / "data" / "Missions" / "Airbase.dat").string();
    for (const char* p :
         {".\\Missions\\Airbase.dat", "missions\\AIRBASE.DAT", "Missions//airbase.dat", "./missions/Airbase.dat"})
        EXPECT_EQ(platform::ResolveGamePath(p), want) << p;
    // A missing file keeps the name as written below the matched folders.
    EXPECT_EQ(platform::ResolveGamePath("MISSIONS\\New.ssv"), (root / "data" / "Missions" / "New.ssv").string());
}

// A root given relative to the working folder (as "build/test/data") is taken as the absolute
// folder, so a path already resolved under it resolves to itself again: a model's motion
// profile is looked up from the model's resolved path.
TEST_F(PathsTest, ARelativeDataRootIsTakenFromTheWorkingFolder) {
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    platform::Settings::Get().Set(platform::kSettingDataRoot, "data");
    // The temporary folder may itself be reached through a link, while the working folder is
    // reported with links resolved; canonical brings the expected path to the same form.
    const std::string want = (fs::canonical(root) / "data" / "Missions" / "Airbase.dat").string();
    const std::string resolved = platform::ResolveGamePath(".\\Missions\\Airbase.dat");
    EXPECT_EQ(fs::path(resolved).lexically_normal().string(), want);
    EXPECT_EQ(platform::FullPath(resolved), resolved);
    EXPECT_TRUE(platform::FindFirst(resolved).has_value());
    // The working folder belongs to the whole process, and TearDown is about to delete this one.
    // The checks above are EXPECTs, so a failed one still lets the test get here.
    fs::current_path(previous);
}

TEST_F(PathsTest, PlayerDataGoesToUserFolder) {
    // The folder name matches in any case and the doubled slash counts as one. Resolving also
    // creates the player folder, which SetUp left out.
    std::string path = platform::ResolveGamePath("playerdata//usaplayerdata.dat");
    EXPECT_EQ(path, (root / "user" / "PlayerData" / "usaplayerdata.dat").string());
    EXPECT_TRUE(fs::is_directory(root / "user" / "PlayerData"));
}

// ".." steps back within the path's folder; a path that would climb above it is refused,
// whether the folder is the data root or the player's.
TEST_F(PathsTest, AGamePathThatClimbsAboveItsFolderIsRefused) {
    const std::string data = (root / "data").string();
    const std::string player = (root / "user" / "PlayerData").string();
    // Steps are counted from the path's own base. "PlayerData\..\x" is refused although it would
    // still land inside the data root if taken from there. "Missions\x\..\..\SkyrendData" goes
    // down two and back two, which is allowed, and x need not exist.
    struct Case {
        const char* path;
        std::string want;
    } cases[] = {
        {"Missions\\..\\Missions\\Airbase.dat", data + "/Missions/Airbase.dat"},
        {"Missions\\x\\..\\..\\SkyrendData", data + "/SkyrendData"},
        {"PlayerData\\pilots\\..\\a.dat", player + "/a.dat"},
        {"PlayerData\\..\\..\\x", ""},
        {"PlayerData\\..\\x", ""},
        {"..\\x", ""},
        {"Missions\\..\\..\\x", ""},
        {".\\..", ""},
        {"/tmp/../../etc", ""},
    };
    for (const Case& c : cases) {
        // Captured anew for each case, so the log holds the output of this one call. The capture
        // has to be collected before the next one starts, as googletest allows one at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::ResolveGamePath(c.path), c.want) << c.path;
        const std::string log = testing::internal::GetCapturedStderr();
        // The refusal names the path as the game wrote it.
        if (c.want.empty())
            EXPECT_NE(log.find("refused the game path \"" + std::string(c.path) + "\""), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }
}

// The start says which folder it was given and what the system says about it.
TEST_F(PathsTest, TheDataRootMustBeAReadableFolderThatHoldsTheTree) {
    const fs::path data = root / "data";
    std::string error;
    EXPECT_FALSE(platform::CheckDataRoot(&error)) << "no SkyrendData yet";
    EXPECT_NE(error.find(data.string()), std::string::npos) << error;
    EXPECT_NE(error.find("holds no SkyrendData folder"), std::string::npos) << error;
    // The lower-case name is enough, so the tree's folder is matched without regard to case.
    fs::create_directories(data / "skyrenddata");
    EXPECT_TRUE(platform::CheckDataRoot(&error)) << error;

    struct Case {
        fs::path root;
        const char* reason;
    } cases[] = {
        {root / "missing", "No such file or directory"},
        {data / "Missions" / "Airbase.dat", "it is not a folder"},
        {root / "user", "holds no SkyrendData folder"},
    };
    fs::create_directories(root / "user");
    for (const Case& c : cases) {
        platform::Settings::Get().Set(platform::kSettingDataRoot, c.root.string());
        // Cleared so that the text of the previous case cannot satisfy the checks below.
        error.clear();
        EXPECT_FALSE(platform::CheckDataRoot(&error)) << c.root;
        EXPECT_NE(error.find("\"" + c.root.string() + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    if (::geteuid() != 0) {  // the superuser reads every folder
        fs::permissions(data, fs::perms::none);
        platform::Settings::Get().Set(platform::kSettingDataRoot, data.string());
        EXPECT_FALSE(platform::CheckDataRoot(&error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
        // Without its permissions back, the folder could not be listed and TearDown would fail to
        // remove it.
        fs::permissions(data, fs::perms::owner_all);
    }
}

TEST_F(PathsTest, AnUnreadableFileGivesTheSystemsReason) {
    EXPECT_EQ(platform::UnreadableReason((root / "data" / "Missions" / "Airbase.dat").string()), "");
    EXPECT_EQ(platform::UnreadableReason((root / "data" / "nothing").string()), "No such file or directory");
    // Opening a folder for reading succeeds on Linux, and it is the read that fails, so a
    // successful open alone does not make a path readable.
    EXPECT_EQ(platform::UnreadableReason((root / "data" / "Missions").string()), "Is a directory");
    EXPECT_EQ(platform::UnreadableReason(""), "No such file or directory");
}

TEST(Settings, FileThenEnvironmentOverrideDefaults) {
    auto& s = platform::Settings::Get();
    std::string saved = s.Value(platform::kSettingDebugLog);
    ::unsetenv("VZ_DEBUG_LOG");
    // Comment lines are skipped, blanks around name and value are dropped, and a name that is not
    // a known setting is ignored without spoiling the lines after it.
    s.Load("# comment\n debug_log = stderr \nunknown = 1\n");
    EXPECT_EQ(s.Value(platform::kSettingDebugLog), "stderr");
    EXPECT_EQ(s.Value("unknown"), "");
    ::setenv("VZ_DEBUG_LOG", "/tmp/x.log", 1);
    // The variable was set before this Load, and wins over the same setting in the text.
    s.Load("debug_log = stderr\n");
    EXPECT_EQ(s.Value(platform::kSettingDebugLog), "/tmp/x.log");
    ::unsetenv("VZ_DEBUG_LOG");
    // Each Load starts again from the defaults: neither the earlier text nor the variable's value,
    // now unset, is carried over.
    s.Load("");
    EXPECT_EQ(s.Value(platform::kSettingDebugLog), "off");
    // The banner must match a server's line byte for byte: its trailing blank survives the
    // file (and a CRLF ending), where every other value is trimmed.
    const std::string banner = s.Value(platform::kSettingOnlineBanner);
    EXPECT_EQ(banner.size(), 54u);
    EXPECT_EQ(banner.back(), ' ');
    // Two blanks before the value are dropped and the one after it is kept, while the carriage
    // return goes. The debug_log line loses its trailing blank as well.
    s.Load("online_banner =  Line with a blank \r\ndebug_log = stderr \r\n");
    EXPECT_EQ(s.Value(platform::kSettingOnlineBanner), "Line with a blank ");
    EXPECT_EQ(s.Value(platform::kSettingDebugLog), "stderr");
    // Drops the test's banner, which is not saved by itself; the debug log then gets its old value
    // back.
    s.Load("");
    s.Set(platform::kSettingDebugLog, saved);
}

// A numeric setting is its whole text as a decimal number within its range (render_threads
// also takes "auto", which reads as 0); anything else is refused with a text naming the
// setting, its variable, the value and the range.
TEST(Settings, NumbersAreParsedWholeAndRangeChecked) {
    auto& s = platform::Settings::Get();
    struct Range {
        const char* name;
        const char* environment;
        const char* range;
    };
    const Range memory{platform::kSettingVideoMemoryKb, "VZ_VIDEO_MEMORY_KB", "from 1024 to 1048576."};
    const Range modulus{platform::kSettingArchiveModulus, "VZ_ARCHIVE_MODULUS", "from 1 to 255."};
    const Range threads{platform::kSettingRenderThreads, "VZ_RENDER_THREADS", "from 1 to 64 or \"auto\"."};
    // Several refused texts are ones strtoull would accept: a leading blank or plus sign, "-1",
    // which it wraps to 2^64 - 1, and "4096kb", where it stops at the k. The setting is held by
    // reference, so the three ranges above must outlive the table.
    struct Case {
        const Range& setting;
        const char* text;
        bool accepted;
        uint64_t want;
    } cases[] = {
        {memory, "4096", true, 4096},
        {memory, "1024", true, 1024},
        {memory, "1048576", true, 1048576},
        {memory, "1023", false, 0},
        {memory, "1048577", false, 0},
        {memory, "-1", false, 0},
        {memory, "99999999999999999999", false, 0},
        {memory, "18014398509481984", false, 0},  // 2^54, which times 1024 wraps to 0
        {memory, "0", false, 0},
        {memory, "abc", false, 0},
        {memory, "", false, 0},
        {memory, " 4096", false, 0},
        {memory, "+4096", false, 0},
        {memory, "4096kb", false, 0},
        {memory, "0x1000", false, 0},
        {memory, "auto", false, 0},
        {modulus, "1", true, 1},
        {modulus, "255", true, 255},
        {modulus, "0", false, 0},
        {modulus, "256", false, 0},
        {threads, "1", true, 1},
        {threads, "64", true, 64},
        {threads, "auto", true, 0},
        {threads, "", true, 0},
        {threads, "0", false, 0},
        {threads, "65", false, 0},
        {threads, "-1", false, 0},
        {threads, "abc", false, 0},
        {threads, "99999999999", false, 0},
        {threads, "Auto", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting.name) + " = \"" + c.text + "\"");
        const std::string saved = s.Value(c.setting.name);
        s.Set(c.setting.name, c.text);
        // 7 is the expected value of no row, so an accepted number that was never stored would
        // show. Starting from 0 would hide that for "auto".
        uint64_t value = 7;
        std::string error;
        EXPECT_EQ(s.Number(c.setting.name, &value, &error), c.accepted);
        // No name is passed here, so the accepted rows pass only while the other numeric settings
        // hold valid values too.
        EXPECT_EQ(s.CheckNumbers(&error), c.accepted);
        // Restored before the results are looked at, so the continue below cannot skip it.
        s.Set(c.setting.name, saved);
        if (c.accepted) {
            EXPECT_EQ(value, c.want);
            continue;
        }
        // For 1023 the text must contain: (VZ_VIDEO_MEMORY_KB) is "1023"; it must be a whole
        // number from 1024 to 1048576.
        EXPECT_NE(error.find(std::string("The setting ") + c.setting.name + " (" + c.setting.environment + ") is \"" +
                             c.text + "\"; it must be a whole number " + c.setting.range),
                  std::string::npos)
            << error;
    }
}

TEST(Clock, ManualClockWraps) {
    platform::SetManualClock(0xFFFFFFF0u);
    uint32_t before = platform::ClockMs();
    platform::AdvanceManualClock(0x20);
    // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10; 0x10 - 0xFFFFFFF0 in 32 bits is 0x20 again.
    // Elapsed time is right across the wrap only as an unsigned 32-bit difference, not by
    // comparing the two readings.
    EXPECT_EQ(static_cast<uint32_t>(platform::ClockMs() - before), 0x20u);
    // The manual clock would otherwise stay in force for later tests in this process.
    platform::UseRealClock();
}

}  // namespace
