// The settings dialog answered through the responder as a player would answer it: the live
// settings each control edits, what OK, Cancel and the joystick button leave in the file and
// in the sound system, and the driver's limits.
#include "frontend/setup/settings_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/kernel/posted_message.h"
#include "frontend/files/option_files.h"
#include "frontend/setup/settings_controls.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/video/display_device.h"
#include "platform/video/png_writer.h"
#include "platform/video/surface.h"
#include "tests/app/kernel/kernel_services.h"
#include "tests/fixtures/disk_audio.h"
#include "tests/fixtures/temp_dir.h"

namespace {

namespace d3d = platform::device3d;
using namespace setup_controls;
using platform::Dialog;

// A driver with these four bits offers even the trilinear choice, so a fallback in a test comes
// from changing to the other driver.
constexpr uint32_t kAllFilters =
    d3d::kFilterCapNearest | d3d::kFilterCapLinear | d3d::kFilterCapMipLinear | d3d::kFilterCapLinearMipLinear;

// "Программный" and "Простой" in code page 1251, as the driver table holds its names.
constexpr char kSoftwareName[] = "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xED\xFB\xE9";
constexpr char kPlainName[] = "\xCF\xF0\xEE\xF1\xF2\xEE\xE9";

// Runs the real dialog on a kernel with two drivers and a player folder inside a temporary
// directory. A test hands Run a function that works the controls, then compares three things: the
// live settings in k, the words of the saved file and the messages the listener received.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        RegisterSettingsDialog();
        k.appState.driverCount = 2;
        Driver(0, kSoftwareName, kAllFilters, true, true);
        // The second draws bilinear at best, without alpha blending or fog.
        Driver(1, kPlainName, d3d::kFilterCapNearest | d3d::kFilterCapLinear, false, false);
        LoadOptionFiles(k.world, k.appState, k.postOffice);
        // Throws away whatever loading has posted, so the first Posts() of a test shows what the
        // test itself caused.
        listener.Drain();
    }
    void TearDown() override {
        // The responder and the services are global and would otherwise outlive this fixture,
        // pointing at objects that are gone.
        platform::SetDialogResponder(nullptr);
        SetAppServices(nullptr);
    }
    void Driver(int i, const char* name, uint32_t filters, bool fog, bool alpha) {
        AppDriverEntry& d = k.appState.driverTable[i];
        std::strcpy(d.name, name);
        d.desc.triangleCaps.textureFilterCaps = filters;
        d.desc.triangleCaps.rasterCaps = fog ? uint32_t(d3d::kRasterCapFogVertex) : 0u;
        // Alpha blending is described by two bits, source alpha and inverse source alpha; this
        // helper sets or clears them together.
        d.desc.triangleCaps.srcBlendCaps = alpha ? uint32_t(d3d::kBlendCapSrcAlpha) : 0u;
        d.desc.triangleCaps.destBlendCaps = alpha ? uint32_t(d3d::kBlendCapInvSrcAlpha) : 0u;
        d.desc.zBufferDepths = 16;
    }
    // Queries read the page shown (Child()); a user's actions reach into it from the frame.
    // Opens the dialog and answers it; what the answer leaves open ends as Cancel.
    int64_t Run(const std::function<void(Dialog&)>& answer) {
        // Installed for this one dialog and removed before returning, because the function may
        // hold references to a test's locals. The result is 1 for OK, 2 for Cancel, and the
        // button's own id for the joystick button.
        platform::SetDialogResponder(answer);
        const int64_t code = RunSettingsDialog(k.world, k.appState);
        platform::SetDialogResponder(nullptr);
        return code;
    }
    // A file that cannot be opened gives an empty vector, which SavedWord then turns into an
    // exception through at().
    std::vector<uint8_t> File() const {
        std::ifstream in(dir.Path() + "/PlayerData/SetupVars.bin", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Word i is the four bytes from offset 4 * i, lowest byte first, read as signed. Word 10
    // starts at byte 40, and the bytes 78 EC FF FF there give -5000.
    int32_t SavedWord(int i) const {
        const std::vector<uint8_t> b = File();
        uint32_t v = 0;
        for (int j = 0; j < 4; ++j) v |= uint32_t(b.at(size_t(i) * 4 + size_t(j))) << (8 * j);
        return int32_t(v);
    }
    // The sound posts since the last call, as "group:id:p1".
    std::vector<std::string> Posts() {
        // A menu music post carries its volume as a float in p2, so that one is added after an
        // "@", as in "4:118:0@-1500". For other messages p2 is not compared.
        std::vector<std::string> got;
        for (const PostedMessage& m : listener.Drain())
            got.push_back(std::to_string(m.group) + ":" + std::to_string(m.id) + ":" + std::to_string(int32_t(m.p1)) +
                          (m.id == kSoundMenuMusic ? "@" + std::to_string(int(WordFloat(m.p2))) : ""));
        return got;
    }

    // The order of these members matters. The directory comes first, because the two settings
    // after it use its path; the kernel comes before the services and the listener that refer to
    // it. Destruction runs the other way round, so nothing loses what it depends on.
    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
    ScopedEnv config{"XDG_CONFIG_HOME", (dir.Path() + "/config").c_str()};
    Kernel k;
    KernelServices services{k};
    RecordingProcess listener{k, kTypeWorldObject, "sounds", nullptr, kGroupSound | kGroupSoundControl};
};

TEST_F(SettingsDialog, FillsTheFrameWithTwoTabsAndListsTheDriversInCyrillic) {
    Run([&](Dialog& d) {
        EXPECT_EQ(d.Bounds(), (platform::Rect{0, 0, 640, 480}));
        EXPECT_EQ(d.EntryCount(kSetupTabs), 2);
        EXPECT_EQ(d.Entry(kSetupTabs, 1), "Св-ва игры");
        ASSERT_NE(d.Child(), nullptr);
        EXPECT_EQ(d.Child()->TemplateId(), kGraphicsPage);
        // The table holds code page 1251 bytes, while the expected text is Cyrillic in this source
        // file, so a match shows that the list converts the names.
        EXPECT_EQ(d.Child()->Entry(kDriverList, 0), "Программный");
        EXPECT_EQ(d.Child()->Entry(kDriverList, 1), "Простой");
        EXPECT_EQ(d.Child()->Selection(kDriverList), 0);
        // Changing the tab replaces the child page, so Child() has to be asked again afterwards; a
        // pointer kept from before would be to the old page.
        d.SelectTab(kSetupTabs, 1);
        EXPECT_EQ(d.Child()->TemplateId(), kGamePage);
    });
}

// Both pages as a player sees them, saved as settings_frames/NAME.png in the folder the test
// runs in; each page lies inside the dialog's client area.
TEST_F(SettingsDialog, BothPagesFitTheDialogAndAreSavedAsPictures) {
    platform::DisplayDevice device;
    std::filesystem::create_directories("settings_frames");
    Run([&](Dialog& d) {
        for (int tab : {0, 1}) {
            d.SelectTab(kSetupTabs, tab);
            const platform::Rect page = d.Child()->Bounds(), client = d.ClientBounds();
            // The intersection equals the page only if no part of the page sticks out of the
            // client area.
            EXPECT_EQ(platform::Intersect(page, client), page) << "tab " << tab;
            platform::SurfaceDesc desc;
            // Names the members of the description that are filled in; the rest are not to be
            // read.
            desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
            desc.caps = platform::kCapsOffscreenPlain | platform::kCapsSystemMemory;
            desc.width = 640;
            desc.height = 480;
            std::shared_ptr<platform::Surface> frame;
            // A failing ASSERT leaves just this function. Run then carries on, and the dialog ends
            // as Cancel.
            ASSERT_EQ(device.CreateSurface(desc, &frame), platform::kVideoOk);
            std::unique_ptr<platform::DeviceContext> dc;
            ASSERT_EQ(frame->GetDC(&dc), platform::kVideoOk);
            d.Draw(*dc);
            // The context is given back before SaveSurfacePng reads the pixels drawn through it.
            frame->ReleaseDC(dc);
            std::string error;
            EXPECT_TRUE(platform::SaveSurfacePng(
                *frame, tab ? "settings_frames/game.png" : "settings_frames/graphics.png", &error))
                << error;
        }
    });
}

TEST_F(SettingsDialog, MusicAtTheLeftEndStoresOffAndOkStopsTheMenuMusicWithoutStartingIt) {
    EXPECT_EQ(Run([](Dialog& d) {
                  d.SelectTab(kSetupTabs, 1);
                  // The music slider ends at -3000, well above the stored value for off, so its
                  // left end has to be translated to -5000.
                  d.MoveTrackbar(kMusicVolume, -3000);
                  d.Click(platform::kIdOk);
              }),
              1);
    EXPECT_EQ(k.world.musicVolume, -5000);
    EXPECT_EQ(SavedWord(10), -5000);
    // Master and voice volume go out first, then 119 stops the menu music. The 118 that would
    // start it again is missing because the music is off.
    EXPECT_EQ(Posts(), (std::vector<std::string>{"2048:85:0", "2048:87:0", "4:119:0"}));
    // Shown again, the slider stands at its left end.
    Run([](Dialog& d) {
        d.SelectTab(kSetupTabs, 1);
        EXPECT_EQ(d.Child()->TrackbarPosition(kMusicVolume), -3000);
    });
}

TEST_F(SettingsDialog, SendVolumeSettingsPostsBothVolumesThenStopsAndRestartsTheMusic) {
    struct Row {
        int32_t master, voice, music;
        std::vector<std::string> posts;
    };
    // The value -5000 means off and changes the messages: master posts 86 instead of 85, voice
    // posts 88 instead of 87, and music is stopped by 119 without the 118 that restarts it. The
    // rows with -4999 show that one step above still counts as a volume.
    const Row rows[] = {
        {-1000, -200, -1500, {"2048:85:-1000", "2048:87:-200", "4:119:0", "4:118:0@-1500"}},
        {-5000, -4999, -4999, {"2048:86:-5000", "2048:87:-4999", "4:119:0", "4:118:0@-4999"}},
        {-4999, -5000, -5000, {"2048:85:-4999", "2048:88:-5000", "4:119:0"}},
    };
    for (const Row& r : rows) {
        k.world.masterVolume = r.master;
        k.world.voiceVolume = r.voice;
        k.world.musicVolume = r.music;
        // Called directly, without a dialog, so values that the sliders cannot produce can be
        // tested too, such as -4999 for the music.
        SendVolumeSettings(k.world);
        EXPECT_EQ(Posts(), r.posts) << r.master << " " << r.voice << " " << r.music;
    }
}

TEST_F(SettingsDialog, CancelAfterChangesLeavesTheFileAndTheLiveSettingsAsTheyWere) {
    // Taken before the dialog opens, to compare the file byte for byte afterwards.
    const std::vector<uint8_t> before = File();
    const AppState liveState = k.appState;
    const int32_t master = k.world.masterVolume;
    const uint32_t sky = k.world.skyTextures, damage = k.world.normalDamage;
    EXPECT_EQ(Run([](Dialog& d) {
                  // The box starts checked, so this click clears it, which the recreated page must
                  // show further down.
                  d.Click(kSkyTextures);
                  d.MoveTrackbar(kDetailDistance, 4);
                  d.Choose(kDriverList, 1);
                  d.SelectTab(kSetupTabs, 1);
                  d.MoveTrackbar(kMasterVolume, -2500);
                  d.Click(kDamageRealistic);
                  // A recreated page shows what the other page changed.
                  d.SelectTab(kSetupTabs, 0);
                  EXPECT_FALSE(d.Child()->IsChecked(kSkyTextures));
                  EXPECT_EQ(d.Child()->TrackbarPosition(kDetailDistance), 4);
                  d.Click(platform::kIdCancel);
              }),
              2);
    // The controls write to the world and the app state at once, so Cancel has to put the old
    // values back; leaving the file alone would not be enough.
    EXPECT_EQ(File(), before);
    EXPECT_EQ(k.world.masterVolume, master);
    EXPECT_EQ(k.world.skyTextures, sky);
    EXPECT_EQ(k.world.normalDamage, damage);
    EXPECT_EQ(k.appState.detailDistance, liveState.detailDistance);
    EXPECT_EQ(k.appState.requestedDriver, liveState.requestedDriver);
    // Sounds are not touched either: the slider's -2500 was not sent while the dialog was open.
    EXPECT_TRUE(Posts().empty());
    // A dialog nobody answers ends as Cancel does.
    EXPECT_EQ(Run([](Dialog& d) { d.Click(kSkyTextures); }), 2);
    EXPECT_EQ(k.world.skyTextures, sky);
}

TEST_F(SettingsDialog, ADriverWithoutAlphaBlendingGreysItOutAndTheTrilinearFilterFallsBack) {
    // These live values are set after loading and before the dialog opens, so the page must take
    // its first state from memory and not from the file.
    k.appState.alphaBlendingOption = 1;
    k.appState.fogWanted = 1;
    k.appState.textureFilterWanted = 6;
    EXPECT_EQ(Run([&](Dialog& d) {
                  EXPECT_TRUE(d.Child()->IsEnabled(kAlphaBlending));
                  EXPECT_TRUE(d.Child()->IsChecked(kAlphaBlending));
                  EXPECT_TRUE(d.Child()->IsChecked(kFilterTrilinear));
                  // The new driver's limits apply at once, before OK. Alpha blending and fog are
                  // greyed out and their options drop to 0, and the filter falls from 6,
                  // trilinear, to 2, bilinear, the best this driver offers. The checks read the
                  // live state as well as the buttons, because a greyed button alone would still
                  // let the old value be saved.
                  d.Choose(kDriverList, 1);
                  EXPECT_FALSE(d.Child()->IsEnabled(kAlphaBlending));
                  EXPECT_FALSE(d.Child()->IsChecked(kAlphaBlending));
                  EXPECT_FALSE(d.Child()->IsEnabled(kFog));
                  EXPECT_EQ(k.appState.alphaBlendingOption, 0u);
                  EXPECT_EQ(k.appState.textureFilterWanted, 2u);
                  EXPECT_TRUE(d.Child()->IsChecked(kFilterBilinear));
                  EXPECT_FALSE(d.Child()->IsChecked(kFilterTrilinear));
                  EXPECT_TRUE(d.Child()->IsEnabled(kFilterBilinear));
                  EXPECT_FALSE(d.Child()->IsEnabled(kFilterMipMap));
                  EXPECT_FALSE(d.Child()->IsEnabled(kFilterTrilinear));
                  d.Click(platform::kIdOk);
              }),
              1);
    EXPECT_EQ(SavedWord(15), 0);
    EXPECT_EQ(SavedWord(3), 0);
    // Word 18 holds the filter that the fallback chose, not the 6 the test began with.
    EXPECT_EQ(SavedWord(18), 2);
    EXPECT_EQ(SavedWord(25), 1);
    EXPECT_EQ(k.appState.requestedDriver, 1);
    EXPECT_STREQ(k.world.driverName, kPlainName);
    // The name starts at byte 112, right after the 28 words 0 to 27, and ends at its zero byte.
    // File() returns a temporary, which lives to the end of this statement, long enough for the
    // string to copy the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(File().data()) + 112), kPlainName);
}

TEST_F(SettingsDialog, TheJoystickButtonSavesLikeOkAndRaisesTheJoystickRequest) {
    EXPECT_EQ(Run([](Dialog& d) {
                  d.MoveTrackbar(kDetailDistance, 0);
                  // Closes the dialog as OK does, but Run returns this button's own id, so the
                  // caller can tell the two apart.
                  d.Click(kSetupJoystick);
              }),
              kSetupJoystick);
    EXPECT_EQ(k.world.joystickRequest, 1u);
    // Position 0 stands for 26400, so the slider move was saved without a click on OK.
    EXPECT_EQ(SavedWord(7), 26400);
    // The same four messages as OK sends with music on: master, voice, stop and restart.
    EXPECT_EQ(Posts().size(), 4u);
    // OK and Cancel clear the request.
    Run([](Dialog& d) { d.Click(platform::kIdOk); });
    EXPECT_EQ(k.world.joystickRequest, 0u);
}

TEST_F(SettingsDialog, DetailDistance92400StandsAtPosition2AndMovedThereStores79200) {
    EXPECT_EQ(k.appState.detailDistance, 92400u);
    Run([](Dialog& d) {
        // Positions stand for multiples of 26400: position 2 for 79200 and position 3 for 105600.
        // The loaded 92400 lies halfway between them and is shown at 2.
        EXPECT_EQ(d.Child()->TrackbarPosition(kDetailDistance), 2);
        d.Click(platform::kIdOk);
    });
    EXPECT_EQ(SavedWord(7), 92400) << "a slider left alone keeps its value";
    Run([](Dialog& d) {
        // Moved away first, so that the return to 2 is a real move. The slider then stores the
        // value of its position, 79200, and the odd 92400 is lost.
        d.MoveTrackbar(kDetailDistance, 3);
        d.MoveTrackbar(kDetailDistance, 2);
        d.Click(platform::kIdOk);
    });
    EXPECT_EQ(SavedWord(7), 79200);
}

// Each slider's position rule: moved to a position, its live setting; and where a live value
// shows it.
TEST_F(SettingsDialog, EachSliderTurnsItsPositionIntoItsLiveSetting) {
    // One slider move and the setting it must produce. live returns a double, so that integer and
    // float settings go through the same comparison.
    struct Row {
        int tab;
        int32_t id, position;
        std::function<double(const Kernel&)> live;
        double value;
    };
    // The texture qualities run backwards, as 3 - position. Detail distance is (position + 1) *
    // 26400, so 4 gives 132000. The two lowest positions of a volume slider mean off: -4999
    // becomes -5000 while -4998 stays, and for music the same happens at -2999 and -2998.
    // Sensitivity is 0.2 + 0.2 * position, so 8 gives 1.8, and the dead zone is position / 100.
    const Row rows[] = {
        {0, kModelQuality, 0, [](const Kernel& c) { return c.appState.modelTextureQuality; }, 3},
        {0, kModelQuality, 3, [](const Kernel& c) { return c.appState.modelTextureQuality; }, 0},
        {0, kTerrainQuality, 1, [](const Kernel& c) { return c.appState.terrainTextureQuality; }, 2},
        {0, kDetailDistance, 0, [](const Kernel& c) { return c.appState.detailDistance; }, 26400},
        {0, kDetailDistance, 4, [](const Kernel& c) { return c.appState.detailDistance; }, 132000},
        {1, kMasterVolume, -4999, [](const Kernel& c) { return c.world.masterVolume; }, -5000},
        {1, kMasterVolume, -4998, [](const Kernel& c) { return c.world.masterVolume; }, -4998},
        {1, kVoiceVolume, -5000, [](const Kernel& c) { return c.world.voiceVolume; }, -5000},
        {1, kVoiceVolume, -100, [](const Kernel& c) { return c.world.voiceVolume; }, -100},
        {1, kMusicVolume, -2999, [](const Kernel& c) { return c.world.musicVolume; }, -5000},
        {1, kMusicVolume, -2998, [](const Kernel& c) { return c.world.musicVolume; }, -2998},
        {1, kEnemySize, 4, [](const Kernel& c) { return c.world.enemySize; }, 4},
        {1, kPlayerSurvivability, 100, [](const Kernel& c) { return c.world.playerSurvivability; }, 100},
        {1, kEnemySurvivability, 7, [](const Kernel& c) { return c.world.enemySurvivability; }, 7},
        {1, kSensitivity, 0, [](const Kernel& c) { return c.world.altitudeSensitivity; }, 0.2},
        {1, kSensitivity, 8, [](const Kernel& c) { return c.world.altitudeSensitivity; }, 1.8},
        {1, kDeadZone, 50, [](const Kernel& c) { return c.world.deadZone; }, 0.5},
    };
    for (const Row& r : rows) {
        Run([&](Dialog& d) {
            d.SelectTab(kSetupTabs, r.tab);
            EXPECT_TRUE(d.MoveTrackbar(r.id, r.position)) << r.id;
            // Read while the dialog is still open, so this proves the immediate effect of the
            // move. The tolerance is for the settings stored as float.
            EXPECT_NEAR(r.live(k), r.value, 1e-5) << r.id << " at " << r.position;
            // OK keeps the move, so later rows start from what earlier rows left, and the file
            // ends with the last value of each slider.
            d.Click(platform::kIdOk);
        });
    }
    // The steps go back into their words.
    EXPECT_EQ(SavedWord(23), 8);
    // The file keeps the slider's step, 50, where the live setting holds 0.5; the 8 above likewise
    // stands for 1.8.
    EXPECT_EQ(SavedWord(24), 50);
    EXPECT_EQ(SavedWord(21), 100);
    EXPECT_EQ(SavedWord(20), 7);

    // Now the other way, from live value to position: (1.0 - 0.2) / 0.2 gives 4, 0.03 gives 3, and
    // terrain quality 0 gives 3 - 0 = 3. The music's -5000 lies below its slider's range and is
    // shown at the left end, -3000.
    k.world.altitudeSensitivity = 1.0f;
    k.world.deadZone = 0.03f;
    k.world.musicVolume = -5000;
    k.appState.terrainTextureQuality = 0;
    Run([](Dialog& d) {
        EXPECT_EQ(d.Child()->TrackbarPosition(kTerrainQuality), 3);
        d.SelectTab(kSetupTabs, 1);
        EXPECT_EQ(d.Child()->TrackbarPosition(kSensitivity), 4);
        EXPECT_EQ(d.Child()->TrackbarPosition(kDeadZone), 3);
        EXPECT_EQ(d.Child()->TrackbarPosition(kMusicVolume), -3000);
    });
}

TEST_F(SettingsDialog, ChecksAndRadioGroupsSetTheirFlagsAndValues) {
    Run([&](Dialog& d) {
        // Clouds start switched on, so a single click clears the flag, and it does so before OK.
        d.Click(kClouds);
        EXPECT_EQ(k.world.clouds, 0u);
        d.Click(kFilterNone);
        // No filter is stored as 1, not as 0.
        EXPECT_EQ(k.appState.textureFilterWanted, 1u);
        d.SelectTab(kSetupTabs, 1);
        EXPECT_TRUE(d.Child()->IsChecked(kModeArcade));
        d.Click(kModeNormal);
        // The two mode buttons share one flag, so choosing normal is seen as arcadeMode going to
        // 0.
        EXPECT_EQ(k.world.arcadeMode, 0u);
        d.Click(kDamageRealistic);
        // This flag is named after the other button of its pair: choosing realistic damage clears
        // it.
        EXPECT_EQ(k.world.normalDamage, 0u);
        d.Click(kManualRudder);
        EXPECT_EQ(k.world.manualRudder, 0u) << "the default word checks it";
        d.Click(platform::kIdOk);
    });
    EXPECT_EQ(SavedWord(27), 0);
    // The filter's word holds 1 for no filter; the other four words checked here are flags that
    // the clicks have cleared.
    EXPECT_EQ(SavedWord(18), 1);
    EXPECT_EQ(SavedWord(26), 0);
    EXPECT_EQ(SavedWord(22), 0);
    EXPECT_EQ(SavedWord(5), 0);
}

}  // namespace
