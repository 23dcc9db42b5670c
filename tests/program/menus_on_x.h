#pragma once
// The game's real window on an X display of the test's own: the mouse and the keys come from
// xdotool as a player's would, and each page is told by the number plate of a screenshot, set
// against the plate of the page's own bitmap.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "app/kernel/game_world.h"
#include "frontend/menu/front_end.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_list.h"
#include "platform/base/settings.h"
#include "platform/video/png_writer.h"
#include "program/application.h"
#include "sim/setup/setup_object.h"
#include "tests/fixtures/disk_audio.h"
#include "tests/fixtures/own_display.h"
#include "tests/fixtures/temp_dir.h"

namespace menus_on_x {

using Clock = std::chrono::steady_clock;

inline bool Installed(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) == 0;
}

inline std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        for (int c; (c = std::fgetc(pipe)) != EOF;) out += char(c);
        pclose(pipe);
    }
    return out;
}

class MenusOnX : public ::testing::Test {
protected:
    // Passes until the condition holds, at most `seconds` of real time.
    bool PassUntil(const std::function<bool()>& done, double seconds) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (Clock::now() < end) {
            if (!app.Pass()) return false;
            if (done()) return true;
        }
        return false;
    }
    void PassFor(double seconds) {
        PassUntil([] { return false; }, seconds);
    }
    bool OnPage(int32_t id) {
        return PassUntil([&] { return !world()->view3DOn && world()->currentPage == uint32_t(id); }, 15);
    }
    CGameWorld* world() { return app.World(); }

    // The window's place on the screen, from xdotool.
    bool FindWindow() {
        const std::string id = Output("xdotool search --name 'Vavezurodu' | head -1");
        if (id.empty()) return false;
        window = id.substr(0, id.find('\n'));
        const std::string shell = Output("xdotool getwindowgeometry --shell " + window);
        const char* at = std::strstr(shell.c_str(), "X=");
        return at && std::sscanf(at, "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &left, &top, &width, &height) == 4;
    }
    // A frame pixel as xdotool's screen position.
    std::string ScreenPoint(int32_t x, int32_t y) const {
        return std::to_string(left + x * width / 640) + " " + std::to_string(top + y * height / 480);
    }
    // A left click at the centre of the shown page's hot-spot.
    void ClickSpot(const char* name) {
        CMenuPage* page = GetMenuPage(int32_t(world()->currentPage));
        ASSERT_NE(page, nullptr);
        const int32_t h = FindHotSpot(page, name);
        ASSERT_STREQ(page->hotSpots.names[h], name);
        int32_t x = 0, y = 0;
        const int32_t corners = page->hotSpots.pointCounts[h];
        for (int32_t k = 0; k < corners; ++k) {
            x += page->hotSpots.points[k][h].x;
            y += page->hotSpots.points[k][h].y;
        }
        Xdotool("mousemove " + ScreenPoint(x / corners, y / corners) + " click 1");
    }
    void Xdotool(const std::string& words) { ASSERT_EQ(std::system(("xdotool " + words).c_str()), 0) << words; }

    // The screen as a 640 x 480 picture, saved as NAME.png in the test's folder.
    std::string Screenshot(const std::string& name) {
        const std::string shot = dir.Path() + "/" + name + ".png";
        const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) +
                                     "+" + std::to_string(top);
        EXPECT_EQ(std::system(("import -window root -crop " + geometry + " +repage -resize 640x480! " + shot).c_str()),
                  0);
        return shot;
    }
    // How far the screen's number plate is from the shown page's own; the screenshot is kept as
    // NAME.png in `keep` when one is given.
    double PlateDifference(const std::string& name, const std::string& keep = "") {
        CMenuPage* page = GetMenuPage(int32_t(world()->currentPage));
        const std::string own = dir.Path() + "/" + name + "_page.png";
        std::string error;
        EXPECT_TRUE(platform::SaveSurfacePng(*page->bitmap, own, &error)) << error;
        const std::string shot = Screenshot(name);
        const std::string plate = " -crop 40x24+596+452 +repage ";
        const std::string out =
            Output("convert " + own + plate + dir.Path() + "/a.png && convert " + shot + plate + dir.Path() +
                   "/b.png && compare -metric RMSE " + dir.Path() + "/a.png " + dir.Path() + "/b.png null: 2>&1");
        if (!keep.empty()) {
            std::filesystem::create_directories(keep);
            std::filesystem::copy_file(shot, keep + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const size_t open = out.find('(');
        return open == std::string::npos ? 1.0 : std::atof(out.c_str() + open + 1);
    }

    // Skips without an X pass or its tools; otherwise starts the program on an X display of the
    // test's own with the command line given and ends the intro with a click on the main menu.
    void StartOnX(const char* commandLine) {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!driver || std::string(driver) != "x11") GTEST_SKIP() << "runs in the pass on an X display";
        for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "compare"})
            if (!Installed(tool)) GTEST_SKIP() << "needs " << tool;
        xServer.emplace();
        if (xServer->Name().empty()) GTEST_SKIP() << "no X display could be started";
        display.emplace("DISPLAY", xServer->Name().c_str());
        InstallFlightProcesses();
        InstallFrontEnd();
        ASSERT_TRUE(app.AppInit(commandLine));
        ASSERT_TRUE(PassUntil([&] { return FindWindow(); }, 10));
        PassFor(1);
        Xdotool("mousemove " + ScreenPoint(320, 240) + " click 1");
        ASSERT_TRUE(OnPage(4));
    }

    // A new pilot named Rookie typed into the logon page's first row and logged on.
    void LogOnRookie() {
        ClickSpot("1 player lite");
        ASSERT_TRUE(OnPage(7));
        PassFor(0.5);
        EXPECT_LT(PlateDifference("logon"), 0.1);
        ClickSpot("row1 box");
        PassFor(0.3);
        Xdotool("type --delay 40 Rookie");
        PassFor(0.5);
        Xdotool("key Return");
        PassFor(0.5);
        ClickSpot("confirm lite");
        ASSERT_TRUE(OnPage(5));
    }
    // Leaves the flight for the menus with Q and y.
    void LeaveFlight() {
        ASSERT_TRUE(PassUntil([&] { return world()->view3DOn != 0; }, 30));
        PassFor(1);
        Xdotool("type Q");
        PassFor(0.3);
        Xdotool("type y");
    }
    // Passes until the screen's plate is the shown page's, at most three seconds: a loaded
    // machine may present the new page some passes after it became current.
    bool ShowsPlate(const std::string& name) {
        return PassUntil([&] { return PlateDifference(name) < 0.1; }, 3);
    }

    // Declared before the program, so that the display outlives its window.
    std::optional<OwnDisplay> xServer;
    std::optional<ScopedEnv> display;
    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
    ScopedEnv noSoundCard{"SDL_AUDIODRIVER", "dummy"};
    Application app;
    std::string window;
    int left = 0, top = 0, width = 640, height = 480;
};

}  // namespace menus_on_x
