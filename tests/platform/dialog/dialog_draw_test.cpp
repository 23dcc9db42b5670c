/*
 * Draws two dialogs into a 640 by 480 off-screen surface and checks chosen pixels and counts of
 * black ink instead of comparing whole pictures. One test drives a Dialog directly, drawing it
 * before and after its controls change; the other runs a modal dialog whose responder works the
 * controls, draws and presses OK. Both go through the fixture's Draw, and the checks read the
 * surface it leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dialog/modal_dialog.h"
#include "platform/video/display_device.h"
#include "platform/video/png_writer.h"
#include "platform/video/surface.h"
#include "platform/video/text.h"
#include "tests/platform/dialog/demo_dialog.h"
#include "tests/platform/dialog/tab_dialog.h"

using namespace platform;
using namespace dialog_test;

namespace {

// Draws dialogs over a stand-in for the game's last frame (a sky over a sea) and saves what a
// player would see as dialog_frames/NAME.png in the folder the test runs in.
struct DialogPicture : ::testing::Test {
    void SetUp() override {
        SurfaceDesc d;
        d.fields = kDescCaps | kDescWidth | kDescHeight;
        d.caps = kCapsOffscreenPlain | kCapsSystemMemory;
        d.width = 640;
        d.height = 480;
        ASSERT_EQ(device.CreateSurface(d, &frame), kVideoOk);
        SurfaceDesc locked;
        ASSERT_EQ(frame->Lock(nullptr, &locked, 0), kVideoOk);
        for (int32_t y = 0; y < 480; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(locked.pixels + size_t(y) * size_t(locked.pitch));
            // Sky green climbs from 0 to 29 with blue full; sea blue runs from 16 to 31 without
            // spilling into green. No background pixel is 0, so Ink counts only what a dialog
            // drew.
            for (int32_t x = 0; x < 640; ++x)
                row[x] = y < 300 ? uint16_t(((y / 10) << 5) | 31) : uint16_t(0x0210 + x / 40);
        }
        frame->Unlock();
    }
    void Draw(const Dialog& dialog, const std::string& name) {
        std::unique_ptr<DeviceContext> dc;
        ASSERT_EQ(frame->GetDC(&dc), kVideoOk);
        dialog.Draw(*dc);
        // The context is given back before the surface is saved or its pixels are read.
        frame->ReleaseDC(dc);
        std::filesystem::create_directories("dialog_frames");
        std::string error;
        // A failed save is reported but does not stop the pixel checks that follow.
        EXPECT_TRUE(SaveSurfacePng(*frame, "dialog_frames/" + name + ".png", &error)) << error;
    }
    // Nothing checks the point, so it must lie inside the frame.
    uint16_t At(Point p) const {
        return reinterpret_cast<const uint16_t*>(frame->Pixels() + size_t(p.y) * size_t(frame->Pitch()))[p.x];
    }
    // Pixels of black ink inside a rectangle.
    int32_t Ink(const Rect& r) const {
        int32_t n = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) n += At({x, y}) == 0;
        return n;
    }
    // Declared before the surface, so the surface is released first.
    DisplayDevice device;
    std::shared_ptr<Surface> frame;
};

}  // namespace

TEST_F(DialogPicture, TheDemoDialogOverTheLastFrame) {
    const DialogTemplate t = DemoTemplate();
    DemoRecord record;
    const std::unique_ptr<Dialog> dialog = Dialog::Create(t, DemoProcedure(record));
    dialog->Init(0);
    // Taken before anything is drawn, to compare with the same pixel afterwards.
    const uint16_t corner = At({2, 2});
    const Rect fog = FrameRect(*dialog, t, kFog);
    // An 11 by 11 pixel square at the row's left end, centred on its height; right and bottom are
    // exclusive.
    const Rect box{fog.left + 1, Centre(fog).y - 5, fog.left + 12, Centre(fog).y + 6};
    Draw(*dialog, "demo_closed");
    EXPECT_EQ(Ink(box), 0) << "an unchecked box";
    const Rect name = FrameRect(*dialog, t, kName);
    // The inset of one pixel leaves out the edit's border. The caret is one pixel wide and four
    // shorter than the edit.
    EXPECT_EQ(Ink({name.left + 1, name.top + 1, name.right - 1, name.bottom - 1}), 1 * (name.Height() - 4))
        << "an empty edit with the focus shows only its caret";

    dialog->Type(kName, "Ас");
    dialog->Click(kFog);
    dialog->Click(kFilterBilinear);
    dialog->MoveTrackbar(kDetail, 3);
    dialog->Choose(kDriver, 1);
    dialog->SetFocus(kName);
    const Rect driver = FrameRect(*dialog, t, kDriver);
    // A press and release on the closed box opens its list, with entry 1 already chosen.
    dialog->MouseDown(Centre(driver));
    dialog->MouseUp(Centre(driver));
    Draw(*dialog, "demo_open");
    EXPECT_EQ(At({2, 2}), corner) << "the frame round the dialog stays as it was";
    const Rect bounds = dialog->Bounds();
    EXPECT_EQ(At({bounds.left + 20, bounds.top + 5}), 0x03DA) << "the caption";
    EXPECT_GT(Ink(box), 4) << "the check mark";
    EXPECT_GT(Ink({name.left + 2, name.top + 2, name.right - 2, name.bottom - 2}), 20) << "the typed name";
    const Point row = ListPoint(*dialog, driver, 1);
    // Sampled near the right edge, to read the row's fill and not its lettering.
    EXPECT_EQ(At({driver.right - 4, row.y}), 0x03DA) << "the open list's chosen row";
}

TEST_F(DialogPicture, TheTwoPageDialogFillsTheFrame) {
    // The templates must be registered first, because the modal dialog is found by its id.
    RegisterTabTemplates();
    TabState state;
    SetDialogResponder([&](Dialog& d) {
        d.SelectTab(kTabs, 1);
        d.MoveTrackbar(kVolume, -1500);
        Draw(d, "tabs");
        // This ends the modal run and gives RunModalDialog its result, so the drawing has to come
        // before it.
        d.Click(kIdOk);
    });
    EXPECT_EQ(RunModalDialog(nullptr, kFrameId, FrameProcedure(state), 0), kIdOk);
    // The responder holds references to this test's locals, so it is removed before they go.
    SetDialogResponder(nullptr);
    // The dialog's face reaches the frame's corners.
    EXPECT_EQ(At({2, 470}), 0xF79E);
    // The bare sea would be 0x021F here and 0x0210 at the left corner.
    EXPECT_EQ(At({637, 470}), 0xF79E);
}
