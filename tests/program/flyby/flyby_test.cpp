// The showcase flight's first passes inside the real program: every pass draws without a
// report, the sky, the fog and a target group show where the view puts them, and the saved
// frames equal their golden pictures; the same frames on one and on eight drawing threads and
// with a video budget that keeps evicting textures; a frame drawn with the mip-mapped images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/d3d_app.h"
#include "app/kernel/execute_list.h"
#include "platform/base/settings.h"
#include "platform/video/png_writer.h"
#include "platform/video/surface.h"
#include "program/flyby/showcase.h"
#include "program/manual_run.h"
#include "render/material/texture_list.h"
#include "render/motion/target_instance.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "render/target/target_manager.h"
#include "render/texture/texture_object.h"
#include "tests/fixtures/golden_image.h"
#include "tests/program/recorded_game.h"

namespace {

constexpr int kPasses = 60;
// The 60-degree view across 640 pixels, square pixels.
constexpr float kFocalPixels = 554.26f;
const int kGoldenFrames[] = {0, 30, 59};

std::string GoldenPath(const std::string& name) {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../../fixtures/render/" + name + ".png";
}

uint64_t FrameHash(const std::vector<uint8_t>& rgb) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t b : rgb) h = (h ^ b) * 0x100000001B3ull;
    return h;
}

// A setting for the length of a test, back to what it was after.
class ScopedSetting {
public:
    ScopedSetting(const char* name, const std::string& value)
        : name_(name), old_(platform::Settings::Get().Value(name)) {
        platform::Settings::Get().Set(name_, value);
    }
    ~ScopedSetting() { platform::Settings::Get().Set(name_, old_); }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    std::string name_, old_;
};

// The textures that hold a video copy.
size_t ResidentTextures() {
    size_t n = 0;
    for (auto* node = TextureResidencyList().head; node; node = node->next) ++n;
    return n;
}

// The sky texture's bands, top to bottom (data/Textures/textures.txt).
const int kSkyBands[][3] = {{64, 100, 184}, {84, 122, 200}, {108, 146, 214}, {134, 170, 228}, {160, 192, 238}};

// Within one 5-6-5 step of a colour between two neighbouring bands.
bool SkyTexel(const uint8_t* rgb) {
    for (size_t b = 0; b + 1 < std::size(kSkyBands); ++b) {
        const int* lo = kSkyBands[b];
        const int* hi = kSkyBands[b + 1];
        bool inside = true;
        for (int c = 0; c < 3; ++c) {
            const int step = c == 1 ? 4 : 8;
            inside = inside && rgb[c] + step >= std::min(lo[c], hi[c]) && rgb[c] <= std::max(lo[c], hi[c]) + step;
        }
        if (inside) return true;
    }
    return false;
}

class Flyby : public RecordedGame {
protected:
    // Where the cockpit view of `frame` shows a world point: the eye at the owner's eye point,
    // looking along forward + 0.09 down (world axes x north, y east, z down).
    static void Project(int frame, const Vector3& p, float& column, float& row) {
        const Vector3 owner = Showcase::OwnerPosition(frame);
        const Vector3 eye{owner.x + 8.0f, owner.y, owner.z - 3.0f};
        const float n = std::sqrt(1.0f + 0.09f * 0.09f);
        const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
        const float ahead = (dx + 0.09f * dz) / n;
        const float up = (0.09f * dx - dz) / n;
        column = 320.0f + kFocalPixels * dy / ahead;
        row = 240.0f - kFocalPixels * up / ahead;
    }
    const uint8_t* At(const std::vector<uint8_t>& frame, float column, float row) const {
        return &frame[(size_t(std::lround(row)) * 640 + size_t(std::lround(column))) * 3];
    }
    std::vector<uint8_t> ShownFrame() const {
        std::vector<uint8_t> rgb;
        const platform::Surface& back = ::ShownFrame(*app);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                vz_test::AppendRgb565(reinterpret_cast<const uint16_t*>(back.Pixels() + ptrdiff_t(y) * back.Pitch())[x],
                                      rgb);
        return rgb;
    }
    float Ground(const Showcase& show, float x, float y) const {
        float height = 0;
        Vector3 normal;
        show.scene->GetTerrainHeight({x, y, 0}, height, normal, 8000);
        return height;  // the ground's z below sea level
    }
    // Flies the first `passes` of the showcase from a fresh program, the mip-mapped images and
    // the linear mip-mapped filter with `mipMapped`; `look` sees every shown frame. The hashes
    // of the frames, and the fewest textures resident after a pass.
    struct Flown {
        std::vector<uint64_t> hashes;
        size_t fewestResident = SIZE_MAX;
    };
    using Look = std::function<void(int, const std::vector<uint8_t>&, Showcase&)>;
    Flown Fly(int passes, bool mipMapped, const Look& look = {}) {
        Flown flown;
        if (!app) {
            app = std::make_unique<Application>();
            platform::SetManualClock(kStartMs);
        }
        EXPECT_NO_FATAL_FAILURE(Start());
        Showcase show;
        std::string error;
        EXPECT_TRUE(show.Build(*app, error)) << error;
        if (!error.empty()) return flown;
        if (mipMapped) {
            D3DAppRenderState& state = app->RenderState();
            state.TextureFilter = platform::device3d::kFilterLinearMipLinear;
            EXPECT_TRUE(D3DAppSetRenderState(&state));
            DestroyAllTextures();  // loaded again from the .MIP images
        }
        for (int frame = 0; frame < passes; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            show.Step(frame);
            EXPECT_NO_FATAL_FAILURE(Pass(Showcase::kFrameMs));
            EXPECT_FALSE(app->ExecuteList()->Stopped());
            if (app->ExecuteList()->Stopped()) break;
            const std::vector<uint8_t> rgb = ShownFrame();
            flown.hashes.push_back(FrameHash(rgb));
            flown.fewestResident = std::min(flown.fewestResident, ResidentTextures());
            if (look) look(frame, rgb, show);
        }
        EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
        app->Shutdown();
        app.reset();
        return flown;
    }
    // Saves the shown frame as a PNG and compares what was saved with the golden picture.
    void MatchGolden(const std::vector<uint8_t>& rgb, const std::string& name) {
        std::string error;
        const std::string path = ::testing::TempDir() + name + ".png";
        ASSERT_TRUE(platform::SaveSurfacePng(::ShownFrame(*app), path, &error)) << error;
        int w = 0, h = 0;
        std::vector<uint8_t> saved;
        ASSERT_TRUE(vz_test::ReadPng(path, &w, &h, &saved));
        ASSERT_EQ(saved.size(), rgb.size());
        // The drawn frame, whatever rounding widened its 5-6-5 channels.
        for (size_t i = 0; i < saved.size(); ++i)
            ASSERT_EQ(saved[i] >> (i % 3 == 1 ? 2 : 3), rgb[i] >> (i % 3 == 1 ? 2 : 3)) << "byte " << i;
        vz_test::ExpectGoldenImage(GoldenPath(name), w, h, saved);
        std::remove(path.c_str());
    }
};

TEST_F(Flyby, TheFirstPassesShowSkyFogAndTargetsWhereTheViewPutsThem) {
    Fly(kPasses, false, [this](int frame, const std::vector<uint8_t>& rgb, Showcase& show) {
        if (frame == 0) {
            ASSERT_EQ(show.targets->groups.size(), 6u);  // five on the main island, one on Tarun
            // The top rows look 18 degrees above the horizon: the dome, without fog.
            for (int x = 0; x < 640; x += 16)
                for (int y = 0; y < 4; ++y) EXPECT_TRUE(SkyTexel(At(rgb, float(x), float(y)))) << x << ", " << y;
            // The main island's inland 95,000 ft ahead, beyond the fog's end: the fog colour.
            float column = 0, row = 0;
            Project(0, {55000, Showcase::OwnerPosition(0).y, Ground(show, 55000, Showcase::OwnerPosition(0).y)}, column,
                    row);
            const uint8_t* fog = At(rgb, column, row);
            EXPECT_NEAR(fog[0] >> 3, 0xAF >> 3, 1) << row;
            EXPECT_NEAR(fog[1] >> 2, 0xB0 >> 2, 1);
            EXPECT_NEAR(fog[2] >> 3, 0xC0 >> 3, 1);
        }
        if (frame == kPasses - 1) {
            // The harbour's west shed stands where the view puts it, 6,000 ft ahead: its shaded
            // wall without the jungle's green, which shows just west of it.
            const Vector3 shed = show.targets->groups[0]->elements[0].referencePoint;
            float column = 0, row = 0;
            Project(frame, shed, column, row);
            const uint8_t* seen = At(rgb, column, row);
            EXPECT_LE(seen[1], seen[0] + 8) << column << ", " << row;
            const uint8_t* beside = At(rgb, column - 10, row);
            EXPECT_GT(beside[1], beside[0] + 20) << "the jungle beside it";
        }
        for (int golden : kGoldenFrames)
            if (golden == frame) MatchGolden(rgb, "flyby_" + std::to_string(frame));
    });
}

// Neither the drawing threads nor a video budget that evicts textures all the time change a
// pixel: 2440 KB leaves room for the frame's buffers, the frame-rate readout and two of the
// 64 x 64 textures at a time.
TEST_F(Flyby, OneOrEightThreadsAndATightVideoBudgetDrawTheSameFrames) {
    constexpr int kFrames = 12;
    Flown one, eight, tight;
    {
        ScopedSetting threads(platform::kSettingRenderThreads, "1");
        one = Fly(kFrames, false);
    }
    {
        ScopedSetting threads(platform::kSettingRenderThreads, "8");
        eight = Fly(kFrames, false);
    }
    {
        ScopedSetting budget(platform::kSettingVideoMemoryKb, "2440");
        tight = Fly(kFrames, false);
    }
    ASSERT_EQ(one.hashes.size(), size_t(kFrames));
    EXPECT_EQ(eight.hashes, one.hashes);
    EXPECT_EQ(tight.hashes, one.hashes);
    // The budget did make the cache evict: fewer textures stayed resident.
    EXPECT_LT(tight.fewestResident, one.fewestResident);
}

// The sea, sand and jungle of the first frame drawn from their .MIP images with the linear
// mip-mapped filter: the far sea blends its smaller levels.
TEST_F(Flyby, TheFirstFrameDrawnWithTheMipMappedImages) {
    std::vector<uint8_t> linear;
    Fly(1, false, [&](int, const std::vector<uint8_t>& rgb, Showcase&) { linear = rgb; });
    Fly(1, true, [&](int, const std::vector<uint8_t>& rgb, Showcase&) {
        EXPECT_NE(rgb, linear);
        MatchGolden(rgb, "flyby_mip_0");
    });
}

}  // namespace
