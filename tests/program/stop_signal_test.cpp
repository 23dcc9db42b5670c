#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/kernel/process.h"
#include "app/report/message_report.h"
#include "platform/base/clock.h"
#include "platform/base/stop_signal.h"
#include "program/application.h"
#include "sim/setup/setup_object.h"
#include "tests/fixtures/disk_audio.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program on a machine without a sound device: its start reports "900:". A stop signal
// then ends it in the usual orderly way, with its quit code, whether the report's box is up
// or the run is headless.
class StopSignal : public ::testing::Test {
protected:
    void SetUp() override { InstallFlightProcesses(); }
    void TearDown() override {
        SetSetupProcessFactory(nullptr);
        platform::ClearStopRequest();
    }
    static bool Reported900(const MessageReportCapture& capture) {
        for (const std::string& text : capture.Texts())
            if (text.rfind("900:", 0) == 0) return true;
        return false;
    }

    ScopedEnv noSound{"SDL_AUDIODRIVER", "no-sound-device"};
    MessageReportCapture reports;
};

TEST_F(StopSignal, HeadlessTheReportIsLoggedOncePausesNothingAndTheSignalEndsTheRun) {
    ScopedEnv headless("SDL_VIDEODRIVER", "dummy");
    Application app;
    ASSERT_TRUE(app.AppInit(""));
    ASSERT_FALSE(app.Window().HasDisplay());
    int pauses = 0;
    SetMessageReportPauseHook([&](bool) { ++pauses; });
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 10 && !Reported900(reports); ++i) ASSERT_TRUE(app.Pass());
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Reported900(reports));
    EXPECT_EQ(log.find("900:"), log.rfind("900:")) << log;
    EXPECT_EQ(pauses, 0);

    std::raise(SIGTERM);
    const Clock::time_point signalled = Clock::now();
    EXPECT_EQ(app.Run(), 0);
    EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(2));
    EXPECT_EQ(app.World(), nullptr);
}

TEST_F(StopSignal, ClosesTheReportsBoxOnAnXDisplayAndEndsTheRun) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY") || !driver || std::strcmp(driver, "x11") != 0) GTEST_SKIP() << "needs an X display";
    Application app;
    ASSERT_TRUE(app.AppInit(""));
    ASSERT_TRUE(app.Window().HasDisplay());
    // The box waits for a click; the signal comes from elsewhere while it does (and, should no
    // box open, after a while all the same, so that the run ends).
    std::atomic<bool> opened{false};
    std::atomic<int64_t> signalledAt{0};
    SetMessageReportPauseHook([&](bool open) {
        FramePause(open);
        if (open) opened = true;
    });
    std::thread signaller([&] {
        for (int i = 0; i < 200 && !opened; ++i) platform::SleepMs(50);
        platform::SleepMs(300);
        signalledAt = Clock::now().time_since_epoch().count();
        ::kill(::getpid(), SIGTERM);
    });
    const int code = app.Run();
    const Clock::time_point ended = Clock::now();
    signaller.join();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(Reported900(reports));
    EXPECT_EQ(code, 0);
    EXPECT_LT(ended - Clock::time_point(Clock::duration(signalledAt.load())), std::chrono::seconds(2));
    EXPECT_EQ(app.World(), nullptr);
}

}  // namespace
