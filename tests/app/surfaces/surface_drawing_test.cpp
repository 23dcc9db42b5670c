/*
 * Draws text, matches colours and copies blocks on small surfaces, then reads the raw pixels back
 * through Lock to see what really arrived. Each test makes its own DisplayDevice and takes its
 * surfaces from it. A lock must be given back before the next drawing call, since a locked surface
 * refuses to draw; one case uses exactly that. Lost surfaces in video memory serve to provoke the
 * failure results.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/surfaces/surface_drawing.h"
#include "platform/video/display_device.h"
#include "platform/video/text.h"
#include "tests/fixtures/surface_fixture.h"

using namespace platform;
using fixtures::At;
using fixtures::Plain;

namespace {

// Leftmost and rightmost columns holding a pixel of the value, -1 when there is none.
std::pair<int, int> Columns(Surface& s, uint16_t value) {
    // Reads two bytes per pixel, so it suits 16-bit surfaces only. Rows are stepped by the pitch,
    // which may be larger than the visible width.
    SurfaceDesc d;
    EXPECT_EQ(s.Lock(nullptr, &d, kLockWait), kVideoOk);
    int lo = -1, hi = -1;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            uint16_t v;
            std::memcpy(&v, d.pixels + y * d.pitch + x * 2, 2);
            if (v == value) {
                if (lo < 0 || x < lo) lo = x;
                if (x > hi) hi = x;
            }
        }
    s.Unlock();
    return {lo, hi};
}

}  // namespace

TEST(SurfaceDrawing, TextIsCentredOrLeftAlignedAndClipped) {
    DisplayDevice dd;
    // "Courier New" 20 high: find the string whose extent the centring uses.
    auto font = Font::Create("Courier New", 20, 0, kWeightNormal);
    ASSERT_TRUE(font);
    const char* text = "IIIIII";
    const int width = font->Extent(text).cx;
    for (int leftFlag : {0, 1}) {
        auto s = Plain(dd, 400, 40);
        ASSERT_EQ(SurfaceDrawText(s.get(), 100, 5, 300, 35, text, 20, 0, kWeightNormal, 255, 255, 255, leftFlag), 1);
        auto [lo, hi] = Columns(*s, 0xFFFF);
        // Centred text starts half its width left of the middle of the rectangle, here 200: an
        // extent of 72 would give 164. The halves are rounded down separately.
        const int start = leftFlag ? 100 : 100 + (300 - 100) / 2 - width / 2;
        // Fails when no white pixel was drawn at all, in which case the later upper bounds would
        // hold for -1 too.
        ASSERT_GE(lo, 0);
        EXPECT_GE(lo, start);
        EXPECT_LT(hi, start + width);
        EXPECT_LT(lo, start + width / 6);  // the first glyph begins within its own cell
    }
    // A text wider than its rectangle stays inside it.
    auto s = Plain(dd, 400, 40);
    // The rectangle is 50 pixels wide, far less than twelve bold capitals need; its right edge,
    // 60, is itself outside.
    ASSERT_EQ(SurfaceDrawText(s.get(), 10, 0, 60, 40, "WWWWWWWWWWWW", 20, 0, kWeightBold, 255, 0, 0, 1), 1);
    auto [lo, hi] = Columns(*s, 0xF800);
    EXPECT_GE(lo, 10);
    EXPECT_LT(hi, 60);
    // A surface that gives no drawing context (here: locked) draws nothing.
    SurfaceDesc d;
    ASSERT_EQ(s->Lock(nullptr, &d, 0), kVideoOk);
    EXPECT_EQ(SurfaceDrawText(s.get(), 0, 0, 100, 20, "x", 12, 0, kWeightNormal, 1, 2, 3, 1), 0);
    s->Unlock();
}

TEST(SurfaceDrawing, ColorMatchAndColorKey) {
    DisplayDevice dd;
    auto s = Plain(dd, 4, 4);
    BltFx fx;
    fx.fillColor = 0x1234;
    s->Blt(nullptr, nullptr, nullptr, kBltColorFill, &fx);
    // Full red and blue become 31 << 11 | 31 = 0xF81F. The value is found by putting the colour
    // into the top-left pixel and reading it back.
    EXPECT_EQ(SurfaceColorMatch(s.get(), MakeColorRef(255, 0, 255)), 0xF81Fu);
    EXPECT_EQ(SurfaceColorMatch(s.get(), MakeColorRef(255, 255, 255)), 0xFFFFu);
    EXPECT_EQ(SurfaceColorMatch(s.get(), kColorInvalid), 0x1234u);  // the top-left pixel as it is
    SurfaceDesc d;
    s->Lock(nullptr, &d, kLockWait);
    uint16_t first;
    std::memcpy(&first, d.pixels, 2);
    s->Unlock();
    EXPECT_EQ(first, 0x1234);  // the probe put the old colour back

    auto p8 = Plain(dd, 2, 2, PixelFormat::Pal8);
    PaletteEntry e[256] = {};
    e[42] = {255, 0, 255, 0};
    std::shared_ptr<Palette> pal;
    dd.CreatePalette(kPal8Bit | kPalAllow256, e, &pal);
    p8->SetPalette(pal);
    // On a palette surface the match is an index, and entry 42 is the only magenta one.
    EXPECT_EQ(SurfaceColorMatch(p8.get(), MakeColorRef(255, 0, 255)), 42u);

    // Magenta keyed: a magenta sprite pixel leaves the target untouched.
    auto sprite = Plain(dd, 2, 1);
    sprite->Lock(nullptr, &d, kLockWait);
    const uint16_t px[2] = {0xF81F, 0x07E0};
    // Both pixels lie in one row, so four bytes can be copied without regard to the pitch.
    std::memcpy(d.pixels, px, 4);
    sprite->Unlock();
    ASSERT_EQ(SetSurfaceColorKey(sprite.get(), MakeColorRef(255, 0, 255)), kVideoOk);
    ColorKey key;
    ASSERT_EQ(sprite->GetColorKey(kKeySrcBlt, &key), kVideoOk);
    // Equal bounds make the key a single colour and not a range.
    EXPECT_EQ(key.low, 0xF81Fu);
    EXPECT_EQ(key.high, 0xF81Fu);
    ASSERT_EQ(s->BltFast(0, 0, sprite.get(), nullptr, kFastSrcColorKey | kFastWait), kVideoOk);
    s->Lock(nullptr, &d, kLockWait);
    uint16_t row[2];
    std::memcpy(row, d.pixels, 4);
    s->Unlock();
    // The old value shows through under the keyed pixel, while the green one beside it was copied.
    EXPECT_EQ(row[0], 0x1234);
    EXPECT_EQ(row[1], 0x07E0);
    // A surface that cannot be locked has no match.
    dd.SetVideoMemoryBudget(1 << 20);
    SurfaceDesc vd;
    vd.fields = kDescCaps | kDescWidth | kDescHeight;
    vd.caps = kCapsOffscreenPlain | kCapsVideoMemory;
    vd.width = vd.height = 2;
    std::shared_ptr<Surface> video;
    ASSERT_EQ(dd.CreateSurface(vd, &video), kVideoOk);
    dd.LoseSurfaces();
    EXPECT_EQ(SurfaceColorMatch(video.get(), 0), kColorInvalid);
}

TEST(SurfaceDrawing, FastBlitRetriesWhileStillDrawing) {
    DisplayDevice dd;
    auto src = Plain(dd, 4, 4);
    auto dst = Plain(dd, 4, 4);
    BltFx fx;
    fx.fillColor = 0x0F0F;
    src->Blt(nullptr, nullptr, nullptr, kBltColorFill, &fx);
    // The target answers as busy many times over, so the call succeeds only by trying again until
    // the count has run out.
    dst->SetBusyCount(1000);
    EXPECT_EQ(BltFastRetry(src.get(), dst.get(), 0, 0, 2, 2, 1, 1), kVideoOk);
    SurfaceDesc d;
    dst->Lock(nullptr, &d, kLockWait);
    uint16_t v;
    // One pitch plus two bytes is pixel (1,1), which lies in the copied square.
    std::memcpy(&v, d.pixels + d.pitch + 2, 2);
    dst->Unlock();
    EXPECT_EQ(v, 0x0F0F);
    // An offset of 3 plus a size of 2 reaches 5, past the 4-pixel edge. This error comes back at
    // once, as waiting cannot cure it.
    EXPECT_EQ(BltFastRetry(src.get(), dst.get(), 0, 0, 2, 2, 3, 3), kErrInvalidRect);
    dd.SetVideoMemoryBudget(1 << 20);
    SurfaceDesc vd;
    vd.fields = kDescCaps | kDescWidth | kDescHeight;
    vd.caps = kCapsOffscreenPlain | kCapsVideoMemory;
    vd.width = vd.height = 4;
    std::shared_ptr<Surface> video;
    ASSERT_EQ(dd.CreateSurface(vd, &video), kVideoOk);
    dd.LoseSurfaces();
    // A lost surface also ends the retries, leaving it to the caller to restore it.
    EXPECT_EQ(BltFastRetry(src.get(), video.get(), 0, 0, 2, 2, 0, 0), kErrSurfaceLost);
    // The target is still lost here, so this result shows that the null source is checked first.
    EXPECT_EQ(BltFastRetry(nullptr, video.get(), 0, 0, 2, 2, 0, 0), kErrInvalidArg);
}
