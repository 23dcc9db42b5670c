// The cockpit overlay in a flight's frame: the view messages, the viewport and the pipeline's
// copy of it, the hand-over of the aircraft, the panel and the band on the blit manager's list,
// the failures with their numbers, and the surfaces lost and re-created.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cockpit/overlay/overlay_fixture.h"

namespace {

using fixtures::FakeDevice;

// Each channel of 0x808080 keeps its top 5, 6 or 5 bits, giving 16, 32 and 16: 16 << 11 | 32 << 5
// | 16 = 0x8410.
constexpr uint16_t kGrey = 0x8410;  // the test panels' grey in 565

// Each test makes its own overlay, because the constructor already reads the world and loads the
// artwork: whatever it should see must be set before MakeOverlay.
struct Overlay : fixtures::CockpitScene {
    // FRONT, FRONT_DOWN, MAP and COM_PANEL with panels, RIGHT without.
    void SetUp() override {
        CockpitScene::SetUp();
        KitOverlayView right;
        right.label = "RIGHT";
        // These views name five devices, two on FRONT and one on each other panel, which is the
        // number the lost-surface test expects to be deleted.
        WriteCockpit({fixtures::PanelView("FRONT", "A\\Front.BMP", {"COCKPIT", "RADAR"}),
                      fixtures::PanelView("FRONT_DOWN", "Down.BMP"), right,
                      fixtures::PanelView("MAP", "Map.BMP", {"TSD_MAP"}),
                      fixtures::PanelView("COM_PANEL", "Com.BMP", {"COM_PANEL_DEVICE"}, 480)});
        player = Player();
    }
    // Posts the view message and runs one frame of the overlay.
    int Message(uint32_t id) {
        overlay->PostMessage(kGroupCockpit, id, 0, 0, 0);
        return overlay->Run();
    }
    CPlaneObject* player = nullptr;
    COverlayObject* overlay = nullptr;
};

TEST_F(Overlay, EveryViewMessageSetsTheViewAndShowsOrHidesThePanel) {
    overlay = MakeOverlay();
    ASSERT_FALSE(overlay->ErrorFlag());
    EXPECT_TRUE(Reports().empty()) << Reports().front();
    struct Step {
        uint32_t id;
        int32_t view;
        uint32_t visible, hidden;
    };
    std::vector<Step> steps;
    for (uint32_t id = 0; id <= 15; ++id) steps.push_back({id, int32_t(id), 1, 0});
    // The rows build on each other: 16 leaves the view at 15, 18 hides the panel and 21 shows it,
    // the first 20 hides it with `hidden` set and the second brings it back, and 99 changes
    // neither the view nor the flags.
    const Step rest[] = {{16, 15, 1, 0}, {17, 17, 1, 0}, {18, 17, 0, 0}, {21, 17, 1, 0}, {19, 17, 1, 0},
                         {20, 17, 0, 1}, {20, 17, 1, 0}, {22, 22, 1, 0}, {99, 22, 1, 0}};
    steps.insert(steps.end(), std::begin(rest), std::end(rest));
    for (const Step& s : steps) {
        SCOPED_TRACE("message " + std::to_string(s.id));
        const platform::Surface* before = overlay->overlaySurface.get();
        ASSERT_EQ(Message(s.id), 1);
        EXPECT_EQ(overlay->currentView, s.view);
        EXPECT_EQ(overlay->visible, s.visible);
        EXPECT_EQ(overlay->hidden, s.hidden);
        EXPECT_EQ(overlay->surfaceReady, 1u);
        const COverlayView& view = overlay->views[s.view];
        // A visible view without artwork gets no surface, so the 3-D picture takes all 480 rows.
        const bool shown = s.visible && view.hasArtwork;
        EXPECT_EQ(overlay->overlaySurface != nullptr, shown);
        // Every message rebuilds the surface; the view's devices then draw everything.
        if (shown) {
            EXPECT_NE(overlay->overlaySurface.get(), before);
            for (FakeDevice* d : Devices(*overlay, s.view)) EXPECT_EQ(d->updates.back(), 1u);
        }
        const uint32_t rows = shown ? uint32_t(view.viewport[3]) : 480u;
        EXPECT_EQ(CurrentViewport().height, rows);
        EXPECT_EQ(TransformPipeline().viewportRecord.height, rows);
        EXPECT_FLOAT_EQ(AxisRow(), 200.0f);
    }
    // Between messages only what changed is drawn.
    ASSERT_EQ(overlay->Run(), 1);
    // The fake clears its dirty flag at each update, so 0 here means that the overlay did not set
    // it again.
    EXPECT_EQ(Devices(*overlay, 22)[0]->updates.back(), 0u);
    EXPECT_EQ(overlay->FindDevice(kDeviceComPanel), Devices(*overlay, 22)[0]);
    // FRONT has a cockpit device, but the search covers the current view's devices and not those
    // of the others.
    EXPECT_EQ(overlay->FindDevice(kDeviceCockpit), nullptr);
}

TEST_F(Overlay, TheViewportKeepsTheAxisOnRow200AndTheFrameGetsItsOwnBack) {
    overlay = MakeOverlay();
    for (const auto& [id, rows] : {std::pair{0u, 400u}, std::pair{5u, 480u}, std::pair{22u, 480u}}) {
        ASSERT_EQ(Message(id), 1);
        const auto d = CurrentViewport();
        EXPECT_EQ(d.x, 0u);
        EXPECT_EQ(d.width, 640u);
        EXPECT_EQ(d.height, rows);
        EXPECT_FLOAT_EQ(d.clipX, -1.0f);
        EXPECT_FLOAT_EQ(d.clipWidth, 2.0f);
        // The frame's clip volume is 2 wide over 640 pixels, so one pixel is 1/320. The 200 rows
        // above the axis give clipY = 200 / 320 = 0.625 at either height, while clipHeight is 400
        // / 320 = 1.25 or 480 / 320 = 1.5.
        EXPECT_FLOAT_EQ(d.clipY, 0.625f);
        EXPECT_FLOAT_EQ(d.clipHeight, 2.0f * float(rows) / 640.0f);
        EXPECT_EQ(TransformPipeline().viewportRecord.height, rows);
        EXPECT_FLOAT_EQ(AxisRow(), 200.0f) << rows;
    }
    delete overlay;
    // The destructor puts the frame's viewport back: 0.75 of its 1.5 clip height lies above the
    // axis, half of 480 rows, hence row 240 below.
    EXPECT_FLOAT_EQ(CurrentViewport().clipY, frameViewport.clipY);
    EXPECT_EQ(CurrentViewport().height, 480u);
    EXPECT_FLOAT_EQ(AxisRow(), 240.0f);
}

TEST_F(Overlay, OnlyThe3DViewRunsIt) {
    overlay = MakeOverlay();
    k.world.view3DOn = 0;
    overlay->PostMessage(kGroupCockpit, 0, 0, 0, 0);
    EXPECT_EQ(overlay->Run(), 1);
    // With the 3-D view off Run still succeeds, but it leaves the message in the queue and the
    // panel state untouched.
    EXPECT_EQ(overlay->QueuedMessages(), 1u);
    EXPECT_EQ(overlay->visible, 0u);
}

TEST_F(Overlay, TheDevicesGetTheFollowedAircraftOnceAndNullOnceItIsGone) {
    // The devices are made all the same, since the views depend on an aircraft with `human` set
    // and not on what the camera follows. While the camera has no owner, each frame hands over
    // null.
    scene->camera1->owner = nullptr;
    overlay = MakeOverlay();
    ASSERT_EQ(overlay->Run(), 1);
    ASSERT_EQ(overlay->Run(), 1);
    FakeDevice* map = Devices(*overlay, 17)[0];
    EXPECT_EQ(map->planes, (std::vector<CPlaneObject*>{nullptr, nullptr}));
    scene->camera1->owner = player;
    ASSERT_EQ(overlay->Run(), 1);
    ASSERT_EQ(overlay->Run(), 1);
    EXPECT_EQ(map->planes, (std::vector<CPlaneObject*>{nullptr, nullptr, player}));
    // Gone, it is not replaced, whatever the camera follows next.
    CPlaneObject* other = Player();
    delete player;
    ASSERT_EQ(overlay->Run(), 1);
    ASSERT_EQ(overlay->Run(), 1);
    EXPECT_EQ(map->planes, (std::vector<CPlaneObject*>{nullptr, nullptr, player, nullptr}));
    EXPECT_NE(other, nullptr);
}

TEST_F(Overlay, ThePanelIsQueuedOnceAFrameOnTheDirtyListWithTheBandUnderIt) {
    overlay = MakeOverlay();
    FillBack(0xF800);
    ASSERT_EQ(Message(0), 1);
    ASSERT_EQ(blits->Run(), 1);
    // Row 100 is in the black canopy, rows 0 to 299, which is not drawn; row 350 is in the grey,
    // rows 300 to 399; row 440 is below the 400-row panel.
    EXPECT_EQ(BackPixel(320, 100), 0xF800);  // the canopy lets the scene through
    EXPECT_EQ(BackPixel(320, 350), kGrey);
    EXPECT_EQ(BackPixel(320, 440), 0);  // the band
    // The list is drawn and emptied by the blit manager's step: nothing is queued twice.
    FillBack(0xF800);
    ASSERT_EQ(blits->Run(), 1);
    EXPECT_EQ(BackPixel(320, 350), 0xF800);
    ASSERT_EQ(overlay->Run(), 1);
    ASSERT_EQ(blits->Run(), 1);
    EXPECT_EQ(BackPixel(320, 350), kGrey);
    // A full-height panel has no band; a view without a panel queues nothing.
    FillBack(0xF800);
    // This view's panel is 400 rows high too, but its 3-D picture has 480, so row 440 belongs to
    // the scene.
    ASSERT_EQ(Message(22), 1);
    ASSERT_EQ(blits->Run(), 1);
    EXPECT_EQ(BackPixel(320, 440), 0xF800);
    FillBack(0xF800);
    ASSERT_EQ(Message(5), 1);
    ASSERT_EQ(blits->Run(), 1);
    EXPECT_EQ(BackPixel(320, 350), 0xF800);
    EXPECT_EQ(BackPixel(320, 440), 0xF800);
}

TEST_F(Overlay, FailuresAreReportedWithTheirNumbers) {
    // No room anywhere for the overlay surface.
    overlay = MakeOverlay();
    // Without a display no surface can be created. surfaceReady stays 0, so once the display is
    // back the next frame succeeds without a new message.
    k.world.ddraw = nullptr;
    EXPECT_EQ(Message(0), 0);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].rfind("ERROR 0 - Could not create the overlay surface.\n", 0), 0u) << Reports()[0];
    EXPECT_EQ(overlay->surfaceReady, 0u);
    k.world.ddraw = &display;
    EXPECT_EQ(overlay->Run(), 1);
    delete overlay;

    // A picture smaller than its panel cannot be copied.
    WriteArtwork({{"Front.BMP", fixtures::PanelPicture(64, 64, 0)},
                  {"Down.BMP", fixtures::PanelPicture(8, 8, 0)},
                  {"Map.BMP", fixtures::PanelPicture(8, 8, 0)},
                  {"Com.BMP", fixtures::PanelPicture(8, 8, 0)}});
    reports.Clear();
    overlay = MakeOverlay();
    // Construction accepts the 64 x 64 picture; the failure comes in the frame, when it is copied
    // to the 640 x 400 panel.
    EXPECT_EQ(Message(0), 0);
    ASSERT_FALSE(Reports().empty());
    EXPECT_EQ(Reports().back().rfind("ERROR 2 - Blt to overlay failed...\n", 0), 0u) << Reports().back();
    delete overlay;

    // A missing picture, and a name too long for its folder, stop the overlay for good.
    for (const std::string& name : {std::string("Gone.BMP"), std::string(250, 'N') + ".BMP"}) {
        KitCockpitMember m;
        m.cockpit = "VORURODOD";
        m.views = {fixtures::PanelView("FRONT", "X.BMP")};
        std::string text, error;
        ASSERT_TRUE(BuildCockpitOverlayText(m, text, error)) << error;
        WriteOverlayText(text.replace(text.find("X.BMP"), 5, name));
        WriteArtwork({});
        reports.Clear();
        overlay = MakeOverlay();
        EXPECT_TRUE(overlay->ErrorFlag());
        ASSERT_FALSE(Reports().empty());
        const std::string expected =
            "ERROR 5 - Could not load artwork for the realtime view panels...\nRealTimeArtWork\\" + name;
        // The report's text is bounded; the name starts it.
        EXPECT_EQ(Reports().back(), expected.substr(0, Reports().back().size()));
        // An empty report would pass the comparison above. The message takes 65 characters with
        // its line break and the folder 16, so more than 80 means that the report reaches at least
        // the end of the folder.
        EXPECT_GT(Reports().back().size(), 80u);
        // Unlike the failed surface above, this error is not retried: with the error flag set, Run
        // returns 0.
        EXPECT_EQ(overlay->Run(), 0);
        delete overlay;
    }
}

TEST_F(Overlay, ExhaustedVideoMemoryEvictsWhatItCanThenTakesPlainMemory) {
    for (uint32_t hardware : {1u, 0u}) {
        SCOPED_TRACE(hardware);
        k.world.hardwareDevice = hardware;
        k.world.overlayMemoryCaps = 0x4000;
        overlay = MakeOverlay();
        // The budget becomes what is already in use, the overlay's artwork included, so no video
        // memory is free when the message builds the surface.
        display.SetVideoMemoryBudget(display.VideoMemoryUsed());
        reports.Clear();
        ASSERT_EQ(Message(0), 1);
        EXPECT_TRUE(Reports().empty()) << Reports().front();
        platform::SurfaceDesc d;
        ASSERT_EQ(overlay->overlaySurface->GetSurfaceDesc(&d), platform::kVideoOk);
        EXPECT_TRUE(d.caps & platform::kCapsSystemMemory);
        delete overlay;
        display.SetVideoMemoryBudget(platform::kDefaultVideoMemory);
    }
}

TEST_F(Overlay, AWindowOnASoftwareDriverKeepsItsPanelsInSystemMemory) {
    k.world.fullscreen = 0;
    k.world.hardwareDevice = 0;
    overlay = MakeOverlay();
    // No message or frame has run yet: the constructor itself writes the memory caps into the
    // world.
    EXPECT_EQ(k.world.overlayMemoryCaps, 0x800u);
}

TEST_F(Overlay, ALostSurfaceIsRebuiltAndReCreatedDevicesLoadAgain) {
    overlay = MakeOverlay();
    ASSERT_EQ(Message(0), 1);
    display.LoseSurfaces();
    EXPECT_EQ(overlay->RestoreSurfaces(), 1);
    // RestoreSurfaces drops the lost surface and does not rebuild it. Clearing surfaceReady leaves
    // that to the next Run, and the devices do not load their artwork again.
    EXPECT_EQ(overlay->overlaySurface, nullptr);
    EXPECT_EQ(overlay->surfaceReady, 0u);
    ASSERT_EQ(overlay->Run(), 1);
    EXPECT_NE(overlay->overlaySurface, nullptr);

    FakeDevice* cockpit = Devices(*overlay, 0)[0];
    EXPECT_EQ(cockpit->loads, 1);
    overlay->ReleaseDeviceObjects();
    // The device holds a plain pointer to artwork that the view owns. It has to be cleared when
    // the view lets the picture go, and InitDeviceObjects sets it to the new one.
    EXPECT_EQ(cockpit->viewArtwork, nullptr);
    EXPECT_EQ(cockpit->releases, 1);
    EXPECT_EQ(overlay->views[0].artwork, nullptr);
    ASSERT_EQ(overlay->InitDeviceObjects(), 1);
    EXPECT_EQ(cockpit->loads, 2);
    EXPECT_EQ(cockpit->viewArtwork, overlay->views[0].artwork.get());
    EXPECT_EQ(overlay->surfaceReady, 0u);
    ASSERT_EQ(overlay->Run(), 1);
    EXPECT_EQ(cockpit->updates.back(), 1u);
    delete overlay;
    EXPECT_EQ(FakeDevice::Deleted(), 5);
}

TEST_F(Overlay, WithoutAHumanAircraftTheFlightGoesOnWithoutPanels) {
    // The camera still follows this aircraft, but without `human` no view gets devices. That is
    // reported once and is no error: Run goes on returning 1.
    player->human = 0;
    overlay = MakeOverlay();
    EXPECT_EQ(Reports(), std::vector<std::string>{"COverlay: could not find human controlled A/C"});
    EXPECT_FALSE(overlay->ErrorFlag());
    ASSERT_EQ(Message(0), 1);
    EXPECT_EQ(overlay->overlaySurface, nullptr);
    EXPECT_TRUE(overlay->views[0].devices.Empty());
    EXPECT_EQ(CurrentViewport().height, 480u);
}

}  // namespace
