// Demonstration of the display layer: draws fills, a gradient, keyed and stretched blits, text in
// three faces (Cyrillic included) and the built-in cursor, shows it in a window and then full
// screen, and saves each frame as a PNG. Runs headless with SDL's dummy driver too.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/clock.h"
#include "platform/video/bmp_image.h"
#include "platform/video/code_page.h"
#include "platform/video/display_device.h"
#include "platform/video/png_writer.h"
#include "platform/video/text.h"
#include "platform/video/window.h"

using namespace platform;

namespace {

// Returns null when the surface cannot be created, so callers must check it. No pixel format is
// requested here, while the drawing code below works with 16-bit pixels.
std::shared_ptr<Surface> Offscreen(DisplayDevice& dd, int w, int h) {
    SurfaceDesc d;
    d.fields = kDescCaps | kDescWidth | kDescHeight;
    d.caps = kCapsOffscreenPlain;
    d.width = w;
    d.height = h;
    std::shared_ptr<Surface> s;
    return Succeeded(dd.CreateSurface(d, &s)) ? s : nullptr;
}

// A colour fill has no source, hence the two null arguments. The colour is a raw 16-bit pixel
// value with 5 red, 6 green and 5 blue bits, unlike the ColorRef that Text takes.
void Fill(Surface& s, const Rect& r, uint16_t colour) {
    BltFx fx;
    fx.fillColor = colour;
    s.Blt(&r, nullptr, nullptr, kBltColorFill | kBltWait, &fx);
}

bool Text(Surface& s, const char* face, int height, int weight, ColorRef colour, int x, int y, const std::string& utf8,
          bool opaque) {
    // The font is declared before the device context, so it is destroyed after it and outlives its
    // selection.
    auto font = Font::Create(face, height, 0, weight);
    std::unique_ptr<DeviceContext> dc;
    if (!font || Failed(s.GetDC(&dc))) return false;
    dc->SelectFont(font.get());
    dc->SetTextColor(colour);
    dc->SetBkColor(0);
    dc->SetBkMode(opaque ? kBkOpaque : kBkTransparent);
    // The literals are UTF-8, while the text is drawn from single-byte code page 1251, so it is
    // converted first.
    dc->TextOut(x, y, Utf8ToCp1251(utf8));
    s.ReleaseDC(dc);
    return true;
}

bool DrawScene(DisplayDevice& dd, Surface& target, const char* label) {
    SurfaceDesc d;
    // A blue-to-green gradient sky.
    if (Failed(target.Lock(nullptr, &d, kLockWait))) return false;
    // Green rises from 0 towards 63 while blue falls from 31. With 480 rows, row 0 is 0x001F, row
    // 240 has green 31 and blue 16, or 0x03F0, and row 479 is 0x07C1.
    for (int y = 0; y < d.height; ++y) {
        const uint16_t v = uint16_t(((y * 63 / d.height) << 5) | (31 - y * 31 / d.height));
        // Rows are found through the pitch, which may be larger than two bytes times the width.
        for (int x = 0; x < d.width; ++x) std::memcpy(d.pixels + y * d.pitch + x * 2, &v, 2);
    }
    target.Unlock();
    Fill(target, {20, 300, 620, 460}, 0x2104);

    // A checker sprite with a magenta key, blitted as it is and stretched.
    auto sprite = Offscreen(dd, 32, 32);
    if (!sprite) return false;
    Fill(*sprite, {0, 0, 32, 32}, 0xF81F);
    // Four 8 x 8 squares run down the diagonal, red and yellow in turn. The rest keeps the magenta
    // key and is left out by the keyed blits.
    for (int k = 0; k < 4; ++k) Fill(*sprite, {k * 8, k * 8, k * 8 + 8, k * 8 + 8}, k % 2 ? 0xFFE0 : 0xF800);
    // The key is a range, and equal ends make it match exactly one colour.
    ColorKey key{0xF81F, 0xF81F};
    sprite->SetColorKey(kKeySrcBlt, &key);
    target.BltFast(40, 320, sprite.get(), nullptr, kFastSrcColorKey | kFastWait);
    // The rectangle is 128 pixels a side, so the 32-pixel sprite is stretched four times.
    Rect big{100, 320, 228, 448};
    target.Blt(&big, sprite.get(), nullptr, kBltKeySrc | kBltWait, nullptr);

    // The built-in cursor, black transparent.
    Bitmap arrow;
    // A missing cursor picture only leaves the cursor out; the scene still counts as drawn.
    if (Bitmap::LoadResource("kyvar_arrow", 0, 0, &arrow)) {
        auto cursor = Offscreen(dd, arrow.Width(), arrow.Height());
        std::unique_ptr<DeviceContext> dc;
        if (cursor && Succeeded(cursor->GetDC(&dc))) {
            dc->StretchBitmap(0, 0, arrow.Width(), arrow.Height(), arrow, 0, 0, arrow.Width(), arrow.Height());
            cursor->ReleaseDC(dc);
            ColorKey black{0, 0};
            cursor->SetColorKey(kKeySrcBlt, &black);
            target.BltFast(300, 340, cursor.get(), nullptr, kFastSrcColorKey | kFastWait);
        }
    }

    bool ok = Text(target, "Arial", 32, kWeightBold, MakeColorRef(255, 255, 0), 20, 20, "Vavezurodu V1.0", false);
    // The &= keeps drawing the remaining lines after one has failed, where && would skip them.
    ok &= Text(target, "Arial", 24, kWeightNormal, MakeColorRef(255, 0, 0), 20, 70, "Пауза в игре, 'p' для продолжения",
               true);
    ok &= Text(target, "Courier New", 20, kWeightNormal, MakeColorRef(255, 255, 255), 20, 120,
               "Courier New: 0123456789 ABCDEF", false);
    ok &= Text(target, "MS Sans Serif", 16, kWeightNormal, MakeColorRef(0, 255, 255), 20, 160, label, false);
    return ok;
}

// The signed difference keeps the deadline right when the 32-bit clock wraps: with the end at 5
// and the clock at 0xFFFFFFF6, 15 ms remain. This holds for waits below 2^31 ms. The queue is
// emptied at least once even for a wait of 0, and a quit message ends only this wait, not the
// program.
void Pump(Window& w, int milliseconds) {
    const uint32_t end = ClockMs() + uint32_t(milliseconds);
    Message m;
    do {
        while (w.PeekMessage(&m)) {
            if (m.message == kMsgQuit) return;
            w.DefaultProcessing(m);
        }
        SleepMs(10);
    } while (int32_t(end - ClockMs()) > 0);
}

bool Save(const Surface& s, const std::string& path) {
    std::string error;
    if (!SaveSurfacePng(s, path, &error)) {
        std::fprintf(stderr, "video_demo: %s\n", error.c_str());
        return false;
    }
    std::printf("saved %s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 2;
    std::string out = ".";
    // Options come in pairs of name and value. An unknown pair is skipped and a last name without
    // a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
    }
    Window window;
    if (!window.Create("Vavezurodu V1.0")) {
        std::fprintf(stderr, "video_demo: %s\n", window.Error().c_str());
        return 1;
    }
    window.SetIconResource("AppIcon");
    DisplayDevice dd;

    // Windowed: a primary that is the client area and an off-screen back buffer.
    dd.SetCooperativeLevel(&window, kCoopNormal);
    SurfaceDesc pd;
    pd.fields = kDescCaps;
    pd.caps = kCapsPrimary;
    std::shared_ptr<Surface> primary;
    if (Failed(dd.CreateSurface(pd, &primary))) return 1;
    auto back = Offscreen(dd, 640, 480);
    std::shared_ptr<Clipper> clipper;
    dd.CreateClipper(&clipper);
    clipper->SetWindow(&window);
    // The clipper is tied to the window and attached to the primary before the first blit to it.
    primary->SetClipper(clipper);
    if (!back || !DrawScene(dd, *back, "windowed: off-screen back buffer blitted to the primary")) return 1;
    primary->Blt(nullptr, back.get(), nullptr, kBltWait, nullptr);
    Pump(window, seconds * 1000);
    if (!Save(*primary, out + "/video_demo_window.png")) return 1;

    // Full screen: a flipping primary at 640 x 480 x 16, drawn into the back buffer and flipped.
    primary.reset();
    // The windowed surfaces are dropped before the level and mode change; the primary is created
    // anew below as a flipping one.
    back.reset();
    dd.SetCooperativeLevel(&window, kCoopExclusive | kCoopFullscreen);
    if (Failed(dd.SetDisplayMode(640, 480, 16))) return 1;
    pd.fields = kDescCaps | kDescBackBufferCount;
    pd.caps = kCapsPrimary | kCapsFlip | kCapsComplex | kCaps3DDevice;
    pd.backBufferCount = 1;
    if (Failed(dd.CreateSurface(pd, &primary))) return 1;
    std::shared_ptr<Surface> flipBack;
    // The back buffer was created together with the primary, so it is fetched from it and not
    // created separately.
    primary->GetAttachedSurface(kCapsBackBuffer, &flipBack);
    if (!DrawScene(dd, *flipBack, "full screen: back buffer flipped to the front")) return 1;
    primary->Flip(nullptr, kFlipWait);
    Pump(window, seconds * 1000);
    // After the flip the primary holds the picture just drawn, so saving it records what was
    // shown.
    if (!Save(*primary, out + "/video_demo_fullscreen.png")) return 1;
    dd.RestoreDisplayMode();
    dd.SetCooperativeLevel(&window, kCoopNormal);
    return 0;
}
