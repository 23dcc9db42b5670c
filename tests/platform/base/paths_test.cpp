#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/clock.h"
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
    for (const char* p : {".\\Missions\\Airbase.dat", "missions\\AIRBASE.DAT", "Missions//airbase.dat", "./missions/Airbase.dat"})
        EXPECT_EQ(platform::ResolveGamePath(p), want) << p;
    // A missing file keeps the name as written below the matched folders.
    EXPECT_EQ(platform::ResolveGamePath("MISSIONS\\New.ssv"), (root / "data" / "Missions" / "New.ssv").string());
}

TEST_F(PathsTest, PlayerDataGoesToUserFolder) {
    std::string path = platform::ResolveGamePath("playerdata//usaplayerdata.dat");
    EXPECT_EQ(path, (root / "user" / "PlayerData" / "usaplayerdata.dat").string());
    EXPECT_TRUE(fs::is_directory(root / "user" / "PlayerData"));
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

TEST(Clock, ManualClockWraps) {
    platform::SetManualClock(0xFFFFFFF0u);
    uint32_t before = platform::ClockMs();
    platform::AdvanceManualClock(0x20);
    EXPECT_EQ(static_cast<uint32_t>(platform::ClockMs() - before), 0x20u);
    platform::UseRealClock();
}

}  // namespace
