// The frame's rules on made-up devices: driver and mode choice, dirty rectangles, the listing's
// ranks, the display-mode list, the texture-format choice and the error texts.
#include <string>

#include "app/frame/frame_state.h"
#include "app/kernel/app_state.h"
#include "app/report/message_report.h"
#include "gtest/gtest.h"

namespace {

namespace d3d = platform::device3d;

// Exercises the frame's selection and bookkeeping rules by filling the frame module's info block
// by hand and calling one rule at a time, without opening a window or creating a device. The
// module state behind Frame() is global, so it is reset before and after each test, while results
// meant for the application land in the fixture's own AppState. Drivers and modes have to be in
// place before Verify runs, because the choice reads them from that shared state. The table-driven
// tests loop over named cases, and SCOPED_TRACE puts the case name into a failure message.
class FrameChoice : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFrameModule();
        D3DAppUseAppState(&app);
    }
    // Runs before the fixture's members are destroyed, so the module is reset while app still
    // exists.
    void TearDown() override { ResetFrameModule(); }

    D3DAppInfo& Info() { return Frame().info; }

    // Appends at index NumDrivers, so the first driver added is number 0. Only the render depths
    // and the first GUID byte are set; the id is what lets a test tell drivers apart or match one
    // to an entry of app.driverTable. The caller keeps the count within the Driver array.
    void AddDriver(uint32_t renderDepths, uint8_t id) {
        D3DAppDriver& d = Info().Driver[Info().NumDrivers++];
        d.Desc.renderDepths = renderDepths;
        d.Guid.bytes[0] = id;
    }
    // Goes through AcceptDisplayModes instead of writing Mode directly, so the list is filtered
    // and sorted. Mode numbers in the tests therefore refer to the accepted list, not to the order
    // written in the test.
    void SetModes(std::vector<platform::DisplayMode> modes) { AcceptDisplayModes(modes); }

    // The error is held as a string of its own, so later calls that change the module's last error
    // text do not alter a recorded outcome.
    struct Outcome {
        int ok;
        int32_t driver, mode;
        std::string error;
    };
    // The arguments are local copies that VerifyDriverForMode rewrites through the pointers, which
    // is how the final choice gets into the outcome. The last error is emptied first, so any text
    // returned belongs to this call.
    Outcome Verify(int32_t driver, int32_t mode) {
        Frame().LastErrorText[0] = '\0';
        const int ok = VerifyDriverForMode(&driver, &mode);
        return {ok, driver, mode, D3DAppLastErrorString()};
    }

    AppState app;
};

constexpr uint32_t k16 = d3d::kDepth16, k8 = d3d::kDepth8, k32 = d3d::kDepth32;

}  // namespace

// The driver renders only 16 bits while the desktop has 32. Both accepted modes would suit it, so
// the result shows the preference for 640 x 480 and not merely the only possible match.
TEST_F(FrameChoice, BothChosenPrefers640x480x16WhateverTheDesktop) {
    Info().bIsPrimary = true;
    Info().DesktopMode = {1024, 768, 32};
    AddDriver(k16, 1);
    SetModes({{800, 600, 16}, {640, 480, 16}, {1280, 1024, 16}});
    const Outcome o = Verify(D3DAPP_CHOOSE, D3DAPP_CHOOSE);
    ASSERT_EQ(o.ok, 1) << o.error;
    EXPECT_EQ(o.driver, 0);
    // The result is used as an index into Mode just below, so a negative value has to stop the
    // test here.
    ASSERT_GE(o.mode, 0);
    EXPECT_EQ(Info().Mode[o.mode].w, 640);
    EXPECT_EQ(Info().NumModes, 2);  // 1280 x 1024 was dropped
}

TEST_F(FrameChoice, Rules) {
    struct Case {
        const char* name;
        bool primary;
        int32_t desktopBpp;
        std::vector<uint32_t> drivers;
        std::vector<platform::DisplayMode> modes;
        // What is asked for: a table index, or D3DAPP_CHOOSE or D3DAPP_WINDOW. The mode index
        // counts in the sorted list, deeper modes first: with 800x600x8 and 640x480x16 given,
        // index 1 is the 8-bit mode and the expected fallback, 640x480x16, is index 0.
        int32_t driver, mode;
        int ok;
        int32_t wantDriver, wantMode;  // a mode index, or a special value
        const char* error;
    } cases[] = {
        {"no 640x480x16, window possible", true, 16, {k16}, {{800, 600, 16}}, D3DAPP_CHOOSE, D3DAPP_CHOOSE, 1, 0,
         D3DAPP_WINDOW, ""},
        {"window on a secondary device", false, 16, {k16}, {{640, 480, 16}}, D3DAPP_CHOOSE, D3DAPP_WINDOW, 0, 0, 0,
         "Cannot render to a window when the DirectDraw device is not the primary.\n\r\n"},
        {"no driver for the desktop", true, 32, {k16}, {{640, 480, 16}}, D3DAPP_CHOOSE, D3DAPP_WINDOW, 0, 0, 0,
         "Cannot find a D3D device driver which is compatible with the current display depth.\n\r\n"},
        {"no driver for the mode", true, 16, {k16}, {{640, 480, 8}}, D3DAPP_CHOOSE, 0, 0, 0, 0,
         "Cannot find a D3D device driver which is compatible with the specified fullscreen mode.\n\r\n"},
        {"no driver at all", true, 32, {k8}, {{640, 480, 16}}, D3DAPP_CHOOSE, D3DAPP_CHOOSE, 0, 0, 0,
         "Cannot find a D3D device driver which is compatible with the current display depth or any supported "
         "fullscreen mode.\n\r\n"},
        {"driver fits no mode", false, 16, {k32}, {{800, 600, 16}}, 0, D3DAPP_CHOOSE, 0, 0, 0,
         "The selected D3D device driver is not compatible with the current display depth or any supported "
         "fullscreen modes.\n\r\n"},
        {"mode at a depth the driver lacks becomes 640x480x16", true, 16, {k16}, {{800, 600, 8}, {640, 480, 16}}, 0, 1,
         1, 0, 0, ""},
        {"secondary, no 640x480x16: first mode the driver renders", false, 16, {k16},
         {{1024, 768, 32}, {800, 600, 16}}, 0, 0, 1, 0, 1, ""},
        {"window the driver cannot render becomes full screen", true, 32, {k16}, {{640, 480, 16}}, 0, D3DAPP_WINDOW,
         1, 0, 0, ""},
        {"window kept", true, 16, {k16}, {{640, 480, 16}}, 0, D3DAPP_WINDOW, 1, 0, D3DAPP_WINDOW, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // AddDriver appends, so without a reset the drivers of earlier cases would still be
        // candidates in this one.
        ResetFrameModule();
        D3DAppUseAppState(&app);
        Info().bIsPrimary = c.primary;
        Info().DesktopMode = {640, 480, c.desktopBpp};
        for (size_t i = 0; i < c.drivers.size(); ++i) AddDriver(c.drivers[i], uint8_t(i + 1));
        SetModes(c.modes);
        const Outcome o = Verify(c.driver, c.mode);
        EXPECT_EQ(o.ok, c.ok);
        // Compared for successful cases too: falling back to another mode must leave no error
        // text.
        EXPECT_EQ(o.error, c.error);
        // A refused request promises nothing about the driver and mode, so the zeros in those rows
        // are only fillers.
        if (c.ok) {
            EXPECT_EQ(o.driver, c.wantDriver);
            EXPECT_EQ(o.mode, c.wantMode);
        }
    }
}

// The requested driver is an index into app.driverTable and is matched to the frame's drivers by
// GUID, not by position. Entry 0 carries GUID byte 2, which belongs to frame driver 1, so 1 is
// chosen.
TEST_F(FrameChoice, RequestedDriverWinsAmongCandidates) {
    AddDriver(k16, 1);
    AddDriver(k16, 2);
    app.driverCount = 1;
    app.driverTable[0].d3dGuid.bytes[0] = 2;
    app.requestedDriver = 0;
    int32_t d = -1;
    PickDriverForDepth(&d, k16);
    EXPECT_EQ(d, 1);
    // No frame driver has GUID byte 9, so the request has no match and the first driver fitting
    // the depth, number 0, is taken.
    app.driverTable[0].d3dGuid.bytes[0] = 9;
    PickDriverForDepth(&d, k16);
    EXPECT_EQ(d, 0);
    PickDriverForDepth(&d, k32);
    EXPECT_EQ(d, D3DAPP_NONE);
}

// Deeper modes come first, and larger ones first within a depth: 800x600x32 is index 0 and
// 1024x768x16 index 1. The current mode is checked by its height because 640x400 has the same
// width.
TEST_F(FrameChoice, ModeListSortedWith640x480x16Current) {
    SetModes({{640, 400, 16}, {640, 480, 16}, {1024, 768, 16}, {800, 600, 32}, {1280, 1024, 32}});
    ASSERT_EQ(Info().NumModes, 4);
    EXPECT_EQ(Info().Mode[0].bpp, 32);
    EXPECT_EQ(Info().Mode[1].w, 1024);  // 1024 x 768 is taken
    EXPECT_EQ(Info().Mode[Info().CurrMode].h, 480);
    EXPECT_EQ(Info().CurrModeInfo.h, 480);
    // Without 640x480x16 the current mode falls back to index 0, here 800x600x16, ahead of the
    // smaller 16-bit mode and the 8-bit one.
    SetModes({{320, 240, 16}, {800, 600, 16}, {800, 600, 8}});
    EXPECT_EQ(Info().CurrMode, 0);
    EXPECT_EQ(Info().CurrModeInfo.w, 800);
    EXPECT_EQ(Info().CurrModeInfo.bpp, 16);
    // More than fifty acceptable modes: the list stops at fifty.
    std::vector<platform::DisplayMode> many;
    // Widths run from 320 to 379, so all sixty modes differ and only the limit can shorten the
    // list.
    for (int i = 0; i < 60; ++i) many.push_back({320 + i, 240, 16});
    SetModes(many);
    EXPECT_EQ(Info().NumModes, D3DAPP_MAXMODES);
}

TEST_F(FrameChoice, MergingDirtyRectangles) {
    struct Case {
        const char* name;
        // Edges are left, top, right, bottom. In the chain case 0 to 5 and 20 to 25 do not meet,
        // but 4 to 21 touches both, so the three become 0 to 25.
        std::vector<platform::Rect> list1, list2, want;
    } cases[] = {
        {"touching corners merge", {{0, 0, 10, 10}}, {{10, 10, 20, 20}}, {{0, 0, 20, 20}}},
        {"a gap keeps two", {{0, 0, 10, 10}}, {{11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}},
        {"a flat list-1 entry is ignored", {{0, 5, 0, 9}}, {{30, 30, 40, 40}}, {{30, 30, 40, 40}}},
        {"the same entry in list 2 takes part", {}, {{0, 5, 0, 9}, {0, 0, 4, 5}}, {{0, 0, 4, 9}}},
        {"inverted entries drop out", {{5, 5, 1, 1}}, {{9, 9, 2, 20}}, {}},
        {"a chain folds into one", {{0, 0, 5, 5}, {20, 0, 25, 5}}, {{4, 0, 21, 5}}, {{0, 0, 25, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameRectList a, b, out;
        CopyRectList(&a, int32_t(c.list1.size()), c.list1.data());
        CopyRectList(&b, int32_t(c.list2.size()), c.list2.data());
        MergeDirtyRects(&out, a, b);
        ASSERT_EQ(out.count, int32_t(c.want.size()));
        // Compared by position, so the order of the merged list is part of what is expected.
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(out.rects[i], c.want[i]);
    }
    // Thirty-one separate rectangles become their bounding box.
    FrameRectList a, b, out;
    // Each rectangle is 5 wide with a gap of 5 to the next, the last one ending at 295, so none of
    // them merge by touching. The one in the second list lies apart as well and supplies the right
    // edge 410 and the bottom 200 of the box.
    for (int i = 0; i < 30; ++i) a.rects[i] = {i * 10, 1, i * 10 + 5, 6};
    a.count = 30;
    b.rects[0] = {400, 100, 410, 200};
    b.count = 1;
    MergeDirtyRects(&out, a, b);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.rects[0], (platform::Rect{0, 1, 410, 200}));
}

// Four entries result: MMX on the primary, hardware on the card, then hardware on the primary
// twice. The default is chosen among primary drivers only, the best among all of them, and an
// equal rank does not displace an earlier entry.
TEST_F(FrameChoice, ListingRanksAndSecondaryDevices) {
    d3d::DeviceInfo hw;
    hw.kind = d3d::DeviceKind::Hardware;
    hw.hardware.flags = 1;
    hw.hardware.colorModel = d3d::kColorModelRgb;
    hw.guid.bytes[0] = 1;
    d3d::DeviceInfo mmx;
    mmx.kind = d3d::DeviceKind::MmxEmulation;
    mmx.guid.bytes[0] = 2;
    mmx.description = "mmx";
    d3d::Guid cardGuid;
    cardGuid.bytes[0] = 0x77;
    // A null GUID pointer stands for the primary display; the card points at cardGuid, which has
    // to outlive it.
    const FrameDisplayDeviceInfo primary{nullptr, "Primary"};
    const FrameDisplayDeviceInfo card{&cardGuid, "3-D card with a long name"};

    D3DListCallback(primary, mmx);
    D3DListCallback(card, mmx);  // software drivers of a secondary device are left out
    D3DListCallback(card, hw);
    D3DListCallback(primary, hw);
    D3DListCallback(primary, hw);
    ASSERT_EQ(app.driverCount, 4);
    EXPECT_EQ(app.defaultDriver, 2);  // the first hardware driver of the primary display
    EXPECT_EQ(app.bestDriver, 1);     // the card came first with rank 3
    EXPECT_STREQ(app.driverTable[1].name, "3-D card with a long name");
    ASSERT_NE(app.driverTable[1].ddGuidPtr(), nullptr);
    EXPECT_EQ(*app.driverTable[1].ddGuidPtr(), cardGuid);

    // The table holds ten entries; further drivers are left out.
    for (int i = 0; i < 10; ++i) D3DListCallback(primary, mmx);
    // Ten more calls on top of four entries would make fourteen.
    EXPECT_EQ(app.driverCount, kAppMaxDrivers);
}

TEST_F(FrameChoice, TextureFormatPreferences) {
    using F = d3d::TextureFormatDesc;
    const F f565{platform::PixelFormat::Rgb565, false, false, 16, 0xF800, 0x07E0, 0x001F, 0};
    const F f555{platform::PixelFormat::Rgb555, false, false, 16, 0x7C00, 0x03E0, 0x001F, 0};
    const F f4444{platform::PixelFormat::Argb4444, false, true, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    const F pal8{platform::PixelFormat::Pal8, true, false, 8, 0, 0, 0, 0};
    struct Case {
        const char* name;
        bool hardware;
        std::vector<F> formats;
        // Expected indexes into the frame's table of kept formats, with -1 for no such format. The
        // current format is the alpha one if there is one, otherwise the opaque one, and the
        // palettised one when it stands alone.
        int32_t alpha, opaque, palette, current;
    } cases[] = {
        {"5-6-5 after 5-5-5", false, {f555, f565}, -1, 1, -1, 1},
        {"5-6-5 before 5-5-5", false, {f565, f555}, -1, 0, -1, 0},
        {"4-4-4-4 is current", false, {f565, f4444}, 1, 0, -1, 1},
        {"palettised only on software", false, {pal8}, -1, -1, 0, 0},
        {"palettised skipped on hardware", true, {pal8, f555}, -1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Info().CurrDriverInfo.bIsHardware = c.hardware;
        // The module is not reset between cases, so each call also has to clear what the last one
        // found: the palettised case expects -1 for alpha right after a case that set it to 1.
        ASSERT_EQ(ChooseTextureFormats(c.formats), 1);
        EXPECT_EQ(app.alphaTextureFormat, c.alpha);
        EXPECT_EQ(app.opaqueTextureFormat, c.opaque);
        EXPECT_EQ(app.paletteTextureFormat, c.palette);
        EXPECT_EQ(Info().CurrTextureFormat, c.current);
    }
    // The last case skipped the palettised format, so entry 0 is 5-5-5. Its green mask 0x03E0 has
    // five bits, where 5-6-5 would give six.
    EXPECT_EQ(Info().TextureFormat[0].RedBPP, 5);
    EXPECT_EQ(Info().TextureFormat[0].GreenBPP, 5);

    // None usable: reported at once, and the step fails; the last error is left empty, so the
    // caller's report of it does not show the text again.
    MessageReportCapture capture;
    Info().CurrDriverInfo.bIsHardware = true;
    // Leaves a text behind on purpose, so that the empty last error below proves it was cleared.
    SetD3DErrorString("an earlier failure");
    EXPECT_EQ(ChooseTextureFormats({pal8}), 0);
    ASSERT_EQ(capture.Texts().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the report and lets more text follow.
    EXPECT_EQ(capture.Texts()[0].rfind("No Valid Texture formats found for this device!  Exiting!", 0), 0u);
    EXPECT_STREQ(D3DAppLastErrorString(), "");

    // A device listing more than fifty formats: the table stops at fifty.
    std::vector<F> many(60, f565);
    ASSERT_EQ(ChooseTextureFormats(many), 1);
    EXPECT_EQ(Info().NumTextureFormats, D3DAPP_MAXTEXTUREFORMATS);
}

TEST_F(FrameChoice, ErrorTexts) {
    EXPECT_STREQ(D3DAppErrorToString(0), "No error.");
    EXPECT_STREQ(D3DAppErrorToString(platform::kErrSurfaceLost),
                 "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface "
                 "object representing this surface should have Restore called on it.");
    EXPECT_STREQ(D3DAppErrorToString(platform::kErrInvalidArg),
                 "One or more of the parameters passed to the function are incorrect.");
    EXPECT_STREQ(D3DAppErrorToString(D3DResultCode(d3d::Result::TextureLoadFailed)),
                 d3d::ResultText(d3d::Result::TextureLoadFailed));
    // Unknown codes still get a text, whether positive like this one or with the top bit set like
    // the next.
    EXPECT_STREQ(D3DAppErrorToString(12345), "Unrecognized error value.");
    EXPECT_STREQ(D3DAppErrorToString(D3DResultCode(d3d::Result::Ok) | int32_t(0x8A57FFFF)),
                 "Unrecognized error value.");

    // A text longer than the buffer is cut, and still ends with its line break.
    const std::string longText(400, 'x');
    const std::string got = SetD3DErrorString("%s", longText.c_str());
    // The length includes the closing line break, so at most 253 of the 400 letters remain.
    EXPECT_EQ(got.size(), 255u);
    EXPECT_EQ(got.substr(got.size() - 2), "\r\n");
}

TEST_F(FrameChoice, CallbacksCountSoDestroyMatchesCreate) {
    static int destroys = 0;
    // A static lets the lambda count without capturing anything, but it keeps its value when the
    // test is repeated in one process, so it is zeroed here.
    destroys = 0;
    Frame().createCallback = [](int, int, std::shared_ptr<d3d::Viewport>*, void*) { return 0; };
    Frame().destroyCallback = [](void*) { return ++destroys, 1; };
    EXPECT_EQ(CallRestoreObjects(10, 10), 0);  // counted although it failed
    EXPECT_EQ(CallReleaseObjects(), 1);
    // Still reports success, but the destroy callback is not run again: one create was counted,
    // and the first release used it up.
    EXPECT_EQ(CallReleaseObjects(), 1);  // nothing left to undo
    EXPECT_EQ(destroys, 1);
    ResetD3DFrameDefaults();
    EXPECT_EQ(Frame().nCreateCallbacks, 0);
}
