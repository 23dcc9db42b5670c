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
    const std::string want = (fs::canonical(root) / "data" / "Missions" / "Airbase.dat").string();
    const std::string resolved = platform::ResolveGamePath(".\\Missions\\Airbase.dat");
    EXPECT_EQ(fs::path(resolved).lexically_normal().string(), want);
    EXPECT_EQ(platform::FullPath(resolved), resolved);
    EXPECT_TRUE(platform::FindFirst(resolved).has_value());
    fs::current_path(previous);
}

TEST_F(PathsTest, PlayerDataGoesToUserFolder) {
    std::string path = platform::ResolveGamePath("playerdata//usaplayerdata.dat");
    EXPECT_EQ(path, (root / "user" / "PlayerData" / "usaplayerdata.dat").string());
    EXPECT_TRUE(fs::is_directory(root / "user" / "PlayerData"));
}

// ".." steps back within the path's folder; a path that would climb above it is refused,
// whether the folder is the data root or the player's.
TEST_F(PathsTest, AGamePathThatClimbsAboveItsFolderIsRefused) {
    const std::string data = (root / "data").string();
    const std::string player = (root / "user" / "PlayerData").string();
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
    for (const Case& c : cases) EXPECT_EQ(platform::ResolveGamePath(c.path), c.want) << c.path;
}

// The start says which folder it was given and what the system says about it.
TEST_F(PathsTest, TheDataRootMustBeAReadableFolderThatHoldsTheTree) {
    const fs::path data = root / "data";
    std::string error;
    EXPECT_FALSE(platform::CheckDataRoot(&error)) << "no SkyrendData yet";
    EXPECT_NE(error.find(data.string()), std::string::npos) << error;
    EXPECT_NE(error.find("holds no SkyrendData folder"), std::string::npos) << error;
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
        fs::permissions(data, fs::perms::owner_all);
    }
}

TEST_F(PathsTest, AnUnreadableFileGivesTheSystemsReason) {
    EXPECT_EQ(platform::UnreadableReason((root / "data" / "Missions" / "Airbase.dat").string()), "");
    EXPECT_EQ(platform::UnreadableReason((root / "data" / "nothing").string()), "No such file or directory");
    EXPECT_EQ(platform::UnreadableReason((root / "data" / "Missions").string()), "Is a directory");
    EXPECT_EQ(platform::UnreadableReason(""), "No such file or directory");
}

TEST(Settings, FileThenEnvironmentOverrideDefaults) {
    auto& s = platform::Settings::Get();
    std::string saved = s.Value(platform::kSettingDebugLog);
    ::unsetenv("VZ_DEBUG_LOG");
    s.Load("# comment\n debug_log = stderr \nunknown = 1\n");
    EXPECT_EQ(s.Value(platform::kSettingDebugLog), "stderr");
    EXPECT_EQ(s.Value("unknown"), "");
    ::setenv("VZ_DEBUG_LOG", "/tmp/x.log", 1);
    s.Load("debug_log = stderr\n");
    EXPECT_EQ(s.Value(platform::kSettingDebugLog), "/tmp/x.log");
    ::unsetenv("VZ_DEBUG_LOG");
    s.Load("");
    EXPECT_EQ(s.Value(platform::kSettingDebugLog), "off");
    s.Set(platform::kSettingDebugLog, saved);
}

// A numeric setting is its whole text as a decimal number within its range; anything else
// is refused with a text naming the setting, its variable, the value and the range.
TEST(Settings, NumbersAreParsedWholeAndRangeChecked) {
    auto& s = platform::Settings::Get();
    const std::string savedMemory = s.Value(platform::kSettingVideoMemoryKb);
    const std::string savedModulus = s.Value(platform::kSettingArchiveModulus);
    struct Case {
        const char* name;
        const char* text;
        uint64_t want;  // 0: refused
    } cases[] = {
        {platform::kSettingVideoMemoryKb, "4096", 4096},
        {platform::kSettingVideoMemoryKb, "1024", 1024},
        {platform::kSettingVideoMemoryKb, "1048576", 1048576},
        {platform::kSettingVideoMemoryKb, "1023", 0},
        {platform::kSettingVideoMemoryKb, "1048577", 0},
        {platform::kSettingVideoMemoryKb, "-1", 0},
        {platform::kSettingVideoMemoryKb, "99999999999999999999", 0},
        {platform::kSettingVideoMemoryKb, "18014398509481984", 0},  // 2^54, which times 1024 wraps to 0
        {platform::kSettingVideoMemoryKb, "0", 0},
        {platform::kSettingVideoMemoryKb, "abc", 0},
        {platform::kSettingVideoMemoryKb, "", 0},
        {platform::kSettingVideoMemoryKb, " 4096", 0},
        {platform::kSettingVideoMemoryKb, "+4096", 0},
        {platform::kSettingVideoMemoryKb, "4096kb", 0},
        {platform::kSettingVideoMemoryKb, "0x1000", 0},
        {platform::kSettingArchiveModulus, "1", 1},
        {platform::kSettingArchiveModulus, "255", 255},
        {platform::kSettingArchiveModulus, "0", 0},
        {platform::kSettingArchiveModulus, "256", 0},
    };
    for (const Case& c : cases) {
        s.Set(c.name, c.text);
        uint64_t value = 0;
        std::string error;
        EXPECT_EQ(s.Number(c.name, &value, &error), c.want != 0) << c.name << " = " << c.text;
        EXPECT_EQ(s.CheckNumbers(&error), c.want != 0) << c.name << " = " << c.text;
        if (c.want != 0) {
            EXPECT_EQ(value, c.want) << c.text;
            continue;
        }
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find("\"" + std::string(c.text) + "\""), std::string::npos) << error;
        const bool memory = std::string(c.name) == platform::kSettingVideoMemoryKb;
        EXPECT_NE(error.find(memory ? "VZ_VIDEO_MEMORY_KB" : "VZ_ARCHIVE_MODULUS"), std::string::npos) << error;
        EXPECT_NE(error.find(memory ? "from 1024 to 1048576" : "from 1 to 255"), std::string::npos) << error;
        s.Set(c.name, memory ? savedMemory : savedModulus);
    }
    s.Set(platform::kSettingVideoMemoryKb, savedMemory);
    s.Set(platform::kSettingArchiveModulus, savedModulus);
}

TEST(Clock, ManualClockWraps) {
    platform::SetManualClock(0xFFFFFFF0u);
    uint32_t before = platform::ClockMs();
    platform::AdvanceManualClock(0x20);
    EXPECT_EQ(static_cast<uint32_t>(platform::ClockMs() - before), 0x20u);
    platform::UseRealClock();
}

}  // namespace
