// The settings dialog and the joystick page in the game's real window, driven with xdotool and a
// scripted stick, then a tour of the pages the clicks reach, each told by its number plate.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "frontend/handlers/joystick_page.h"
#include "frontend/setup/settings_controls.h"
#include "frontend/setup/settings_dialog.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_control.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/input/joystick.h"
#include "tests/program/menus_on_x.h"

namespace {

using platform::Dialog;
using platform::Rect;
using namespace setup_controls;

// A control of a template in the frame pixels of the dialog (or page) it lives in.
Rect FrameRect(const Dialog& d, int32_t templateId, int32_t id) {
    const Rect client = d.ClientBounds();
    for (const platform::ControlTemplate& c : platform::FindDialogTemplate(templateId)->controls)
        if (c.id == id) {
            const Rect r = d.MapDialogRect(c.rect);
            return {client.left + r.left, client.top + r.top, client.left + r.right, client.top + r.bottom};
        }
    ADD_FAILURE() << "no control " << id << " in dialog " << templateId;
    return {};
}

// The point of a trackbar's channel at a position, from its range's low end.
platform::Point TrackbarPoint(const Rect& r, int32_t fromLow, int32_t range) {
    return {r.left + platform::kThumbWidth / 2 + fromLow * (r.Width() - platform::kThumbWidth) / range,
            (r.top + r.bottom) / 2};
}
platform::Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class SettingsTourOnX : public menus_on_x::MenusOnX {
protected:
    void TearDown() override {
        platform::SetDialogResponder(nullptr);
        platform::InstallScriptedJoystick(nullptr);
    }
    std::string Click(platform::Point p) { return "mousemove " + ScreenPoint(p.x, p.y) + " click 1 sleep 0.3"; }

    // The next settings dialog is driven by a player's clicks from another thread, the steps
    // made from the dialog as it opens; the screen is saved as NAME.png before the last step.
    void DriveNextDialog(std::function<std::vector<std::string>(const Dialog&)> plan, const std::string& name) {
        opened = false;
        platform::SetDialogResponder([this, plan](Dialog& d) {
            steps = plan(d);
            opened = true;
        });
        user = std::thread([this, name] {
            for (int i = 0; i < 400 && !opened; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the first drawing reaches the screen
            bool ok = opened.load();
            for (size_t i = 0; ok && i < steps.size(); ++i) {
                if (i + 1 == steps.size()) ok = std::system(("import -window root " + Shot(name)).c_str()) == 0;
                ok = ok && std::system(("xdotool " + steps[i]).c_str()) == 0;
            }
            driven = ok;
            // Whatever failed, the dialog must not wait for ever.
            if (!ok) std::raise(SIGTERM);
        });
    }
    void Finish() {
        if (user.joinable()) user.join();
        platform::SetDialogResponder(nullptr);
        EXPECT_TRUE(driven) << "xdotool or import failed in the dialog";
    }
    // Kept as settings_frames/x_NAME.png in the folder the test runs in.
    static std::string Shot(const std::string& name) {
        std::filesystem::create_directories("settings_frames");
        return "settings_frames/x_" + name + ".png";
    }
    // The mean of a colour channel over a strip of a screenshot, 0 to 1.
    double Mean(const std::string& shot, const char* channel, const std::string& crop) {
        return std::atof(menus_on_x::Output("convert " + shot + " -crop " + crop + " +repage -format '%[fx:mean." +
                                            channel + "]' info:")
                             .c_str());
    }
    std::vector<uint8_t> File(const char* name) {
        std::ifstream in(dir.Path() + "/PlayerData/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int32_t Word(const std::vector<uint8_t>& b, int i) {
        return int32_t(uint32_t(b.at(i * 4)) | uint32_t(b.at(i * 4 + 1)) << 8 | uint32_t(b.at(i * 4 + 2)) << 16 |
                       uint32_t(b.at(i * 4 + 3)) << 24);
    }
    void ExpectPlate(int32_t page, const std::string& name) {
        ASSERT_TRUE(OnPage(page)) << name;
        PassFor(0.5);
        EXPECT_LT(PlateDifference(name), 0.1) << name;
    }

    platform::ScriptedJoystick stick;
    std::atomic<bool> opened = false, driven = false;
    std::vector<std::string> steps;
    std::thread user;
};

}  // namespace

TEST_F(SettingsTourOnX, TheSettingsAndTheStickSetByHandAndEveryPageTheClicksReach) {
    platform::InstallScriptedJoystick(&stick);
    ASSERT_NO_FATAL_FAILURE(StartOnX(""));
    if (IsSkipped()) return;
    ExpectPlate(4, "main");

    // The detail distance to its fourth step, the second tab by the keys, the music off, and
    // "Джойстик".
    DriveNextDialog(
        [this](const Dialog& d) {
            const Dialog& page = *d.Child();
            const Rect detail = FrameRect(page, kGraphicsPage, kDetailDistance);
            const Rect music = FrameRect(page, kGamePage, kMusicVolume);
            const Rect shown = page.Bounds();
            const int32_t header = platform::TabHeaderHeight(d.BaseUnits());
            const platform::Point firstTab{shown.left + 10, shown.top - platform::kTabMargin - header / 2};
            return std::vector<std::string>{Click(TrackbarPoint(detail, 3, 4)), Click(firstTab), "key Right sleep 0.3",
                                            Click(TrackbarPoint(music, 0, 3000)),
                                            Click(Centre(FrameRect(d, kSetupDialog, kSetupJoystick)))};
        },
        "settings");
    ClickSpot("config");
    ASSERT_TRUE(OnPage(3));
    Finish();
    // The dialog filled the window: its caption runs blue across the top.
    EXPECT_GT(Mean(Shot("settings"), "b", "600x8+20+4"), 0.6);
    EXPECT_LT(Mean(Shot("settings"), "r", "600x8+20+4"), 0.3);
    const std::vector<uint8_t> setupVars = File("SetupVars.bin");
    ASSERT_EQ(setupVars.size(), 708u);
    EXPECT_EQ(Word(setupVars, 7), 105600);
    EXPECT_EQ(Word(setupVars, 10), -5000);

    // Function 7 (box 6) waits for a button, and the stick's button 3 (code 4) takes it.
    ExpectPlate(3, "joystick");
    ClickSpot("box6");
    PassFor(0.3);
    stick.SetButton(3, true);
    PassFor(0.5);
    stick.SetButton(3, false);
    PassFor(0.3);
    EXPECT_EQ(JoystickWork().JoystickWorkMap[4], 7);
    DriveNextDialog(
        [this](const Dialog& d) {
            return std::vector<std::string>{Click(Centre(FrameRect(d, kSetupDialog, platform::kIdOk)))};
        },
        "settings_again");
    ClickSpot("confirm");
    ASSERT_TRUE(OnPage(4));
    Finish();
    const std::vector<uint8_t> joystick = File("JoyStick.bin");
    ASSERT_EQ(joystick.size(), 257u);
    EXPECT_EQ(joystick[4], 7);
    EXPECT_EQ(joystick[1], 1);

    // The logon page, a new pilot, the single-play menu, the history and its five stories.
    PassFor(0.5);
    ClickSpot("1 player lite");
    ExpectPlate(7, "logon");
    ClickSpot("row1 box");
    PassFor(0.3);
    Xdotool("type --delay 40 Tourer");
    PassFor(0.5);
    Xdotool("key Return");
    PassFor(0.5);
    ClickSpot("confirm lite");
    ExpectPlate(5, "single");
    ClickSpot("history lite");
    ExpectPlate(21, "history");
    const int32_t stories[] = {24, 25, 26, 28, 29};
    for (int k = 0; k < 5; ++k) {
        ClickSpot(("story " + std::to_string(k + 1)).c_str());
        ExpectPlate(stories[k], "story" + std::to_string(k + 1));
        ClickSpot("rtn");
        ASSERT_TRUE(OnPage(21));
        PassFor(0.3);
    }
    ClickSpot("main");
    ExpectPlate(4, "main_again");
    // The credits end the tour, and the game with their video, which covers the page.
    ClickSpot("exit");
    EXPECT_TRUE(OnPage(46));
    app.Shutdown();
}
