// The play scripts of the training and learning pages, flown headless from the menus: each
// ends on its page, loaded its mission, and flew what the pages chose.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/kernel/game_world.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_list.h"
#include "program/flight/headless_flight.h"
#include "sim/aircraft/plane_object.h"
#include "tests/fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own fixture object, so the pilot file and the set of visited pages start out
// empty and nothing carries over between tests. Play flies the script to its end; the tests then
// read three things: the summary, the pages, and what their own observers kept.
class TrainingPlay : public ::testing::Test {
protected:
    // Plays data/play/NAME.txt as a new player would, with a new pilot file.
    std::string Play(const std::string& name, const std::function<void(const FlightPass&)>& observer) {
        FlightOptions options;
        options.menus = true;
        options.seconds = 40;
        options.frameEvery = 0;
        options.outDir = (fs::path(dir.Path()) / "out").string();
        std::string error;
        // An ASSERT cannot be used in a function that returns a string, so a script that fails to
        // load is reported here and the run still goes on.
        EXPECT_TRUE(LoadFlightScript(std::string(VZ_PLAY_DIR) + "/" + name + ".txt", options.script, error)) << error;
        HeadlessFlight flight(options);
        // The page is noted before the test's own observer runs, so an observer that returns early
        // loses no page.
        flight.SetObserver([&](const FlightPass& pass) {
            // A set drops order and repeats: it tells that a page was shown at some pass, not when
            // or how often.
            pages.insert(int32_t(pass.world->currentPage));
            observer(pass);
        });
        EXPECT_EQ(flight.Fly(error), HeadlessFlight::Result::Flown) << error;
        return flight.Summary();
    }
    static bool Has(const std::string& summary, const std::string& text) {
        return summary.find(text) != std::string::npos;
    }

    // Keep dir above playerData: members are built in this order and the setting's path comes from
    // dir. They are destroyed in reverse, so the setting goes before the folder.
    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
    std::set<int32_t> pages;
};

TEST_F(TrainingPlay, TheLandingExerciseFliesWhatTheConfigurationPageChose) {
    std::string flown;
    const std::string summary = Play("training-landing", [&](const FlightPass& pass) {
        // There is no player while the menus show. The empty check keeps the first pass that has
        // one, so later changes to the aircraft do not count.
        if (pass.player && flown.empty())
            flown =
                "type " + std::to_string(pass.player->modelId) + " wings " + std::to_string(pass.player->wingStoreType);
    });
    // One string spans both lines, so the mission must follow page 17 directly in the summary.
    EXPECT_TRUE(Has(summary, "page: 17\nmission: .\\Missions\\Training\\Training_BaseLanding.ssv\n")) << summary;
    EXPECT_TRUE(pages.count(18));
    EXPECT_EQ(flown, "type 3 wings 1") << "the Ride Zire with the EPSP, as page 18 chose";
}

TEST_F(TrainingPlay, ABoughtWeaponFittedOnTheConfigurationPageFliesTheCampaignMission) {
    std::string flown;
    const std::string summary = Play("config", [&](const FlightPass& pass) {
        if (pass.player && flown.empty()) flown = "wings " + std::to_string(pass.player->wingStoreType);
    });
    EXPECT_TRUE(Has(summary, "mission: .\\Missions\\USA\\Cmp1_Msn1.ssv\n")) << summary;
    EXPECT_TRUE(pages.count(13) && pages.count(18));
    EXPECT_EQ(flown, "wings 1") << "the EPSP bought on the order and placed on page 18";
    EXPECT_TRUE(Has(summary, "0: Rookie, aircraft 0, rank 0, campaign 1, mission 1, credits 0\n")) << summary;
}

TEST_F(TrainingPlay, GroupCFliesTheAircraftChosenOnTheList) {
    std::map<uint32_t, int> enemies;  // by type, in the first pass that has the player
    const std::string summary = Play("training-air2air", [&](const FlightPass& pass) {
        // Once a pass has counted any aircraft, later passes are skipped; otherwise the tallies
        // would add up, 4 of a type becoming 8 on the next pass.
        if (!pass.player || !enemies.empty()) return;
        for (const CProcess* process : pass.world->objectList)
            if (const auto* plane = dynamic_cast<const CPlaneObject*>(process); plane && !plane->human)
                ++enemies[plane->modelId];
    });
    EXPECT_TRUE(Has(summary, "page: 22\nmission: .\\Missions\\Training\\Training_Air2Air.ssv\n")) << summary;
    EXPECT_TRUE(pages.count(35));
    // The whole map is compared, so an aircraft of a fourth type fails the test as a wrong count
    // does.
    EXPECT_EQ(enemies, (std::map<uint32_t, int>{{11, 4}, {14, 4}, {20, 4}}));
}

TEST_F(TrainingPlay, BaseCLoadsItsMissionAndReturnsToThePage) {
    uint32_t variant = 0;
    const std::string summary =
        Play("training-air2ground", [&](const FlightPass& pass) { variant = pass.world->airToGroundVariant; });
    EXPECT_TRUE(Has(summary, "page: 23\nmission: .\\Missions\\Training\\Training_Air2GR_C.ssv\n")) << summary;
    EXPECT_EQ(variant, 2u);
}

TEST_F(TrainingPlay, TheLearningCentrePagesThroughItsSubjectsAndBack) {
    std::string seen;  // page 8's shown view and subject, each time it changes
    const std::string summary = Play("learning", [&](const FlightPass& pass) {
        if (pass.world->currentPage != 8) return;
        const CMenuPage* page = GetMenuPage(8);
        for (const char* view : {"weapon pics", "weapon info"}) {
            const int32_t e = FindPageElement(page, view);
            if (!page->visible[e]) continue;
            const std::string now = std::string(view) + " " + std::to_string(page->currentFrame[e]) + ";";
            // Appends only when the text does not already end with this entry. The size test comes
            // first because the unsigned subtraction would wrap and compare would throw. Were both
            // views visible at once, each pass would append both again, so the expected text also
            // proves that they take turns.
            if (seen.size() < now.size() || seen.compare(seen.size() - now.size(), now.size(), now) != 0) seen += now;
        }
    });
    // The step line follows the page directly, where the training runs have their mission line: no
    // mission was loaded.
    EXPECT_TRUE(Has(summary, "menus: yes\npage: 5\nstep:")) << summary;
    EXPECT_TRUE(pages.count(34) && pages.count(6));
    // Changing from pictures to information keeps the subject: frame 1 is followed by frame 1.
    EXPECT_EQ(seen, "weapon pics 0;weapon pics 33;weapon pics 0;weapon pics 1;weapon info 1;weapon info 33;");
}

}  // namespace
