/*
 * Drives the blit manager against 16-bit surfaces in memory and reads single pixels back to see
 * what landed where. A test queues entries or delivers messages, then Run draws the queued
 * pictures on the back buffer and Flush follows with later work such as creating the text
 * overlays' surfaces. The manager reaches its buffers, clock and dirty area through the fixture's
 * kernel, so tests steer it by changing those between frames.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/report/message_report.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "render/blit/blt_manager.h"
#include "tests/app/kernel/kernel_fixture.h"

using namespace platform;

namespace {

// A global that outlives each test's fixture, so SetUp must zero it.
int gPresents = 0;
int CountPresent() {
    ++gPresents;
    return 1;
}

// A display with a 640 x 480 back and front buffer and pictures to blit, as the frame leaves
// them in the world.
struct Blits : ::testing::Test {
    Kernel k;
    // Must stay declared before the buffers: their initializers call Make, which creates surfaces
    // on this display.
    DisplayDevice display;
    std::shared_ptr<Surface> back = Make(640, 480), front = Make(640, 480);
    // The world points here, and the manager widens it to cover what it counts as drawn.
    Rect extents{0, 0, 0, 0};
    CBltManager* blt = nullptr;

    // A fill of 0 means no fill at all: the surface keeps the contents it was created with.
    std::shared_ptr<Surface> Make(int w, int h, uint16_t fill = 0) {
        SurfaceDesc desc;
        desc.fields = kDescCaps | kDescWidth | kDescHeight;
        desc.caps = kCapsOffscreenPlain | kCapsSystemMemory;
        desc.width = w;
        desc.height = h;
        std::shared_ptr<Surface> s;
        EXPECT_EQ(display.CreateSurface(desc, &s), kVideoOk);
        if (fill) Fill(*s, fill);
        return s;
    }
    static void Fill(Surface& s, uint16_t v) {
        BltFx fx;
        fx.fillColor = v;
        s.Blt(nullptr, nullptr, nullptr, kBltColorFill | kBltWait, &fx);
    }
    static uint16_t Pixel(Surface& s, int x, int y) {
        SurfaceDesc d;
        EXPECT_EQ(s.Lock(nullptr, &d, kLockWait), kVideoOk);
        // The pitch is in bytes, so the row is found on the byte pointer before the cast; x then
        // counts 16-bit pixels. The value is copied out while the lock still holds.
        const uint16_t v = reinterpret_cast<const uint16_t*>(d.pixels + y * d.pitch)[x];
        s.Unlock();
        return v;
    }
    void SetUp() override {
        gPresents = 0;
        // The world holds raw pointers into the fixture, set before the manager is constructed on
        // that world.
        k.world.ddraw = &display;
        k.world.backBuffer = back.get();
        k.world.frontBuffer = front.get();
        k.world.clientWidth = 640;
        k.world.clientHeight = 480;
        k.world.dirtyExtents = &extents;
        blt = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        blt->SetPresenter(CountPresent);
    }
    // A failed ASSERT here leaves only Frame, skipping Flush; the calling test carries on.
    void Frame() {
        ASSERT_EQ(blt->Run(), 1);
        ASSERT_EQ(blt->Flush(), 1);
    }
};

TEST_F(Blits, OverlayMemoryFollowsWhereTheProbeLanded) {
    EXPECT_EQ(k.world.overlayMemoryCaps, 0x4000u);
    // The budget equals what is already used, so no further surface fits in video memory and the
    // probe has to land elsewhere.
    display.SetVideoMemoryBudget(display.VideoMemoryUsed());
    // Cleared so that the value checked below can only come from the new probe.
    k.world.overlayMemoryCaps = 0;
    ASSERT_EQ(blt->InitDeviceObjects(), 1);
    EXPECT_EQ(k.world.overlayMemoryCaps, 0x800u);
}

TEST_F(Blits, StaticEntriesReachBothBuffersInFullScreenAndOneInAWindow) {
    auto picture = Make(16, 16, 0x1234);
    for (uint32_t fullscreen : {1u, 0u}) {
        k.world.fullscreen = fullscreen;
        int drawn = 0;
        blt->AddStaticBlt(10, 10, picture.get(), Rect{0, 0, 16, 16}, kFastNoColorKey);
        for (int frame = 0; frame < 4; ++frame) {
            // Wiping the buffer makes the count cover draws of this frame alone. The presenter
            // swaps nothing, so both full-screen draws land on this same surface.
            Fill(*back, 0);
            Frame();
            drawn += Pixel(*back, 12, 12) == 0x1234;
        }
        EXPECT_EQ(drawn, fullscreen ? 2 : 1);
    }
    // Each page with a static entry was presented once.
    EXPECT_EQ(gPresents, 2);
}

TEST_F(Blits, SkipOnceLeavesOutThePreviousFramesStaticEntries) {
    k.world.fullscreen = 1;
    auto picture = Make(8, 8, 0x00FF);
    blt->AddStaticBlt(0, 0, picture.get(), Rect{0, 0, 8, 8}, kFastNoColorKey);
    Frame();
    Fill(*back, 0);
    // In full screen the entry is still due a second draw, and this cancels it.
    blt->SkipOnce();
    Frame();
    EXPECT_EQ(Pixel(*back, 1, 1), 0);
}

TEST_F(Blits, DirtyEntriesAreCutToTheCockpitView) {
    auto page = Make(640, 400, 0x7777);
    auto viewMessage = [&](int64_t view) {
        // The view travels as an unsigned word, so -3 arrives with its bits unchanged.
        k.postOffice.Deliver(kGroupBlit, kBlitFullScreen, uint64_t(view), 0, PtrWord(page.get()));
    };
    // View 1: only its rectangle of the source lands, at its own place.
    blt->AddBlt(0, 0, page.get(), Rect{0, 0, 640, 400}, kFastNoColorKey, 1);
    viewMessage(1);
    ASSERT_EQ(blt->Run(), 1);
    // Right and bottom are exclusive: with the rectangle 81, 37, 557, 371 the last pixel drawn is
    // (556, 370).
    EXPECT_EQ(Pixel(*back, 80, 36), 0);
    EXPECT_EQ(Pixel(*back, 81, 37), 0x7777);
    EXPECT_EQ(Pixel(*back, 556, 370), 0x7777);
    EXPECT_EQ(Pixel(*back, 557, 371), 0);
    EXPECT_EQ(blt->ViewRect(1), (Rect{81, 37, 557, 371}));

    // View 5 draws nothing of the list but still counts it as drawn.
    Fill(*back, 0);
    // One pixel to start with, so growth to the whole entry shows even though nothing is drawn.
    extents = Rect{100, 100, 101, 101};
    blt->AddBlt(0, 0, page.get(), Rect{0, 0, 640, 400}, kFastNoColorKey, 1);
    viewMessage(5);
    ASSERT_EQ(blt->Run(), 1);
    EXPECT_EQ(Pixel(*back, 300, 200), 0);
    EXPECT_EQ(extents, (Rect{0, 0, 640, 400}));

    // A view index outside the table is the full view.
    for (int64_t view : {-3, 9}) {
        Fill(*back, 0);
        blt->AddBlt(0, 0, page.get(), Rect{0, 0, 640, 400}, kFastNoColorKey, 1);
        viewMessage(view);
        ASSERT_EQ(blt->Run(), 1);
        // (5, 5) lies outside view 1's rectangle, so it is filled only if no cut was made.
        EXPECT_EQ(Pixel(*back, 5, 5), 0x7777) << view;
    }
}

TEST_F(Blits, FullScreenPicturesUseWhiteAsTheirColourKey) {
    auto picture = Make(640, 400, 0xFFFF);
    Fill(*back, 0x1111);
    Rect spot{0, 0, 10, 10};
    BltFx fx;
    fx.fillColor = 0x2222;
    picture->Blt(&spot, nullptr, nullptr, kBltColorFill | kBltWait, &fx);
    k.postOffice.Deliver(kGroupBlit, kBlitFullScreen, 0, 0, PtrWord(picture.get()));
    Frame();
    EXPECT_EQ(Pixel(*back, 5, 5), 0x2222);
    EXPECT_EQ(Pixel(*back, 300, 300), 0x1111);
    // The dirty area covers the whole picture, including pixels the key left out.
    EXPECT_EQ(extents, (Rect{0, 0, 640, 400}));
}

TEST_F(Blits, TextOverlayLivesForItsDurationCentred) {
    k.executeList.clock = 10.0f;
    TextOverlay* overlay = blt->AddTextOverlay("Mission accomplished", 100, 3.0f);
    ASSERT_NE(overlay, nullptr);
    // Added at 10 for 3 seconds, the overlay is still there at exactly 13.0 and gone at 13.01.
    for (float clock : {10.0f, 12.5f, 13.0f}) {
        k.executeList.clock = clock;
        Fill(*back, 0);
        k.world.view3DOn = 1;  // in flight the overlays are drawn every frame
        Frame();
        ASSERT_EQ(blt->TextOverlays().head->data, overlay) << clock;
        // A width of 201, for example, gives (640 - 201 - 1) / 2 = 219.
        const int x = (640 - overlay->width - 1) / 2;
        int yellow = 0, left = 640;
        for (int y = 100; y < 100 + overlay->height; ++y)
            for (int px = 0; px < 640; ++px)
                if (Pixel(*back, px, y) == 0xFFE0) {
                    ++yellow;
                    left = std::min(left, px);
                }
        EXPECT_GT(yellow, 0);
        // The leftmost yellow pixel may lie up to 7 pixels inside the overlay, since a glyph need
        // not touch its edge.
        EXPECT_GE(left, x);
        EXPECT_LT(left, x + 8);
    }
    k.executeList.clock = 13.01f;
    Frame();
    EXPECT_TRUE(blt->TextOverlays().Empty());
}

TEST_F(Blits, TextOverlaysAreCutAndRemovedByHandleOnly) {
    const std::string longText(120, 'x');
    TextOverlay* overlay = blt->AddTextOverlay(longText.c_str(), 0, 1.0f);
    EXPECT_EQ(std::strlen(overlay->text), 79u);
    // Never added to the list, so removing it must leave the real overlay in place.
    TextOverlay stranger;
    blt->RemoveTextOverlay(&stranger);
    EXPECT_FALSE(blt->TextOverlays().Empty());
    blt->RemoveTextOverlay(overlay);
    EXPECT_TRUE(blt->TextOverlays().Empty());
}

TEST_F(Blits, OverlayWithoutRoomIsReported) {
    display.SetVideoMemoryBudget(display.VideoMemoryUsed());
    // Asks for the memory that has just run out. Adding the overlay reports nothing; the failure
    // surfaces in Flush, which creates the surface.
    k.world.overlayMemoryCaps = 0x4000;
    blt->AddTextOverlay("no room", 0, 5.0f);
    MessageReportCapture capture;
    EXPECT_EQ(blt->Flush(), 0);
    ASSERT_FALSE(capture.Texts().empty());
    // Only the start of the message is compared.
    EXPECT_EQ(capture.Texts()[0].rfind("ERROR 0 - Could not create the Text overlay surface in video memory.", 0), 0u);
}

TEST_F(Blits, InTheMenusAMovedCursorIsDrawnOnTheFrontBufferWithoutPresenting) {
    k.world.fullscreen = 1;
    auto cursor = Make(32, 32, 0x0F0F);
    const ColorKey black{0, 0};
    cursor->SetColorKey(kKeySrcBlt, &black);
    k.postOffice.Deliver(kGroupBlit, kBlitCursorOn, 0, 0, 0);
    Frame();
    EXPECT_TRUE(blt->CursorEnabled());
    blt->SetCursor(100, 50, cursor.get(), Rect{0, 0, 32, 32}, kFastSrcColorKey);
    Frame();
    EXPECT_EQ(gPresents, 0);
    // Ten pixels right and down from the cursor's corner at (100, 50).
    EXPECT_EQ(Pixel(*front, 110, 60), 0x0F0F);
    // Moving it puts back what lay under it.
    blt->SetCursor(300, 50, cursor.get(), Rect{0, 0, 32, 32}, kFastSrcColorKey);
    Frame();
    EXPECT_EQ(Pixel(*front, 110, 60), 0);
    EXPECT_EQ(Pixel(*front, 310, 60), 0x0F0F);
    // Nothing changed: nothing is drawn or presented.
    Fill(*front, 0);
    Frame();
    // The wiped pixel stays 0, which proves the unmoved cursor was not drawn again.
    EXPECT_EQ(Pixel(*front, 310, 60), 0);
    EXPECT_EQ(gPresents, 0);
    // At the screen's edge the cursor is drawn in part.
    blt->SetCursor(630, 470, cursor.get(), Rect{0, 0, 32, 32}, kFastSrcColorKey);
    Frame();
    // From (630, 470) only 10 x 10 of the 32 x 32 cursor fits, and this is its last visible pixel.
    EXPECT_EQ(Pixel(*front, 639, 479), 0x0F0F);
}

TEST_F(Blits, ALostSourceIsRestoredAndALostBufferSkipsTheBlit) {
    auto picture = Make(8, 8, 0x4444);
    picture->MarkLost();
    blt->AddBlt(0, 0, picture.get(), Rect{0, 0, 8, 8}, kFastNoColorKey, 1);
    MessageReportCapture capture;
    ASSERT_EQ(blt->Run(), 1);
    EXPECT_EQ(picture->IsLost(), kVideoOk);

    // A lost target is no error: Run still returns 1 and reports nothing.
    back->MarkLost();
    blt->AddBlt(0, 0, picture.get(), Rect{0, 0, 8, 8}, kFastNoColorKey, 1);
    EXPECT_EQ(blt->Run(), 1);
    EXPECT_TRUE(capture.Texts().empty());

    picture->MarkLost();
    // Now the source cannot be restored, which makes Run return 0.
    display.SetRestoreFailure(true);
    blt->AddBlt(0, 0, picture.get(), Rect{0, 0, 8, 8}, kFastNoColorKey, 1);
    EXPECT_EQ(blt->Run(), 0);
    // The capture spans all three runs, so one text means the first two stayed silent.
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0], "Could not restore Surface!\r\n");
}

}  // namespace
