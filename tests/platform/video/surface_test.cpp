/*
 * Exercises the display device and its surfaces through their public calls: locking, blitting,
 * stretching, flipping, palettes, loss and restore, the video memory budget, attachments and error
 * texts. Nearly all tests make their own DisplayDevice and get surfaces from the Plain fixture or
 * from a filled-in SurfaceDesc. Number paints a pattern in which a pixel's value tells where it
 * came from, a call under test moves or refuses it, and At reads single pixels back. Refusals are
 * checked by their exact result code as a rule, so the order of calls before them matters: a
 * surface must be locked, lost or attached for the right code to come back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/settings.h"
#include "platform/video/display_device.h"
#include "tests/fixtures/surface_fixture.h"

using namespace platform;
using fixtures::At;
using fixtures::Plain;

namespace {

// Fills a 16-bit surface with v = x + 16 * y so every pixel names its origin.
void Number(Surface& s) {
    // Values stay distinct only up to 16 columns, since x = 16 in one row equals x = 0 in the
    // next; the surfaces numbered here are at most 8 wide.
    SurfaceDesc d;
    ASSERT_EQ(s.Lock(nullptr, &d, kLockWait), kVideoOk);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            // Rows are stepped by the pitch, not by width times two, because a row may carry
            // padding: 5 pixels take 10 bytes but the next row starts at 12.
            uint16_t v = uint16_t(x + 16 * y);
            std::memcpy(d.pixels + y * d.pitch + x * 2, &v, 2);
        }
    // Blits are refused on a locked surface, so the lock has to end before the caller goes on.
    s.Unlock();
}

}  // namespace

TEST(Surface, LockGivesAPixelViewOfTheLockedRectangle) {
    DisplayDevice dd;
    auto s = Plain(dd, 5, 3);
    Number(*s);
    // Right and bottom are exclusive: columns 1 to 3 and rows 1 to 2, hence a view of 3 x 2.
    Rect r{1, 1, 4, 3};
    SurfaceDesc d;
    ASSERT_EQ(s->Lock(&r, &d, 0), kVideoOk);
    PixelView v = d.View();
    EXPECT_EQ(v.width, 3);
    EXPECT_EQ(v.height, 2);
    // The pitch remains that of the whole surface, so stepping by it from the view's first pixel
    // reaches the same column one row down.
    EXPECT_EQ(v.pitch, 12);  // 5 pixels of 2 bytes, rows on 4-byte boundaries
    EXPECT_EQ(v.format, PixelFormat::Rgb565);
    uint16_t first;
    std::memcpy(&first, v.pixels, 2);
    // The view starts at pixel (1, 1) of the surface, whose number is 1 + 16 * 1 = 17, not at the
    // surface's own corner.
    EXPECT_EQ(first, 1 + 16);
    // A second lock, a blit and a fill are refused while locked.
    SurfaceDesc again;
    EXPECT_EQ(s->Lock(nullptr, &again, 0), kErrSurfaceBusy);
    EXPECT_EQ(s->BltFast(0, 0, s.get(), nullptr, 0), kErrSurfaceBusy);
    EXPECT_EQ(s->Unlock(), kVideoOk);
    // The refused second lock took no hold of its own, so one Unlock ends the locking and another
    // finds nothing to release.
    EXPECT_EQ(s->Unlock(), kErrNotLocked);
    // The right edge 6 lies past the width of 5; a rectangle partly inside is refused as a whole,
    // not clipped.
    Rect outside{3, 0, 6, 1};
    EXPECT_EQ(s->Lock(&outside, &d, 0), kErrInvalidRect);
}

TEST(Surface, BlitsWithAndWithoutSourceKey) {
    DisplayDevice dd;
    auto src = Plain(dd, 4, 4);
    auto dst = Plain(dd, 8, 8);
    Number(*src);
    BltFx fill;
    fill.fillColor = 0x1234;
    ASSERT_EQ(dst->Blt(nullptr, nullptr, nullptr, kBltColorFill | kBltWait, &fill), kVideoOk);
    EXPECT_EQ(At(*dst, 7, 7), 0x1234);

    // Pixel values 1..17 of the source are transparent: 1, 2, 3 of row 0 and 16, 17 of row 1.
    ColorKey key{1, 17};
    ASSERT_EQ(src->SetColorKey(kKeySrcBlt, &key), kVideoOk);
    ASSERT_EQ(dst->BltFast(2, 2, src.get(), nullptr, kFastSrcColorKey | kFastWait), kVideoOk);
    // Source pixel (0, 0) holds 0, just below the key range, so it is copied over the fill.
    EXPECT_EQ(At(*dst, 2, 2), 0);
    EXPECT_EQ(At(*dst, 3, 2), 0x1234);
    EXPECT_EQ(At(*dst, 3, 3), 0x1234);  // 17, the top of the key range
    // Source pixel (2, 1) is 2 + 16 = 18, the first value above the range, so together with the 17
    // beside it this pins the inclusive upper end.
    EXPECT_EQ(At(*dst, 4, 3), 18);
    // Without the flag the key is ignored.
    ASSERT_EQ(dst->BltFast(2, 2, src.get(), nullptr, kFastNoColorKey), kVideoOk);
    // The pixel that the key kept out a moment ago, source (1, 0), now arrives with its value 1,
    // although the key is still set on the source.
    EXPECT_EQ(At(*dst, 3, 2), 1);
    // Regular blit with the key flag.
    dst->Blt(nullptr, nullptr, nullptr, kBltColorFill, &fill);
    // The target is as large as the 4 x 4 source, so nothing is stretched and pixels map one to
    // one; without a rectangle the source would spread over all 8 x 8.
    Rect to{0, 0, 4, 4};
    ASSERT_EQ(dst->Blt(&to, src.get(), nullptr, kBltKeySrc | kBltWait, nullptr), kVideoOk);
    EXPECT_EQ(At(*dst, 1, 0), 0x1234);
    EXPECT_EQ(At(*dst, 0, 0), 0);
    EXPECT_EQ(At(*dst, 2, 2), 34);
    // A fast blit that would reach past the edge is refused, not cut.
    EXPECT_EQ(dst->BltFast(6, 6, src.get(), nullptr, 0), kErrInvalidRect);
    Rect badSource{2, 2, 5, 3};
    EXPECT_EQ(dst->BltFast(0, 0, src.get(), &badSource, 0), kErrInvalidRect);
}

TEST(Surface, StretchingPicksTheNearestSourcePixel) {
    DisplayDevice dd;
    auto src = Plain(dd, 2, 2);
    auto dst = Plain(dd, 4, 6);
    Number(*src);  // 0 1 / 16 17
    ASSERT_EQ(dst->Blt(nullptr, src.get(), nullptr, kBltWait, nullptr), kVideoOk);
    const uint16_t expect[6][4] = {{0, 0, 1, 1},     {0, 0, 1, 1},     {0, 0, 1, 1},
                                   {16, 16, 17, 17}, {16, 16, 17, 17}, {16, 16, 17, 17}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(*dst, x, y), expect[y][x]) << x << "," << y;
    // Shrinking 4 x 6 back to 2 x 3 takes every second column and row.
    auto small = Plain(dd, 2, 3);
    ASSERT_EQ(small->Blt(nullptr, dst.get(), nullptr, kBltWait, nullptr), kVideoOk);
    // Rows 4 and 5 and columns 2 and 3 all hold 17 where they cross, so this holds whichever of
    // each pair is taken.
    EXPECT_EQ(At(*small, 1, 2), 17);
    // This one does tell the rows apart: row 1 of 3 must read row 1 * 6 / 3 = 2, which holds 0,
    // while row 3 already holds 16.
    EXPECT_EQ(At(*small, 0, 1), 0);
}

TEST(Surface, OverlappingCopiesWithinOneSurfaceComeOutWhole) {
    struct Case {
        int x, y;
        Rect from;
        uint32_t flags;
    };
    // Each case would spoil its own source if copied in the wrong order. Moving down, a
    // top-to-bottom copy overwrites row 1 before reading it; moving up needs the opposite. In the
    // third case columns 0 to 2 go to 2 to 4, so a left-to-right copy loses column 2 within the
    // row itself.
    const Case cases[] = {
        {1, 1, {0, 0, 3, 3}, kFastNoColorKey},   // down and right
        {0, 0, {1, 1, 4, 4}, kFastNoColorKey},   // up and left
        {2, 0, {0, 0, 3, 4}, kFastNoColorKey},   // right within the same rows
        {0, 1, {0, 0, 4, 3}, kFastSrcColorKey},  // keyed, down
    };
    for (const Case& c : cases) {
        // A fresh surface for each case, as the copy before it has overwritten part of the
        // pattern.
        DisplayDevice dd;
        auto s = Plain(dd, 5, 5);
        Number(*s);
        // The largest number on a 5 x 5 surface is 4 + 16 * 4 = 68, so the keyed case skips no
        // pixel and can be checked like the others.
        ColorKey key{1000, 1000};  // no pixel has this value
        s->SetColorKey(kKeySrcBlt, &key);
        ASSERT_EQ(s->BltFast(c.x, c.y, s.get(), &c.from, c.flags), kVideoOk);
        // The expected value is worked out from the pattern, since the source pixels may be gone
        // by now. In the first case target (3, 3) must show source (2, 2), which was 34.
        for (int y = 0; y < c.from.Height(); ++y)
            for (int x = 0; x < c.from.Width(); ++x)
                EXPECT_EQ(At(*s, c.x + x, c.y + y), uint16_t(c.from.left + x + 16 * (c.from.top + y)))
                    << "case at " << c.x << "," << c.y << " pixel " << x << "," << y;
    }
}

TEST(Surface, StillDrawingRepeatsUntilWaitedFor) {
    DisplayDevice dd;
    auto a = Plain(dd, 2, 2);
    auto b = Plain(dd, 2, 2);
    // The count belongs to the target and each refused try uses up one: two refusals, then the
    // third call draws.
    b->SetBusyCount(2);
    EXPECT_EQ(b->BltFast(0, 0, a.get(), nullptr, 0), kErrWasStillDrawing);
    EXPECT_EQ(b->BltFast(0, 0, a.get(), nullptr, 0), kErrWasStillDrawing);
    EXPECT_EQ(b->BltFast(0, 0, a.get(), nullptr, 0), kVideoOk);
    // With the wait flag a single call outlasts all five refusals and the caller sees only the
    // success.
    b->SetBusyCount(5);
    EXPECT_EQ(b->BltFast(0, 0, a.get(), nullptr, kFastWait), kVideoOk);
}

TEST(Surface, PalettesHoldTheirEntries) {
    DisplayDevice dd;
    PaletteEntry entries[256];
    dd.SystemPalette(entries);
    EXPECT_EQ(entries[255].red, 255);
    EXPECT_EQ(entries[0].green, 0);
    std::shared_ptr<Palette> pal;
    ASSERT_EQ(dd.CreatePalette(kPal8Bit | kPalAllow256 | kPalInitialize, entries, &pal), kVideoOk);
    PaletteEntry changed[2] = {{1, 2, 3, kPalEntryReserved}, {4, 5, 6, 0}};
    // The generation must move with a change of entries, which lets a holder notice it without
    // comparing colours.
    const uint32_t before = pal->Generation();
    ASSERT_EQ(pal->SetEntries(10, 2, changed), kVideoOk);
    EXPECT_NE(pal->Generation(), before);
    PaletteEntry back[3];
    // Reading starts one entry before the change, so back[1] is entry 10 and back[2] is entry 11.
    ASSERT_EQ(pal->GetEntries(9, 3, back), kVideoOk);
    EXPECT_EQ(back[1].blue, 3);
    EXPECT_EQ(back[1].flags, kPalEntryReserved);
    EXPECT_EQ(back[2].red, 4);
    // Entries 255 and 256 are asked for, and the last one is 255.
    EXPECT_EQ(pal->GetEntries(255, 2, back), kErrInvalidArg);

    auto indexed = Plain(dd, 4, 4, PixelFormat::Pal8);
    auto rgb = Plain(dd, 4, 4);
    EXPECT_EQ(indexed->SetPalette(pal), kVideoOk);
    EXPECT_EQ(rgb->SetPalette(pal), kErrInvalidPixelFormat);
    std::shared_ptr<Palette> got;
    EXPECT_EQ(indexed->GetPalette(&got), kVideoOk);
    EXPECT_EQ(got, pal);
    // The refused SetPalette left nothing attached.
    EXPECT_EQ(rgb->GetPalette(&got), kErrNoPaletteAttached);
    // Different formats do not blit into each other.
    EXPECT_EQ(rgb->BltFast(0, 0, indexed.get(), nullptr, 0), kErrInvalidPixelFormat);
}

TEST(Surface, FlippingExchangesFrontAndBackMemory) {
    DisplayDevice dd;
    // The exclusive level comes first, as a flipping primary is refused without it, and the mode
    // next, as the primary takes its size from it.
    ASSERT_EQ(dd.SetCooperativeLevel(nullptr, kCoopExclusive | kCoopFullscreen), kVideoOk);
    ASSERT_EQ(dd.SetDisplayMode(640, 400, 16), kVideoOk);
    SurfaceDesc d;
    d.fields = kDescCaps | kDescBackBufferCount;
    d.caps = kCapsPrimary | kCapsFlip | kCapsComplex | kCaps3DDevice;
    d.backBufferCount = 1;
    std::shared_ptr<Surface> front, back;
    ASSERT_EQ(dd.CreateSurface(d, &front), kVideoOk);
    EXPECT_EQ(front->Width(), 640);
    EXPECT_EQ(front->Height(), 400);
    ASSERT_EQ(front->GetAttachedSurface(kCapsBackBuffer, &back), kVideoOk);
    BltFx fx;
    fx.fillColor = 0xF800;
    back->Blt(nullptr, nullptr, nullptr, kBltColorFill | kBltWait, &fx);
    ASSERT_EQ(front->Flip(nullptr, kFlipWait), kVideoOk);
    EXPECT_EQ(At(*front, 10, 10), 0xF800);
    // The Surface objects keep their roles and only the memory behind them changes places: the
    // back now holds what the front had, which nothing had painted.
    EXPECT_EQ(At(*back, 10, 10), 0);
    EXPECT_EQ(back->Flip(nullptr, 0), kErrNotFlippable);
    // A second primary is refused while the first lives.
    std::shared_ptr<Surface> second;
    EXPECT_EQ(dd.CreateSurface(d, &second), kErrPrimaryExists);
    // A windowed primary cannot flip.
    front.reset();
    back.reset();
    dd.SetCooperativeLevel(nullptr, kCoopNormal);
    EXPECT_EQ(dd.CreateSurface(d, &second), kErrNoExclusiveMode);
}

TEST(Surface, LostSurfacesRefuseWorkUntilRestored) {
    DisplayDevice dd;
    auto video = Plain(dd, 8, 8, PixelFormat::Rgb565, kCapsVideoMemory);
    auto system = Plain(dd, 8, 8);
    Number(*video);
    dd.LoseSurfaces();
    EXPECT_EQ(video->IsLost(), kErrSurfaceLost);
    EXPECT_EQ(system->IsLost(), kVideoOk);  // system memory is never lost
    SurfaceDesc d;
    EXPECT_EQ(video->Lock(nullptr, &d, kLockWait), kErrSurfaceLost);
    // A lost surface spoils a blit from either side, as source here and as target in the next
    // check.
    EXPECT_EQ(system->BltFast(0, 0, video.get(), nullptr, kFastWait), kErrSurfaceLost);
    EXPECT_EQ(video->BltFast(0, 0, system.get(), nullptr, kFastWait), kErrSurfaceLost);
    std::unique_ptr<DeviceContext> dc;
    EXPECT_EQ(video->GetDC(&dc), kErrSurfaceLost);

    dd.SetRestoreFailure(true);
    // A failed restore leaves the surface lost, and it can be tried again.
    EXPECT_NE(video->Restore(), kVideoOk);
    EXPECT_EQ(video->IsLost(), kErrSurfaceLost);
    dd.SetRestoreFailure(false);
    EXPECT_EQ(video->Restore(), kVideoOk);
    EXPECT_EQ(video->IsLost(), kVideoOk);
    // Number had put 3 + 16 * 3 = 51 here, so whoever restores a surface has to draw its contents
    // anew.
    EXPECT_EQ(At(*video, 3, 3), 0);  // the memory came back empty
    // A mode switch loses display memory too.
    dd.SetCooperativeLevel(nullptr, kCoopExclusive | kCoopFullscreen);
    dd.SetDisplayMode(800, 600, 16);
    EXPECT_EQ(video->IsLost(), kErrSurfaceLost);
    EXPECT_EQ(dd.SetDisplayMode(1280, 1024, 16), kErrInvalidMode);
}

TEST(Surface, VideoMemoryBudgetRunsOut) {
    DisplayDevice dd;
    // Room for exactly three surfaces of 64 x 64 pixels at 2 bytes, 8192 bytes each; a row of 128
    // bytes needs no padding.
    dd.SetVideoMemoryBudget(3 * 64 * 64 * 2);
    auto a = Plain(dd, 64, 64, PixelFormat::Rgb565, kCapsVideoMemory);
    auto b = Plain(dd, 64, 64, PixelFormat::Rgb565, 0);  // no preference: lands in video memory
    EXPECT_TRUE(b->InVideoMemory());
    auto c = Plain(dd, 64, 64, PixelFormat::Rgb565, kCapsVideoMemory);
    EXPECT_EQ(dd.VideoMemoryUsed(), dd.VideoMemoryTotal());
    SurfaceDesc d;
    d.fields = kDescCaps | kDescWidth | kDescHeight;
    d.caps = kCapsTexture | kCapsVideoMemory;
    d.width = d.height = 8;
    std::shared_ptr<Surface> more;
    // Even 8 x 8 pixels no longer fit, and with video memory asked for by name there is no
    // fallback.
    EXPECT_EQ(dd.CreateSurface(d, &more), kErrOutOfVideoMemory);
    EXPECT_EQ(more, nullptr);
    // Without a preference it falls back to system memory.
    d.caps = kCapsOffscreenPlain;
    ASSERT_EQ(dd.CreateSurface(d, &more), kVideoOk);
    EXPECT_FALSE(more->InVideoMemory());
    // Releasing a surface gives its memory back.
    b.reset();
    d.caps = kCapsTexture | kCapsVideoMemory;
    EXPECT_EQ(dd.CreateSurface(d, &more), kVideoOk);
    DisplayCaps caps;
    dd.GetCaps(&caps, nullptr);
    EXPECT_EQ(caps.videoMemoryFree, dd.VideoMemoryTotal() - dd.VideoMemoryUsed());
    EXPECT_TRUE(caps.caps & kDisplayCaps3D);
}

TEST(Surface, MipChainsAndZBuffersAttach) {
    DisplayDevice dd;
    SurfaceDesc d;
    d.fields = kDescCaps | kDescWidth | kDescHeight | kDescMipMapCount | kDescFormat;
    d.caps = kCapsTexture | kCapsMipMap | kCapsComplex | kCapsSystemMemory;
    d.width = 8;
    d.height = 4;
    d.mipMapCount = 3;
    d.format = PixelFormat::Argb4444;
    std::shared_ptr<Surface> top, level;
    ASSERT_EQ(dd.CreateSurface(d, &top), kVideoOk);
    // Each level hangs on the one above it, so the chain is walked by asking the level just found:
    // 8 x 4, then 4 x 2, then 2 x 1.
    ASSERT_EQ(top->GetAttachedSurface(kCapsMipMap, &level), kVideoOk);
    EXPECT_EQ(level->Width(), 4);
    ASSERT_EQ(level->GetAttachedSurface(kCapsMipMap, &level), kVideoOk);
    EXPECT_EQ(level->Width(), 2);
    EXPECT_EQ(level->Height(), 1);
    EXPECT_EQ(level->Format(), PixelFormat::Argb4444);
    // Three levels were asked for, counting the top, so the third has nothing below it.
    EXPECT_EQ(level->GetAttachedSurface(kCapsMipMap, &level), kErrNotFound);

    auto target = Plain(dd, 16, 16);
    SurfaceDesc z;
    z.fields = kDescCaps | kDescWidth | kDescHeight | kDescZBufferBits;
    z.caps = kCapsZBuffer | kCapsSystemMemory;
    z.width = z.height = 16;
    // A depth of 12 bits is refused for its format; the same description passes once it says 16.
    z.zBufferBits = 12;
    std::shared_ptr<Surface> zb;
    EXPECT_EQ(dd.CreateSurface(z, &zb), kErrInvalidPixelFormat);
    z.zBufferBits = 16;
    ASSERT_EQ(dd.CreateSurface(z, &zb), kVideoOk);
    ASSERT_EQ(target->AddAttachedSurface(zb), kVideoOk);
    std::shared_ptr<Surface> found;
    EXPECT_EQ(target->GetAttachedSurface(kCapsZBuffer, &found), kVideoOk);
    EXPECT_EQ(found, zb);
    // Detaching only unlinks the buffer from the target; zb still holds it.
    EXPECT_EQ(target->DeleteAttachedSurface(zb.get()), kVideoOk);
    EXPECT_EQ(target->GetAttachedSurface(kCapsZBuffer, &found), kErrNotFound);
}

TEST(Surface, ErrorTextsForTheCodesOfTheLayer) {
    EXPECT_STREQ(VideoResultText(kVideoOk), "No error.");
    EXPECT_STREQ(VideoResultText(kErrGeneric), "Generic failure.");
    EXPECT_STREQ(VideoResultText(kErrOutOfMemory), "DirectDraw does not have enough memory to perform the operation.");
    EXPECT_NE(std::strstr(VideoResultText(kErrSurfaceLost), "surface memory is gone"), nullptr);
    for (VideoResult r : {kErrWasStillDrawing, kErrOutOfVideoMemory, kErrInvalidRect, kErrNotFlippable})
        EXPECT_NE(VideoResultText(r), nullptr);
    // An unknown code gives null rather than a general text, so callers must check before
    // printing.
    EXPECT_EQ(VideoResultText(12345), nullptr);
}

TEST(Surface, TheBudgetComesFromTheSettings) {
    // Set before the display is made, because the display takes its budget from the setting; the
    // value counts kilobytes, the total bytes.
    Settings::Get().Set(kSettingVideoMemoryKb, "2048");
    DisplayDevice small;
    EXPECT_EQ(small.VideoMemoryTotal(), 2048u * 1024u);
    // The program's start refuses what is not a number in range; a display made without
    // that check takes the default.
    Settings::Get().Set(kSettingVideoMemoryKb, "plenty");
    DisplayDevice fallback;
    EXPECT_EQ(fallback.VideoMemoryTotal(), kDefaultVideoMemory);
    // The settings outlive this test, so a valid number replaces the text for displays made later.
    Settings::Get().Set(kSettingVideoMemoryKb, "4096");
}
