// The sample tree's pictures of the radar, the situation map and the com panel: every tile of
// the tile lists at its scale's size and in its place, the landing maps on the test mission's
// field, the radar masks and the campaign's brief maps.
#include <gtest/gtest.h>

#include <string>

#include "app/surfaces/bitmap_surfaces.h"
#include "cockpit/layout/com_panel_layout.h"
#include "cockpit/layout/scope_layout.h"
#include "platform/video/surface.h"
#include "tests/cockpit/overlay/overlay_fixture.h"

namespace {

// The test mission's field, airbase 1 of data/Missions/airbases.txt: its reference point lies on
// the runway, which the maps draw in this grey.
constexpr float kFieldNorth = 52800, kFieldEast = -422400;
constexpr uint16_t kRunway = (0xD8 >> 3) << 11 | (0xD8 >> 2) << 5 | (0xD8 >> 3);

struct BuiltScopeArt : fixtures::CockpitScene {
    void SetUp() override {
        CockpitScene::SetUp();
        UseBuiltCockpits();
    }
    std::shared_ptr<platform::Surface> Load(const std::string& name) {
        return LoadBitmapSurface(k.world.ddraw, name.c_str(), 0, 0, k.world.artworkArchive);
    }
    static uint16_t Pixel(platform::Surface& s, int32_t x, int32_t y) {
        platform::SurfaceDesc d;
        EXPECT_EQ(s.Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        const uint16_t v = reinterpret_cast<const uint16_t*>(d.pixels + y * d.pitch)[x];
        s.Unlock();
        return v;
    }
};

TEST_F(BuiltScopeArt, EveryTileHasItsSizeAndShowsTheFieldWhereItLies) {
    char name[256];
    int32_t showing = 0;
    for (int32_t slot = 0; slot < kTsdSlots; ++slot) {
        const TsdSlot& s = kTsdSlotTable[slot];
        TsdTile tiles[kMaxTsdTiles];
        const int32_t n = TsdTiles(slot, tiles);
        EXPECT_EQ(n, s.rows * s.columns);
        for (int32_t i = 0; i < n; ++i) {
            TsdMapName(slot, tiles[i].number, name, sizeof name);
            SCOPED_TRACE(name);
            const auto tile = Load(name);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->Width(), s.width);
            EXPECT_EQ(tile->Height(), s.height);
            const TsdTile& t = tiles[i];
            if (!(kFieldEast > t.west && kFieldEast < t.east && kFieldNorth < t.north && kFieldNorth > t.south))
                continue;
            const auto x = int32_t((kFieldEast - t.west) / 5280 * 160 / s.rangeMiles);
            const auto y = int32_t((t.north - kFieldNorth) / 5280 * 133 / s.rangeMiles);
            EXPECT_EQ(Pixel(*tile, x, y), kRunway) << x << ", " << y;
            ++showing;
        }
    }
    // The field lies on tiles of every scale.
    EXPECT_GE(showing, 4);
    for (int32_t map : {4, 5}) {
        TsdMapName(map, 0, name, sizeof name);
        SCOPED_TRACE(name);
        const auto landing = Load(name);
        ASSERT_NE(landing, nullptr);
        EXPECT_EQ(landing->Width(), kLandingMapWidth);
        EXPECT_EQ(landing->Height(), kLandingMapHeight);
        EXPECT_EQ(Pixel(*landing, kLandingMapWidth / 2, kLandingMapHeight / 2), kRunway);
    }
}

TEST_F(BuiltScopeArt, TheRadarMasksAndTheBriefMapsAreThere) {
    for (const char* mask : kRadarMaskNames) {
        SCOPED_TRACE(mask);
        const auto m = Load(mask);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Width(), kRadarMaskWidth);
        EXPECT_EQ(m->Height(), kRadarMaskHeight);
        // The frame is opaque at its corner and transparent black in the middle of its window.
        EXPECT_NE(Pixel(*m, kRadarFrame.left, kRadarFrame.top), 0);
        EXPECT_EQ(Pixel(*m, kRadarFrame.left + 90, kRadarFrame.top + 76), 0);
        EXPECT_NE(Pixel(*m, kRadarBackground.left + 90, kRadarBackground.top + 76), 0);
    }
    for (int32_t n = 0; n <= kCampaignMissions; ++n) {
        SCOPED_TRACE(MissionBriefMapName(n));
        const auto map = Load(MissionBriefMapName(n));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->Width(), kBriefMapWidth);
        EXPECT_EQ(map->Height(), kBriefMapHeight);
    }
    EXPECT_TRUE(Reports().empty()) << Reports().front();
}

}  // namespace
