// The driver and mode choice on made-up drivers and modes.
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace {

namespace d3d = platform::device3d;

class FrameChoice : public FrameRules {
protected:
    // Appends at the current count, so a driver's index is its order of adding, and the count has
    // to start from zero for each case. Only the depths and the first GUID byte are filled in.
    void AddDriver(uint32_t renderDepths, uint8_t id) {
        D3DAppDriver& d = Info().Driver[Info().NumDrivers++];
        d.Desc.renderDepths = renderDepths;
        d.Guid.bytes[0] = id;
    }
    // The modes pass through the frame's own filter and sort, so a mode index in a test refers to
    // the resulting list and not to the order written in the test.
    void SetModes(std::vector<platform::DisplayMode> modes) { AcceptDisplayModes(modes); }

    struct Outcome {
        int ok;
        int32_t driver, mode;
        std::string error;
    };
    // VerifyDriverForMode may overwrite both arguments, so it works on this method's own copies
    // and the outcome carries what it left in them. The error text is emptied first, so that any
    // text in the outcome comes from this call.
    Outcome Verify(int32_t driver, int32_t mode) {
        Frame().LastErrorText[0] = '\0';
        const int ok = VerifyDriverForMode(&driver, &mode);
        return {ok, driver, mode, D3DAppLastErrorString()};
    }
};

constexpr uint32_t k16 = d3d::kDepth16, k8 = d3d::kDepth8, k32 = d3d::kDepth32;

}  // namespace

TEST_F(FrameChoice, BothChosenPrefers640x480x16WhateverTheDesktop) {
    Info().bIsPrimary = true;
    // The only driver renders at 16 bits, so a window on this 32-bit desktop is out and the choice
    // has to land on a full-screen mode.
    Info().DesktopMode = {1024, 768, 32};
    AddDriver(k16, 1);
    SetModes({{800, 600, 16}, {640, 480, 16}, {1280, 1024, 16}});
    const Outcome o = Verify(D3DAPP_CHOOSE, D3DAPP_CHOOSE);
    ASSERT_EQ(o.ok, 1) << o.error;
    EXPECT_EQ(o.driver, 0);
    // Special values such as D3DAPP_WINDOW share this variable with mode indices, so the sign is
    // checked before it indexes the list.
    ASSERT_GE(o.mode, 0);
    EXPECT_EQ(Info().Mode[o.mode].w, 640);
    EXPECT_EQ(Info().NumModes, 2);  // 1280 x 1024 was dropped
}

// Each case sets up a display, its drivers and its modes, then asks for a driver and a mode that
// may be fixed or left open. Mode indices follow the sorted list, deeper modes first: 800x600x8
// and 640x480x16 are stored as 1 and 0, so asking for mode 1 with a 16-bit driver ends at mode 0.
TEST_F(FrameChoice, Rules) {
    struct Case {
        const char* name;
        bool primary;
        int32_t desktopBpp;
        std::vector<uint32_t> drivers;
        std::vector<platform::DisplayMode> modes;
        int32_t driver, mode;
        int ok;
        // Placeholders when ok is 0, since they are then not compared.
        int32_t wantDriver, wantMode;  // a mode index, or a special value
        const char* error;
    } cases[] = {
        {"no 640x480x16, window possible",
         true,
         16,
         {k16},
         {{800, 600, 16}},
         D3DAPP_CHOOSE,
         D3DAPP_CHOOSE,
         1,
         0,
         D3DAPP_WINDOW,
         ""},
        {"window on a secondary device",
         false,
         16,
         {k16},
         {{640, 480, 16}},
         D3DAPP_CHOOSE,
         D3DAPP_WINDOW,
         0,
         0,
         0,
         "Cannot render to a window when the DirectDraw device is not the primary.\n\r\n"},
        {"no driver for the desktop",
         true,
         32,
         {k16},
         {{640, 480, 16}},
         D3DAPP_CHOOSE,
         D3DAPP_WINDOW,
         0,
         0,
         0,
         "Cannot find a D3D device driver which is compatible with the current display depth.\n\r\n"},
        {"no driver for the mode",
         true,
         16,
         {k16},
         {{640, 480, 8}},
         D3DAPP_CHOOSE,
         0,
         0,
         0,
         0,
         "Cannot find a D3D device driver which is compatible with the specified fullscreen mode.\n\r\n"},
        {"no driver at all",
         true,
         32,
         {k8},
         {{640, 480, 16}},
         D3DAPP_CHOOSE,
         D3DAPP_CHOOSE,
         0,
         0,
         0,
         "Cannot find a D3D device driver which is compatible with the current display depth or any supported "
         "fullscreen mode.\n\r\n"},
        {"driver fits no mode",
         false,
         16,
         {k32},
         {{800, 600, 16}},
         0,
         D3DAPP_CHOOSE,
         0,
         0,
         0,
         "The selected D3D device driver is not compatible with the current display depth or any supported "
         "fullscreen modes.\n\r\n"},
        {"mode at a depth the driver lacks becomes 640x480x16",
         true,
         16,
         {k16},
         {{800, 600, 8}, {640, 480, 16}},
         0,
         1,
         1,
         0,
         0,
         ""},
        {"secondary, no 640x480x16: first mode the driver renders",
         false,
         16,
         {k16},
         {{1024, 768, 32}, {800, 600, 16}},
         0,
         0,
         1,
         0,
         1,
         ""},
        {"window the driver cannot render becomes full screen",
         true,
         32,
         {k16},
         {{640, 480, 16}},
         0,
         D3DAPP_WINDOW,
         1,
         0,
         0,
         ""},
        {"window kept", true, 16, {k16}, {{640, 480, 16}}, 0, D3DAPP_WINDOW, 1, 0, D3DAPP_WINDOW, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // AddDriver only appends, so drivers left from the previous case would shift the indices;
        // the app state is handed to the frame again after the reset.
        ResetFrameModule();
        D3DAppUseAppState(&app);
        Info().bIsPrimary = c.primary;
        Info().DesktopMode = {640, 480, c.desktopBpp};
        // Identifiers start at 1, one above the driver's index.
        for (size_t i = 0; i < c.drivers.size(); ++i) AddDriver(c.drivers[i], uint8_t(i + 1));
        SetModes(c.modes);
        const Outcome o = Verify(c.driver, c.mode);
        EXPECT_EQ(o.ok, c.ok);
        // Compared for successful cases as well, which must therefore leave the error text empty.
        EXPECT_EQ(o.error, c.error);
        if (c.ok) {
            EXPECT_EQ(o.driver, c.wantDriver);
            EXPECT_EQ(o.mode, c.wantMode);
        }
    }
}

// The requested driver is matched by GUID and not by its position in the app's table: entry 0
// there carries byte 2, which is the frame's driver 1. With byte 9 no driver matches and the first
// one of a fitting depth, 0, is taken.
TEST_F(FrameChoice, RequestedDriverWinsAmongCandidates) {
    AddDriver(k16, 1);
    AddDriver(k16, 2);
    app.driverCount = 1;
    app.driverTable[0].d3dGuid.bytes[0] = 2;
    app.requestedDriver = 0;
    int32_t d = -1;
    PickDriverForDepth(&d, k16);
    EXPECT_EQ(d, 1);
    app.driverTable[0].d3dGuid.bytes[0] = 9;
    PickDriverForDepth(&d, k16);
    EXPECT_EQ(d, 0);
    // Neither driver renders at 32 bits, so the earlier result in d has to be replaced by the
    // special value.
    PickDriverForDepth(&d, k32);
    EXPECT_EQ(d, D3DAPP_NONE);
}
