// The settings and the stick's bindings played headless from the main menu: the dialog answered
// as it opens, function 7 bound to button 3 on the joystick page, and the test mission flown
// with both; a second run finds them in the option files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "program/flight/headless_flight.h"
#include "sim/aircraft/plane_object.h"
#include "tests/fixtures/temp_dir.h"
#include "tools/kit/options/option_file_writer.h"

namespace {

constexpr int32_t kAirToAir = 1, kGroundTargets = 0;

class SettingsRun : public ::testing::Test {
protected:
    // What a run showed: the menu pages in their order, the flight's detail distance, and the
    // master mode just before and after button 3 went down.
    struct Seen {
        std::vector<uint32_t> pages;
        uint32_t detailDistance = 0;
        int32_t modeBeforeButton = -1, modeAfterButton = -1;
    };
    Seen Play(std::vector<FlightInput> script, uint32_t buttonMs) {
        FlightOptions options;
        options.menus = true;
        options.developer = true;
        options.seconds = 50;
        options.frameEvery = 0;
        options.outDir = dir.Path() + "/out";
        options.script = std::move(script);
        Seen seen;
        uint32_t ms = 0;
        HeadlessFlight run(options);
        run.SetObserver([&](const FlightPass& pass) {
            ms = pass.flightMs;
            const CGameWorld& w = *pass.world;
            if (!w.missionMode && (seen.pages.empty() || seen.pages.back() != w.currentPage))
                seen.pages.push_back(w.currentPage);
            if (!w.missionMode || !pass.player) return;
            if (const AppState* state = D3DAppGetAppState()) seen.detailDistance = state->detailDistance;
            if (ms + 1000 < buttonMs) seen.modeBeforeButton = pass.player->masterMode;
            if (ms < buttonMs + 1000) seen.modeAfterButton = pass.player->masterMode;
        });
        std::string error;
        EXPECT_EQ(run.Fly(error), HeadlessFlight::Result::Flown) << error;
        EXPECT_NE(run.Summary().find("mission: .\\Missions\\Testin.ssv\n"), std::string::npos) << run.Summary();
        EXPECT_NE(run.Summary().find("ended: yes"), std::string::npos) << run.Summary();
        return seen;
    }
    std::vector<uint8_t> File(const char* name) {
        std::ifstream in(dir.Path() + "/PlayerData/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
};

}  // namespace

TEST_F(SettingsRun, TheChosenSettingsAndButtonThreeOnShiftAFlyAndStayForTheNextRun) {
    std::vector<FlightInput> script;
    std::string error;
    ASSERT_TRUE(LoadFlightScript(VZ_PLAY_SETTINGS, script, error)) << error;
    const Seen first = Play(script, 16000);
    EXPECT_EQ(first.pages, (std::vector<uint32_t>{42, 4, 70, 3, 70, 4})) << "main, settings, joystick, settings, main";
    EXPECT_EQ(first.detailDistance, 105600u);
    EXPECT_EQ(first.modeBeforeButton, kGroundTargets);
    EXPECT_EQ(first.modeAfterButton, kAirToAir);

    // The files as the kit's own layout writes them.
    SetupVarsRecord expected;
    expected.words[3] = 0;  // the software driver draws no fog, which the load clears
    expected.words[7] = 105600;
    expected.words[10] = -5000;
    std::vector<uint8_t> words;
    ASSERT_TRUE(BuildSetupVars(expected, words, error)) << error;
    const std::vector<uint8_t> setupVars = File("SetupVars.bin");
    ASSERT_EQ(setupVars.size(), 708u);
    EXPECT_EQ(std::vector<uint8_t>(setupVars.begin(), setupVars.begin() + 112),
              std::vector<uint8_t>(words.begin(), words.begin() + 112));
    ButtonMap map = FactoryButtonMap();
    map[4] = 7;
    const std::vector<uint8_t> joystick = File("JoyStick.bin");
    EXPECT_EQ(joystick, BuildJoystickFile(map));

    // The next run flies with them without visiting the settings.
    std::istringstream again(
        "0 wait page 4 30\n3 char 1\n3 wait flight 30\n5 key-down SHIFT\n5 key-down G\n5 key-up G\n5 key-up SHIFT\n"
        "7 button 3 down\n7.3 button 3 up\n9 key-down J\n9 key-up J\n9 wait menus 60\n9 wait page 4 10\n");
    ASSERT_TRUE(ParseFlightScript(again, script, error)) << error;
    const Seen second = Play(script, 7000);
    EXPECT_EQ(second.detailDistance, 105600u);
    EXPECT_EQ(second.modeBeforeButton, kGroundTargets);
    EXPECT_EQ(second.modeAfterButton, kAirToAir);
    EXPECT_EQ(File("SetupVars.bin"), setupVars);
    EXPECT_EQ(File("JoyStick.bin"), joystick);
}
