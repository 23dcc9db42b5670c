#pragma once
// The cockpit devices without the program: the overlay fixture's scene, display and blit
// manager, with pictures whose every pixel tells where it came from, and surfaces to draw on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/cockpit/overlay/overlay_fixture.h"
#include "tools/kit/bmp/bmp_writer.h"

namespace fixtures {

// The 16-bit pixel that stands at (x, y) of a coded picture.
inline uint16_t Code(int32_t x, int32_t y) { return uint16_t(x * 3 + y * 641); }

// A 24-bit picture whose pixel (x, y) loads as Code(x, y), with black kept where `black` says.
template <typename Black>
std::vector<uint8_t> CodedPicture(int32_t w, int32_t h, Black black) {
    BmpPicture p;
    p.width = w;
    p.height = h;
    p.bitCount = 24;
    p.pixels.resize(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t c = Code(x, y);
            // Never black by accident: black is the colour key.
            if (c == 0) c = 1;
            const uint32_t rgb = (c >> 11 & 31) << 19 | (c >> 5 & 63) << 10 | (c & 31) << 3;
            p.pixels[size_t(y) * w + x] = black(x, y) ? 0 : rgb;
        }
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildBmp(p, bytes, error)) << error;
    return bytes;
}
inline std::vector<uint8_t> CodedPicture(int32_t w, int32_t h) {
    return CodedPicture(w, h, [](int32_t, int32_t) { return false; });
}

class DeviceScene : public CockpitScene {
protected:
    void SetUp() override {
        CockpitScene::SetUp();
        overlay = Plain(640, 480, platform::kCapsSystemMemory);
        Clear(overlay.get());
        reports.Clear();
    }
    // Fills a surface with white, which no coded pixel of the tests' rectangles is.
    void Clear(platform::Surface* s) {
        platform::BltFx fx;
        fx.fillColor = 0xFFFF;
        s->Blt(nullptr, nullptr, nullptr, platform::kBltColorFill | platform::kBltWait, &fx);
    }
    static uint16_t PixelOf(platform::Surface* s, int32_t x, int32_t y) {
        platform::SurfaceDesc d;
        EXPECT_EQ(s->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        const uint16_t v = reinterpret_cast<const uint16_t*>(d.pixels + y * d.pitch)[x];
        s->Unlock();
        return v;
    }
    // Whether the overlay holds the coded picture's `source` at `at`: its corners match.
    bool Shows(platform::Point at, const platform::Rect& source) {
        const int32_t w = source.Width() - 1, h = source.Height() - 1;
        for (auto [dx, dy] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) {
            const uint16_t want = Code(source.left + dx, source.top + dy);
            if (PixelOf(overlay.get(), at.x + dx, at.y + dy) != (want ? want : 1)) return false;
        }
        return true;
    }
    std::shared_ptr<platform::Surface> overlay;
};

}  // namespace fixtures
