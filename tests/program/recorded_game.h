#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/kernel/process.h"
#include "app/report/message_report.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/video/surface.h"
#include "program/application.h"
#include "sim/setup/setup_object.h"
#include "tests/fixtures/disk_audio.h"

// A process that only collects what reaches it on its groups, for the test to read.
class Listener : public CProcess {
public:
    Listener(Application& app, uint32_t mask)
        : CProcess(app.World(), app.ExecuteList(), app.PostOffice(), kTypeWorldObject, 0, mask) {}
    int Run() override { return 1; }
    std::vector<PostedMessage> Drain() {
        std::vector<PostedMessage> out;
        for (PostedMessage m; GetMessage(m), m.group != 0;) out.push_back(m);
        return out;
    }
};

// The real program on the sample data tree, run pass by pass on the manual clock, with what
// it mixes recorded by SDL's disk driver. It runs on whatever display the test run offers;
// reports never wait for a click.
class RecordedGame : public ::testing::Test {
protected:
    static constexpr uint32_t kStartMs = 1000;

    void SetUp() override {
        disk_ =
            std::make_unique<DiskAudio>(::testing::UnitTest::GetInstance()->current_test_info()->name(), diskDelayMs_);
        platform::SetManualClock(kStartMs);
        InstallFlightProcesses();
    }
    void TearDown() override {
        app.reset();
        SetSetupProcessFactory(nullptr);
        flightSetupHooks = FlightSetupHooks{};
        platform::UseRealClock();
    }

    // Starts the program and runs it until the start-up has made the sound manager. The clock
    // stands until then, so the recording's time 0 is the program's start.
    void Start() {
        ASSERT_TRUE(app->AppInit(""));
        SetMessageBoxHook([](const char*, const char*, const std::function<void(bool)>&) {});
        for (int i = 0; i < 10 && !World()->FindObjectByType(kTypeSoundManager); ++i) ASSERT_TRUE(app->Pass());
        ASSERT_NE(World()->FindObjectByType(kTypeSoundManager), nullptr);
    }
    // One pass of the main loop, the program clock moved on by the step first.
    void Pass(uint32_t stepMs) {
        platform::AdvanceManualClock(stepMs);
        ASSERT_TRUE(app->Pass());
    }
    // The same for a pass that may end the program: false once it has.
    bool PassOrEnd(uint32_t stepMs) {
        platform::AdvanceManualClock(stepMs);
        return app->Pass();
    }
    void RunFor(uint32_t ms, uint32_t stepMs) {
        for (uint32_t end = Now() + ms; Now() < end;) ASSERT_NO_FATAL_FAILURE(Pass(stepMs));
    }
    // Program time since the start, ms: the recording's time.
    static uint32_t Now() { return platform::ClockMs() - kStartMs; }

    // Ends the program and returns everything its sound device wrote.
    std::vector<int16_t> StopAndRecord() {
        app->Shutdown();
        return disk_->Samples();
    }

    CGameWorld* World() const { return app->World(); }
    // A pixel of what the screen shows: the front buffer at a point of the 640 x 480 frame.
    uint16_t Shown(int32_t x, int32_t y) const {
        D3DAppInfo* info = app->FrameInfo();
        const platform::Surface& front = *info->lpFrontBuffer;
        x += info->ptClientOrigin.x;
        y += info->ptClientOrigin.y;
        return reinterpret_cast<const uint16_t*>(front.Pixels() + static_cast<ptrdiff_t>(y) * front.Pitch())[x];
    }

    // The disk driver's pause between writes (see DiskAudio), set before SetUp.
    const char* diskDelayMs_ = "0";
    std::unique_ptr<DiskAudio> disk_;
    MessageReportCapture reports;
    std::unique_ptr<Application> app = std::make_unique<Application>();
};
