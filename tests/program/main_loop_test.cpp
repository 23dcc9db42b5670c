#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame/frame_state.h"
#include "app/kernel/app_state.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/kernel/process.h"
#include "app/report/message_report.h"
#include "cockpit/devices/cockpit_device.h"
#include "cockpit/overlay/cockpit_displays.h"
#include "platform/base/settings.h"
#include "platform/base/stop_signal.h"
#include "platform/video/messages.h"
#include "program/application.h"
#include "sim/setup/setup_object.h"

using namespace platform;

namespace {

// A process that writes what happens to it into a journal that outlives it.
class Probe : public CProcess {
public:
    Probe(Application& app, std::vector<std::string>* journal, bool quitInRun = false)
        : CProcess(app.World(), app.ExecuteList(), app.PostOffice(), kTypeWorldObject, 0, 0),
          journal_(journal),
          quitInRun_(quitInRun) {}
    ~Probe() override { journal_->push_back("deleted"); }
    void ReleaseDeviceObjects() override { journal_->push_back("release"); }
    int Run() override {
        if (quitInRun_) AppQuit();
        // Still alive after asking to quit: the loop ends only after this pass.
        ++runs_;
        journal_->push_back("run " + std::to_string(runs_));
        return 1;
    }

private:
    std::vector<std::string>* journal_;
    bool quitInRun_;
    int runs_ = 0;
};

// The loop is driven headless, whatever display the run offers: a real window adds its own
// messages between the injected ones, and its message boxes would wait for a real click.
struct MainLoop : ::testing::Test {
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        InstallFlightProcesses();
        InstallCockpitDisplays();
        InstallCockpitDevices();
    }
    void TearDown() override { SetSetupProcessFactory(nullptr); }

    static void Key(Application& app, uint32_t vk, int64_t data = 1) {
        app.Window().PostMessage(kMsgKeyDown, vk, data);
        ASSERT_TRUE(app.Pass());
    }
    static bool Char(Application& app, char c) {
        app.Window().PostMessage(kMsgChar, uint8_t(c), 1);
        return app.Pass();
    }
    static void Start(Application& app, const char* line) {
        ASSERT_TRUE(app.AppInit(line));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.Pass());
    }
};

TEST_F(MainLoop, StartsAsksOnEscapeAndQuitsCleanlyOnYes) {
    Application app;
    Start(app, "");
    CGameWorld* world = app.World();
    ASSERT_NE(world, nullptr);
    EXPECT_NE(world->FindObjectByType(kTypeBltManager), nullptr);
    EXPECT_NE(world->FindObjectByType(kTypeJoystick), nullptr);
    EXPECT_NE(world->FindObjectByType(kTypeSoundManager), nullptr);
    EXPECT_NE(world->FindObjectByType(kTypeViewport), nullptr);
    EXPECT_EQ(world->FindObjectByType(kTypeSetup), nullptr);  // it asked for its own deletion
    EXPECT_EQ(world->forceFeedback, nullptr);                 // no stick here
    EXPECT_TRUE(app.FrameInfo()->bRenderingIsOK);

    Key(app, kVkEscape);
    EXPECT_TRUE(app.Input()->State().quitPrompt);
    EXPECT_TRUE(app.FrameInfo()->bPaused);
    ASSERT_TRUE(Char(app, 'N'));
    EXPECT_FALSE(app.Input()->State().quitPrompt);
    EXPECT_FALSE(app.FrameInfo()->bPaused);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.Pass());

    Key(app, kVkEscape);
    EXPECT_FALSE(Char(app, 'Y'));
    EXPECT_TRUE(app.QuitFlag());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.World(), nullptr);
    EXPECT_FALSE(app.MainWindowExists());
}

TEST_F(MainLoop, ClosingTheWindowQuits) {
    Application app;
    Start(app, "");
    app.Window().PostMessage(kMsgClose, 0, 0);
    app.Pass();
    EXPECT_FALSE(app.Pass());
    EXPECT_TRUE(app.QuitFlag());
    EXPECT_FALSE(app.MainWindowExists());
}

TEST_F(MainLoop, DeveloperKeysNeedTheDeveloperFlag) {
    for (bool developer : {false, true}) {
        Application app;
        Start(app, developer ? "-isprogrammer" : "");
        EXPECT_EQ(app.World()->developerMode, developer ? 1u : 0u);
        const bool fullscreen = app.FrameInfo()->bFullscreen;
        Key(app, kVkTab);
        EXPECT_EQ(app.ShowFrameRate(), developer);
        Key(app, kVkTab);
        EXPECT_FALSE(app.ShowFrameRate());
        app.Window().PostMessage(kMsgSysKeyDown, kVkReturn, 1 | kKeyDataAltDown);
        ASSERT_TRUE(app.Pass());
        EXPECT_EQ(app.FrameInfo()->bFullscreen, developer ? !fullscreen : fullscreen);
        ASSERT_TRUE(app.FrameInfo()->bRenderingIsOK);
        app.Window().PostMessage(kMsgSysKeyDown, kVkReturn, 1 | kKeyDataAltDown);
        ASSERT_TRUE(app.Pass());
        EXPECT_EQ(app.FrameInfo()->bFullscreen, fullscreen);
    }
}

TEST_F(MainLoop, EachNewDeviceCopiesTheDriverAndTextureStateIntoTheWorld) {
    Application app;
    Start(app, "");
    const CGameWorld& world = *app.World();
    D3DAppInfo& info = *app.FrameInfo();
    EXPECT_EQ(world.rampDriver, app.State()->rampDriver);
    EXPECT_EQ(world.textureFormat.format, info.CurrTextureFormatInfo.ddsd.format);
    EXPECT_EQ(world.texturesDisabled, 0u);

    // Changed between devices, the copies follow at the next device and not before.
    const int32_t opaque = app.State()->opaqueTextureFormat;
    ASSERT_GE(opaque, 0);
    ASSERT_NE(info.TextureFormat[opaque].ddsd.format, world.textureFormat.format);
    ASSERT_EQ(D3DAppChangeTextureFormat(opaque), 1) << D3DAppLastErrorString();
    ASSERT_EQ(D3DAppDisableTextures(true), 1);
    EXPECT_NE(world.textureFormat.format, info.CurrTextureFormatInfo.ddsd.format);
    EXPECT_EQ(world.texturesDisabled, 0u);
    // A new device chooses its format again.
    ASSERT_EQ(D3DAppWindow(640, 480), 1) << D3DAppLastErrorString();
    EXPECT_EQ(world.texturesDisabled, 1u);
    EXPECT_EQ(world.textureFormat.format, info.CurrTextureFormatInfo.ddsd.format);
    EXPECT_EQ(world.textureFormat.caps, info.CurrTextureFormatInfo.ddsd.caps);
}

TEST_F(MainLoop, TheLastFrameErrorIsShownUnlessTheFrameShowedItAlready) {
    Application app;
    Start(app, "");
    MessageReportCapture capture;
    ASSERT_EQ(D3DAppRenderExtents(31, nullptr, 0), 0);
    app.ReportLastFrameError();
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0].rfind("The number of clear rectangles exceeded D3DAPP_MAXCLEARRECTS.", 0), 0u);
    Frame().LastErrorText[0] = '\0';
    app.ReportLastFrameError();
    EXPECT_EQ(capture.Texts().size(), 1u);
}

// The window procedure hands keys and commands to the keyboard handler and the mouse to the
// mouse handler, whichever were set last.
TEST_F(MainLoop, InputReachesTheGameThroughTheTwoHandlers) {
    Application app;
    Start(app, "");
    std::vector<uint32_t> keys, mouse;
    app.SetKeyboardHandler([&](uint32_t m, uint64_t, int64_t) { return keys.push_back(m), 1; });
    EXPECT_EQ(app.SetMouseHandler([&](uint32_t m, uint64_t, int64_t) { return mouse.push_back(m), 0; }), 1);
    Key(app, kVkEscape);  // an accelerator: a command, which goes to the keyboard handler too
    EXPECT_FALSE(app.Input()->State().quitPrompt);
    app.Window().PostMessage(kMsgKeyUp, 'A', 1);
    app.Window().PostMessage(kMsgMouseMove, 0, 0);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(app.Pass());
    EXPECT_EQ(keys, (std::vector<uint32_t>{kMsgCommand, kMsgKeyUp}));
    EXPECT_EQ(mouse, std::vector<uint32_t>{kMsgMouseMove});
}

TEST(FatalSessionError, ReportsThatTheSessionEnds) {
    MessageReportCapture capture;
    FatalSessionError();
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0].rfind("FATAL ERROR:  This Session Is Terminating.  Exiting To Desktop.", 0), 0u);
}

TEST_F(MainLoop, TheThirdFailedFrameEndsTheProgramWhateverLiesBetween) {
    Application app;
    Start(app, "");
    MessageReportCapture capture;
    EXPECT_TRUE(app.RecordFrameResult(false));
    EXPECT_TRUE(app.RecordFrameResult(false));
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(app.Pass());
    EXPECT_TRUE(capture.Texts().empty());
    EXPECT_FALSE(app.RecordFrameResult(false));
    EXPECT_TRUE(app.QuitFlag());
    // One report, in the words of the sample data's translation table.
    EXPECT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(app.Run(), 1);
}

// A process that stops the simulation after saying why ends the run at that frame, with the
// error that ended it as the last text: its own when it said one thing, else a closing text
// that repeats the first.
TEST_F(MainLoop, AStoppedSimulationEndsTheRunWithItsFirstErrorAsTheLastText) {
    struct Stopper : CProcess {
        Stopper(Application& app, std::vector<const char*> texts)
            : CProcess(app.World(), app.ExecuteList(), app.PostOffice(), kTypeWorldObject, 0, 0), texts_(texts) {}
        int Run() override {
            for (const char* t : texts_) MessageReport("%s", t);
            return 0;
        }
        std::vector<const char*> texts_;
    };
    const struct {
        std::vector<const char*> texts;
        std::vector<std::string> shown;
    } cases[] = {
        {{"cannot read Models\\Tool.mdl"}, {"cannot read Models\\Tool.mdl\r\n"}},
        {{"cannot read Sounds\\Snd_jet.snd", "921: a consequence"},
         {"cannot read Sounds\\Snd_jet.snd\r\n", "921: a consequence\r\n",
          "The game ends after this error: cannot read Sounds\\Snd_jet.snd\r\n"}},
    };
    for (const auto& c : cases) {
        Application app;
        Start(app, "");
        MessageReportCapture capture;
        new Stopper(app, c.texts);
        EXPECT_FALSE(app.Pass());
        EXPECT_TRUE(app.QuitFlag());
        EXPECT_EQ(capture.Texts(), c.shown);
        EXPECT_EQ(app.Run(), 1);
    }
}

TEST_F(MainLoop, QuittingFromARunFinishesThePassThenTearsDownOnceInOrder) {
    std::vector<std::string> journal;
    {
        Application app;
        Start(app, "");
        new Probe(app, &journal, true);
        EXPECT_FALSE(app.Pass());
        EXPECT_EQ(journal, std::vector<std::string>{"run 1"});
        EXPECT_NE(app.World(), nullptr);  // nothing was freed under the running pass
        EXPECT_EQ(app.Run(), 0);
        // The device objects go with the frame, before any process is deleted.
        EXPECT_EQ(journal, (std::vector<std::string>{"run 1", "release", "deleted"}));
        app.Shutdown();
    }
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(MainLoop, ARefusedOptionEndsTheStartWithItsReport) {
    MessageReportCapture capture;
    Application app;
    EXPECT_FALSE(app.AppInit("-Emulation"));
    ASSERT_FALSE(capture.Texts().empty());
    EXPECT_EQ(capture.Texts().back().rfind("Invalid command line options given.", 0), 0u);
    app.Shutdown();
    EXPECT_EQ(app.World(), nullptr);
}

// The sample tree's translation table is read for the reports of the program's whole life.
TEST_F(MainLoop, ReportsAreTranslatedWhileTheProgramLives) {
    MessageReportCapture capture;
    {
        Application app;
        MessageReport("InitView failed.\n");
    }
    MessageReport("InitView failed.\n");
    ASSERT_EQ(capture.Texts().size(), 2u);
    EXPECT_EQ(capture.Texts()[0], "The 3-D view could not be started.\r\n");
    EXPECT_EQ(capture.Texts()[1], "InitView failed.\n\r\n");
}

// A start that fails exits with its own code, after a report that says what is wrong; a run
// that a stop signal ends exits as a quit does.
TEST_F(MainLoop, TheProgramsExitCodeTellsAFailedStartFromAQuit) {
    struct Case {
        const char* setting;  // null: none changed
        const char* value;
        const char* commandLine;
        const char* says;
    } cases[] = {
        {nullptr, "", "-bogus", "Invalid command line options given."},
        {kSettingVideoMemoryKb, "-1", "", "The setting video_memory_kb (VZ_VIDEO_MEMORY_KB) is \"-1\""},
        {kSettingVideoMemoryKb, "18014398509481984", "", "from 1024 to 1048576"},
        {kSettingArchiveModulus, "0", "", "archive_modulus"},
        {kSettingRenderThreads, "65", "",
         "The setting render_threads (VZ_RENDER_THREADS) is \"65\"; it must be a whole number from 1 to 64 or "
         "\"auto\"."},
        {kSettingArchiveKey, "short", "", "archive_key"},
        {kSettingDataRoot, "/nonexistent/tree", "",
         "\"/nonexistent/tree\" (setting data_root, VZ_DATA_ROOT) cannot be used: No such file or directory"},
        // A network game needs peers; only the flights the program can start alone are taken.
        {kSettingStartFlight, "network", "",
         "\"network\" (setting start_flight, VZ_START_FLIGHT) is none of the flights: test, free, campaign, "
         "training-landing, training-ground, training-air, training-carrier."},
        {kSettingStartFlight, "Test", "", "\"Test\""},
    };
    for (const Case& c : cases) {
        const std::string saved = c.setting ? Settings::Get().Value(c.setting) : "";
        if (c.setting) Settings::Get().Set(c.setting, c.value);
        MessageReportCapture capture;
        EXPECT_EQ(WinMain(c.commandLine), kExitStartFailed) << c.says;
        if (c.setting) Settings::Get().Set(c.setting, saved);
        ASSERT_FALSE(capture.Texts().empty()) << c.says;
        EXPECT_NE(capture.Texts().back().find(c.says), std::string::npos) << capture.Texts().back();
    }
    std::raise(SIGTERM);
    EXPECT_EQ(WinMain(""), kExitOk);
    ClearStopRequest();
}

TEST(DisplayVersion, TheDisplayLayerAnswersAsVersionFiveOne) {
    uint32_t version = 0, platformId = 0;
    GetDXVersion(&version, &platformId);
    EXPECT_EQ(version, 0x501u);
}

}  // namespace
