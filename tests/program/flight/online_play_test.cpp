// The online play script played headless against the test arena server in its own process,
// its sample scenario on the wall clock: a new pilot, the login, the arena map and aircraft
// page, a minute's flight among 31 bots with a hit and chat both ways, the server's exit, the
// map with the base the server destroyed, the comm page's chat, and "exit online" to the main
// menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/kernel/game_world.h"
#include "app/kernel/radio_chat_lines.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_list.h"
#include "platform/base/clock.h"
#include "program/flight/headless_flight.h"
#include "sim/aircraft/plane_object.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/disk_audio.h"
#include "tests/fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What the passes showed: the pages, the map's dots and destroyed first base after the flight,
// the comm page's chat lines and the remote aircraft in flight, at their most.
struct Seen {
    std::set<int32_t> pages;
    int dots = 0;
    int32_t firstBaseAfterFlight = -1;
    int chatOnCommPage = 0;
    int remoteAircraft = 0;
    bool flown = false;
    // Wall seconds: the server times the flight on its clock, which a loaded machine's passes
    // may fall behind.
    double flightStart = 0, flightEnd = 0;

    void Pass(const FlightPass& pass) {
        const CGameWorld& world = *pass.world;
        if (world.missionMode && world.view3DOn) {
            if (!flown) flightStart = platform::WallSeconds();
            flightEnd = platform::WallSeconds();
            flown = true;
            int remote = 0;
            for (const CProcess* process : world.objectList)
                if (const auto* plane = dynamic_cast<const CPlaneObject*>(process); plane && !plane->human) ++remote;
            remoteAircraft = std::max(remoteAircraft, remote);
            return;
        }
        if (world.missionMode) return;
        const int32_t id = int32_t(world.currentPage);
        pages.insert(id);
        const CMenuPage* page = GetMenuPage(id);
        if (id == 39 && page) {
            int shown = 0;
            for (int32_t slot = 1; slot <= 31; ++slot)
                shown += page->visible[FindPageElement(page, ("plane " + std::to_string(slot)).c_str())];
            dots = std::max(dots, shown);
            if (flown) firstBaseAfterFlight = page->currentFrame[FindPageElement(page, "Choisuel (Voza) base")];
        }
        if (id == 40 && world.chatLines) chatOnCommPage = std::max(chatOnCommPage, int(world.chatLines->HistoryCount()));
    }
};

TEST(OnlinePlay, TheScriptFliesAmongTheServersBotsAndLeavesTheArena) {
    TempDir dir;
    const std::string config = dir.Path() + "/config";
    fs::create_directories(config);
    ScopedEnv configHome("XDG_CONFIG_HOME", config.c_str());
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
    fixtures::ChildProcess server(VZ_TEST_ARENA_SERVER, {}, {"XDG_CONFIG_HOME=" + config});
    ASSERT_FALSE(server.Await("game ", 10000).empty()) << "the server listens and wrote its tickip";

    FlightOptions options;
    options.menus = true;
    options.developer = true;
    options.realPace = true;
    options.seconds = 160;
    options.frameEvery = 40;
    options.outDir = dir.Path() + "/out";
    std::string error;
    ASSERT_TRUE(LoadFlightScript(std::string(VZ_PLAY_DIR) + "/online.txt", options.script, error)) << error;
    HeadlessFlight flight(options);
    Seen seen;
    flight.SetObserver([&](const FlightPass& pass) { seen.Pass(pass); });
    ASSERT_EQ(flight.Fly(error), HeadlessFlight::Result::Flown) << error;

    const std::string& summary = flight.Summary();
    EXPECT_NE(summary.find("page: 4\nmission: .\\Missions\\OnlinePlayer.ssv\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("0: Osprey,"), std::string::npos) << summary;
    EXPECT_NE(summary.find("slots: 31 present"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Bandits north of the field\n"), std::string::npos) << "a line received";
    EXPECT_NE(summary.find(": Engaging\n"), std::string::npos) << "the line sent";
    for (int32_t page : {7, 5, 39, 44, 40}) EXPECT_TRUE(seen.pages.count(page)) << "page " << page;
    EXPECT_GT(seen.dots, 0) << "the bots show on the map";
    EXPECT_EQ(seen.firstBaseAfterFlight, 1) << "the base of object 54, destroyed by the server, is marked";
    EXPECT_GE(seen.chatOnCommPage, 3);
    EXPECT_EQ(seen.remoteAircraft, 31);
    EXPECT_GE(seen.flightEnd - seen.flightStart, 55.0) << "about a minute of flight";

    server.Terminate();
    std::map<std::string, int> heard;
    for (const std::string& line : server.Rest(10000)) {
        std::istringstream words(line);
        std::string name;
        int count = 0;
        if (words >> name >> count) heard[name] = count;
    }
    for (const char* name : {"tkLOGIN", "cnCLIENT_IS_READY", "rmRADIO_TALK", "wpHIT_SCORED_ON_BADGUY", "pcEXIT_FLIGHT"})
        EXPECT_GT(heard[name], 0) << name;
    EXPECT_GE(heard["piUSER_UPDATE"], 40) << "the updates on the 500 ms grid";
    EXPECT_EQ(server.Exit(5000), 0);
}

}  // namespace
