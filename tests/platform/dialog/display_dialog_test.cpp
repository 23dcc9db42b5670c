// The demo dialog in a real window on an X display of the test's own, driven by xdotool as a
// user would drive it, against the same answers given by the responder headless.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/base/stop_signal.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "platform/video/window.h"
#include "tests/fixtures/own_display.h"
#include "tests/platform/dialog/demo_dialog.h"

using namespace platform;
using namespace dialog_test;

namespace {

// Asks the shell to look the tool up and goes by its exit status, with the output thrown away. The
// name goes into the command unquoted, so it must be a plain word.
bool Installed(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) == 0;
}

// The first line a command prints.
std::string FirstLine(const std::string& command) {
    std::string line;
    // If the command cannot be started or prints nothing, the result is an empty string, which the
    // xdotool test takes to mean that no window was found.
    if (FILE* out = popen(command.c_str(), "r")) {
        // The character is kept as an int until it has been compared with EOF, which a char could
        // not tell from a real byte.
        for (int c; (c = std::fgetc(out)) != EOF && c != '\n';) line += char(c);
        pclose(out);
    }
    return line;
}

// The same answers as the xdotool steps below give; change one and the other must follow, since
// the two records are compared.
void Answer(Dialog& d) {
    d.Type(kName, "Ace");
    d.Click(kFog);
    d.Click(kFilterBilinear);
    d.MoveTrackbar(kDetail, 3);
    d.Choose(kDriver, 2);
    d.Click(kIdOk);
}

// Opens a real window on a display of the test's own, with a filled primary surface behind the
// dialog. The display is declared first and so outlives the window, the device and the surface. A
// skip in SetUp keeps the test body from running, but TearDown still runs.
struct OnDisplay : ::testing::Test {
    void SetUp() override {
        // The pass on a display runs with the floating-point traps off, as system graphics needs.
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!driver || std::string(driver) != "x11") GTEST_SKIP() << "runs in the pass on an X display";
        if (!Installed("Xvfb") || !Installed("xdotool") || !Installed("import"))
            GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
        display = std::make_unique<OwnDisplay>();
        if (display->Name().empty()) GTEST_SKIP() << "no X display could be started";
        ::setenv("DISPLAY", display->Name().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // The two environment variables must be set before this call, so that the window opens on
        // the new display and not on the user's.
        ASSERT_TRUE(window.Create(kTitle)) << window.Error();
        ASSERT_TRUE(window.HasDisplay());
        ASSERT_EQ(device.SetCooperativeLevel(&window, kCoopNormal), kVideoOk);
        SurfaceDesc d;
        d.fields = kDescCaps;
        d.caps = kCapsPrimary;
        ASSERT_EQ(device.CreateSurface(d, &primary), kVideoOk);
        BltFx fx;
        fx.fillColor = 0x041F;  // the game's last frame: a plain sky
        primary->Blt(nullptr, nullptr, nullptr, kBltColorFill, &fx);
        // The new window's own messages arrive a little later; wait them out.
        Message m;
        // Ends after five peeks in a row that find nothing; a message in between starts the count
        // again.
        for (int quiet = 0; quiet < 5;) quiet = window.PeekMessage(&m, 20) ? 0 : quiet + 1;
        RegisterDialogTemplate(DemoTemplate());
    }
    // These tests can raise SIGTERM, and a request left standing would end the next test's dialog
    // as Cancel.
    void TearDown() override { ClearStopRequest(); }

    // Serves both as the window's title and, between ^ and $, as xdotool's search pattern, so it
    // should hold no characters special to a regular expression.
    static constexpr const char* kTitle = "Vavezurodu dialog under xdotool";
    std::unique_ptr<OwnDisplay> display;
    Window window;
    DisplayDevice device;
    std::shared_ptr<Surface> primary;
};

}  // namespace

// The dialog runs on the test's own thread while a second thread plays the user through xdotool.
// The result is compared with a scripted run, not with a fixed list.
TEST_F(OnDisplay, XdotoolDrivesTheDemoDialogInTheGameWindowAsTheResponderDoes) {
    DemoRecord scripted;
    SetDialogResponder(Answer);
    EXPECT_EQ(RunModalDialog(nullptr, kDemoId, DemoProcedure(scripted), 7), kIdOk);
    SetDialogResponder(nullptr);

    // The user's thread takes positions from this twin, so it never touches the running dialog
    // from outside its thread.
    const DialogTemplate t = DemoTemplate();
    const std::unique_ptr<Dialog> layout = Dialog::Create(t, {});
    std::atomic<bool> opened = false;
    std::atomic<bool> driven = false;
    DemoRecord typed;
    const DialogProcedure record = DemoProcedure(typed);
    // Tells the user's thread that the dialog is open, then passes the message on unchanged, so
    // the record stays comparable with the scripted one.
    const DialogProcedure procedure = [&](Dialog& d, uint32_t message, uint64_t w, int64_t l) {
        if (message == kMsgInitDialog) opened = true;
        return record(d, message, w, l);
    };
    std::filesystem::create_directories("dialog_frames");
    std::thread user([&] {
        // Waits at most 200 times 25 ms, five seconds, and then goes on even if the dialog has not
        // opened.
        for (int i = 0; i < 200 && !opened; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first drawing reaches the screen
        const std::string id = FirstLine(std::string("xdotool search --name '^") + kTitle + "$'");
        // Points are relative to the window, as the layout gives them, and --sync makes xdotool
        // wait for the pointer to arrive before its next action.
        auto at = [&](Point p) {
            return "mousemove --sync --window " + id + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        };
        auto click = [&](Point p) { return at(p) + " click 1 sleep 0.1"; };
        const Rect track = FrameRect(*layout, t, kDetail);
        const Rect driver = FrameRect(*layout, t, kDriver);
        // One xdotool call a step: typing takes the rest of its command line as its text.
        const std::vector<std::string> steps = {
            click(Centre(FrameRect(*layout, t, kName))),
            "type --delay 50 Ace",
            click(Centre(FrameRect(*layout, t, kFog))),
            click(Centre(FrameRect(*layout, t, kFilterBilinear))),
            at({track.left, Centre(track).y}) + " mousedown 1 sleep 0.1 " + at(TrackbarPoint(track, 3, 4)) +
                " sleep 0.1 mouseup 1 sleep 0.1",
            click(Centre(driver)),
            click(ListPoint(*layout, driver, 2)),
        };
        bool ok = !id.empty();
        // After the first failure the remaining steps are not run, and neither are the picture and
        // the Return key.
        for (const std::string& step : steps) ok = ok && std::system(("xdotool " + step).c_str()) == 0;
        // The picture has to be taken before Return, which closes the dialog.
        ok = ok && std::system("import -window root dialog_frames/display_demo.png") == 0 &&
             std::system("xdotool key Return") == 0;
        driven = ok;
        // Whatever failed, the dialog must not wait for ever.
        if (!ok) std::raise(SIGTERM);
    });
    const int64_t code = RunModalDialog(&window, kDemoId, procedure, 7);
    // The join comes before any ASSERT: an early return with the thread still joinable would
    // terminate the program.
    user.join();
    ASSERT_TRUE(driven) << "xdotool or import failed";
    EXPECT_EQ(code, kIdOk);
    EXPECT_EQ(typed.trace, scripted.trace);
    EXPECT_EQ(typed.name, scripted.name);
    EXPECT_EQ(typed.fog, scripted.fog);
    EXPECT_EQ(typed.filter, scripted.filter);
    EXPECT_EQ(typed.detail, scripted.detail);
    EXPECT_EQ(typed.driver, scripted.driver);
    EXPECT_TRUE(std::filesystem::exists("dialog_frames/display_demo.png"));
}

TEST_F(OnDisplay, AStopSignalEndsAWaitingDialogWithinASecond) {
    DemoRecord record;
    std::atomic<bool> opened = false;
    const DialogProcedure trace = DemoProcedure(record);
    const DialogProcedure procedure = [&](Dialog& d, uint32_t message, uint64_t w, int64_t l) {
        if (message == kMsgInitDialog) opened = true;
        return trace(d, message, w, l);
    };
    // Not atomic, because it is written before the thread ends and read only after the join.
    std::chrono::steady_clock::time_point raised;
    std::thread signal([&] {
        for (int i = 0; i < 200 && !opened; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // Lets the dialog get past its opening, so that the signal meets it while it waits for
        // input.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        raised = std::chrono::steady_clock::now();
        std::raise(SIGTERM);
    });
    const int64_t code = RunModalDialog(&window, kDemoId, procedure, 0);
    // Taken before the join, so that the time the thread needs to finish is not counted.
    const auto ended = std::chrono::steady_clock::now();
    signal.join();
    EXPECT_EQ(code, kIdCancel);
    EXPECT_EQ(record.trace, (std::vector<std::string>{"init 0", "command 2 0"}));
    EXPECT_LT(ended - raised, std::chrono::seconds(1));
    // The stop ends the dialog as Cancel but must still leave a quit message in the window's
    // queue, so the queue is read to its end to look for it.
    Message m;
    bool quit = false;
    while (window.PeekMessage(&m)) quit = quit || m.message == kMsgQuit;
    EXPECT_TRUE(quit) << "the game quits in its own order";
}
