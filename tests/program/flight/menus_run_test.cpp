// The headless tool started in the menus: the intro, the main menu, a quick launch and the way
// back, the quit from the menus, and a wait that runs past its bound.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>

#include "app/kernel/game_world.h"
#include "program/flight/headless_flight.h"
#include "tests/fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A parse error only records a test failure here; the caller still gets whatever the parser put in
// the list, so the flight that follows may fail as well.
std::vector<FlightInput> Script(const std::string& text) {
    std::istringstream in(text);
    std::vector<FlightInput> script;
    std::string error;
    EXPECT_TRUE(ParseFlightScript(in, script, error)) << error;
    return script;
}

class MenusRun : public ::testing::Test {
protected:
    // What the menu flights share; a test changes single fields afterwards, as the new pilot's
    // clears `developer`. The output goes under the fixture's temporary directory, beside the
    // player data.
    FlightOptions Options(uint32_t seconds) {
        FlightOptions options;
        options.menus = true;
        options.developer = true;
        options.seconds = seconds;
        options.frameEvery = 0;
        options.outDir = (fs::path(dir.Path()) / "out").string();
        return options;
    }
    // Reads the file's first four bytes as a little-endian number: 02 00 00 00 gives 2. The buffer
    // starts zeroed, so a missing file counts as 0 and the caller's comparison fails.
    uint32_t GameVarsCount() {
        std::ifstream in(dir.Path() + "/PlayerData/GameVars.bin", std::ios::binary);
        uint8_t b[4] = {};
        in.read(reinterpret_cast<char*>(b), 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }

    TempDir dir;
    // Must stay below `dir`: members are built in order of declaration, and this one needs the
    // directory's path. They end in reverse, so the setting goes before the directory. Each test
    // gets its own fixture, so player data lasts over the runs within a test but not from one test
    // to the next.
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
};

}  // namespace

TEST_F(MenusRun, TheIntroLeadsToTheMainMenuAndAQuickLaunchComesBackToIt) {
    FlightOptions options = Options(60);
    std::string error;
    ASSERT_TRUE(LoadFlightScript(VZ_PLAY_INTRO, options.script, error)) << error;
    // -1 stands for no page yet. The observer skips pages 38 and 42 and keeps the first other page
    // it meets; later pages don't overwrite it.
    int32_t firstMenuPage = -1;
    HeadlessFlight run(options);
    run.SetObserver([&](const FlightPass& pass) {
        if (firstMenuPage < 0 && pass.world->currentPage != 38 && pass.world->currentPage != 42)
            firstMenuPage = int32_t(pass.world->currentPage);
    });
    ASSERT_EQ(run.Fly(error), HeadlessFlight::Result::Flown) << error;
    const std::string& summary = run.Summary();
    EXPECT_EQ(firstMenuPage, 4);
    // One search string over three lines, so they must stand together and in this order. Page 4 is
    // also the first menu page checked above, which shows the run ended where the menus began.
    EXPECT_NE(summary.find("menus: yes\npage: 4\nmission: .\\Missions\\Testin.ssv\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("ended: yes"), std::string::npos) << summary;
    EXPECT_NE(summary.find("roster: no pilot file"), std::string::npos) << summary;
    // One set-up at the start and one after the flight.
    EXPECT_EQ(GameVarsCount(), 2u);
}

TEST_F(MenusRun, ANewPilotLogsOnFliesFreeAndIsOnTheRosterTheNextRunToo) {
    // Both runs use the same player data directory, so the second starts with the pilot the first
    // one left. Slot 1 must still be empty after it: logging on again must not add a second entry.
    for (int run = 0; run < 2; ++run) {
        FlightOptions options = Options(26);
        options.developer = false;
        std::string error;
        ASSERT_TRUE(LoadFlightScript(VZ_PLAY_NEW_PILOT, options.script, error)) << error;
        bool sawLogon = false;
        HeadlessFlight flight(options);
        // Collected with |= because the page changes during the run and only some passes show page
        // 7.
        flight.SetObserver([&](const FlightPass& pass) { sawLogon |= pass.world->currentPage == 7; });
        ASSERT_EQ(flight.Fly(error), HeadlessFlight::Result::Flown) << "run " << run << ": " << error;
        const std::string& summary = flight.Summary();
        EXPECT_TRUE(sawLogon) << run;
        EXPECT_NE(summary.find("menus: yes\npage: 5\nmission: .\\Missions\\FlyImmediate.ssv\n"), std::string::npos)
            << summary;
        EXPECT_NE(
            summary.find("roster:\n  0: Rookie, aircraft 0, rank 0, campaign 1, mission 1, credits 5000\n  1: empty\n"),
            std::string::npos)
            << summary;
    }
}

TEST_F(MenusRun, EscapeAndYesQuitTheMenusBeforeTheTimeIsOver) {
    FlightOptions options = Options(60);
    // The last number of a wait is its bound in seconds: up to 30 for page 4 to come up before the
    // keys are sent.
    options.script = Script("0 wait page 4 30\n0 key-down ESCAPE\n0 key-up ESCAPE\n0 char y\n");
    std::string error;
    HeadlessFlight run(options);
    ASSERT_EQ(run.Fly(error), HeadlessFlight::Result::Flown) << error;
    EXPECT_NE(run.Summary().find("page: 4"), std::string::npos);
    // The limit given above is 60 s, so a summary without that figure shows the run stopped early.
    // Change both together, or this check passes whatever happens.
    EXPECT_EQ(run.Summary().find("60.000 s"), std::string::npos) << run.Summary();
}

TEST_F(MenusRun, AWaitPastItsBoundFailsWithItsLine) {
    FlightOptions options = Options(30);
    options.script = Script("# the exit page never comes\n0 wait page 11 2\n");
    std::string error;
    HeadlessFlight run(options);
    EXPECT_EQ(run.Fly(error), HeadlessFlight::Result::Failed);
    EXPECT_EQ(error.rfind("line 2: waited 2 s for page 11; the game shows page ", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(options.outDir + "/summary.txt"));
}

// Words of slot 0 of the pilot file, read by the record's own layout: the name's 20 bytes, then
// credits, mission, mission over the campaign and campaign.
struct SavedCareer {
    int32_t credits = 0, mission = 0, totalMission = 0, campaign = 0;
};
// Compares names in lower case, so the file is found however its name is written. Without the file
// all fields stay 0, which the campaign test's checks reject; a missing folder throws.
SavedCareer ReadSlot0(const std::string& folder) {
    SavedCareer career;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = char(std::tolower(uint8_t(c)));
        if (name != "usaplayerdata.dat") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // 20 bytes of name and four words of 4 bytes make 36.
        uint8_t b[36] = {};
        in.read(reinterpret_cast<char*>(b), sizeof b);
        // Little-endian, put together unsigned before the cast: 88 13 00 00 gives 5000.
        const auto word = [&](int at) {
            return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
        };
        // Filled by position, so the offsets must follow the order of the struct's fields.
        career = {word(20), word(24), word(28), word(32)};
    }
    return career;
}

TEST_F(MenusRun, ACampaignMissionIsDebriefedSavedAndTheNextRunFliesTheNext) {
    const char* missions[2] = {".\\Missions\\USA\\Cmp1_Msn1.ssv", ".\\Missions\\USA\\Cmp1_Msn2.ssv"};
    // The second run depends on the first one's save. Run 0 flies the first mission and leaves
    // mission 2 with 12000 credits; run 1 flies the second and leaves mission 3 with 19000.
    for (int run = 0; run < 2; ++run) {
        FlightOptions options = Options(61);
        std::string error;
        ASSERT_TRUE(LoadFlightScript(VZ_PLAY_CAMPAIGN, options.script, error)) << error;
        std::set<uint32_t> pages;
        HeadlessFlight flight(options);
        flight.SetObserver([&](const FlightPass& pass) { pages.insert(pass.world->currentPage); });
        ASSERT_EQ(flight.Fly(error), HeadlessFlight::Result::Flown) << "run " << run << ": " << error;
        const std::string& summary = flight.Summary();
        EXPECT_NE(summary.find(std::string("menus: yes\npage: 10\nmission: ") + missions[run] + "\n"), std::string::npos)
            << summary;
        EXPECT_NE(summary.find("kills: enemy vehicles 2,"), std::string::npos) << summary;
        for (uint32_t page : {9u, 10u, 36u, 37u, 12u, 13u}) EXPECT_TRUE(pages.count(page)) << "run " << run << " page " << page;
        // Each mission earns 7000; the weapon bought after the booking is not saved yet.
        const int32_t credits = 5000 + 7000 * (run + 1);
        EXPECT_NE(summary.find("roster:\n  0: Kiro, aircraft 0, rank 0, campaign 1, mission " + std::to_string(run + 2) +
                               ", credits " + std::to_string(credits) + "\n"),
                  std::string::npos)
            << summary;
        // The summary's roster is the tool's own report; this reads the file on disk, so a booking
        // that was never written fails here.
        const SavedCareer saved = ReadSlot0(dir.Path() + "/PlayerData");
        EXPECT_EQ(saved.credits, credits);
        EXPECT_EQ(saved.campaign, 1);
        EXPECT_EQ(saved.mission, run + 2);
        EXPECT_EQ(saved.totalMission, run + 2);
    }
}
