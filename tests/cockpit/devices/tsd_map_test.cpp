/*
 * Checks the moving map of the tactical display: which tile or landing map is loaded, which part
 * of it is shown, and when it is drawn again. MakeScene writes the artwork, builds an overlay with
 * the named devices and creates a separate map device that the tests drive by hand. Tick forces a
 * redraw, while a direct update redraws only for the map's own reasons. Since the pictures encode
 * their pixel positions, the overlay tells which window was copied. The last two tests cover the
 * ownship symbol and the tile grid without this scene's map.
 */
#include "cockpit/devices/tsd_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "app/kernel/airbase_record.h"
#include "app/kernel/execute_list.h"
#include "cockpit/devices/cockpit_device.h"
#include "cockpit/devices/tsd_ownship.h"
#include "sim/aircraft/approach_record.h"
#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/ttw_record.h"
#include "tests/cockpit/devices/device_fixture.h"

namespace {

using platform::Point;
using platform::Rect;

constexpr float kMile = 5280.0f;

class TsdMapTest : public fixtures::DeviceScene {
protected:
    void SetUp() override {
        DeviceScene::SetUp();
        InstallCockpitDevices();
        plane = Player();
        plane->internalFuel = 1000;
        plane->masterMode = 0;
        plane->position = {0, 0, -5000};
    }
    // The overlay with one forward view of these devices, and the maps the tests look at.
    void MakeScene(std::vector<std::string> devices) {
        // MakeOverlay reads this cockpit and the artwork written below, so both have to be in
        // place before it is called.
        WriteCockpit({fixtures::PanelView("FRONT", "CockpitViews\\Test\\Front.BMP", std::move(devices))});
        // The map frame's window is black, the colour key.
        const Rect window{kTsdMapFrame.left + 9, kTsdMapFrame.top + 11, kTsdMapFrame.left + 169,
                          kTsdMapFrame.top + 144};
        const auto inWindow = [window](int32_t x, int32_t y) {
            return x >= window.left && x < window.right && y >= window.top && y < window.bottom;
        };
        std::vector<HrkMember> art = {{"Front.BMP", fixtures::CodedPicture(640, 720, inWindow)},
                                      {"Ovr_AirToAirTargets.bmp", fixtures::PanelPicture(637, 259, 0)},
                                      {"Ovr_LandingTSD_5mi.bmp", fixtures::CodedPicture(332, 266)},
                                      {"Ovr_LandingTSD_10mi.bmp", fixtures::CodedPicture(332, 266)}};
        // Only the tiles that the tests visit are written. A position on another tile ends in a
        // load error, which the missing-tile test relies on.
        for (int32_t n : {1, 5, 11, 13}) art.push_back({Tile(20, n), fixtures::CodedPicture(640, 531)});
        art.push_back({Tile(40, 6), fixtures::CodedPicture(480, 598)});
        art.push_back({Tile(80, 2), fixtures::CodedPicture(480, 531)});
        WriteArtwork(std::move(art));
        overlayObject = MakeOverlay();
        // The view's own devices need the same artwork surface and aircraft as the separate map,
        // because tests also update the panel by hand.
        for (COverlayDevice* d : overlayObject->views[0].devices) {
            d->SetSurface(overlayObject->views[0].artwork.get());
            d->SetPlane(plane);
        }
        map = std::make_unique<CTSDMap>(&k.world, &k.executeList, 0);
        map->SetSurface(overlayObject->views[0].artwork.get());
        map->SetPlane(plane);
    }
    static std::string Tile(int32_t miles, int32_t n) {
        char name[40];
        std::snprintf(name, sizeof name, "TSD_Map_%dmi_%02d.bmp", miles, n);
        return name;
    }
    // A redraw, as the one-second tick asks for it.
    bool Tick() {
        // The flag is raised for this one update and lowered again, so later direct calls to
        // UpdateDevice don't redraw because of the tick.
        k.executeList.oneSecondFlag = 1;
        const bool drawn = map->UpdateDevice(overlay.get());
        k.executeList.oneSecondFlag = 0;
        return drawn;
    }
    // Puts the aircraft in landing mode with a new record for a field at the given point, first
    // coordinate north and second east. The distance is set separately and isn't worked out from
    // the field's position.
    void Approach(float miles, Point field = {}) {
        base.refPoint[0] = float(field.x);
        base.refPoint[1] = float(field.y);
        plane->masterMode = 2;
        plane->approachRecord = std::make_unique<ApproachRecord>();
        plane->approachRecord->airbase = &base;
        plane->approachRecord->distance = miles * kMile;
    }
    bool MapShown() {
        // The source is a single pixel, so Shows compares just the window's top left corner.
        return Shows(map->MapAt(),
                     {map->Window().left, map->Window().top, map->Window().left + 1, map->Window().top + 1});
    }

    CPlaneObject* plane = nullptr;
    COverlayObject* overlayObject = nullptr;
    std::unique_ptr<CTSDMap> map;
    AirbaseRecord base;
};

TEST_F(TsdMapTest, TheScaleChoosesTheTilesAndThePositionTheTileAndWindow) {
    MakeScene({"TSD_MAP"});
    struct Case {
        int32_t scale;
        float north, east;
        const char* name;
        Rect window;
    };
    // Tile 13 begins 158400 ft, or 30 miles, west of the origin. At 160 pixels per 20 miles the
    // aircraft is at column 240, and half a window less gives 160. In the 80-mile case the bottom
    // limit decides: 398 + 133 = 531, the height of the bitmap.
    const Case cases[] = {
        // The window's corner is the aircraft's pixel less half the window, within the rounding.
        {0, 0, 0, "TSD_Map_20mi_13.bmp", {160, 201, 320, 334}},
        {3, 0, 0, "TSD_Map_20mi_13.bmp", {160, 201, 320, 334}},
        {4, 0, 0, "TSD_Map_40mi_06.bmp", {280, 68, 440, 201}},
        // Near the bottom of its tile the window is moved up inside it.
        {5, 0, 0, "TSD_Map_80mi_02.bmp", {180, 398, 340, 531}},
        // Within ten miles of the grid's outer edge no tile fits: tile 1 and its corner.
        {2, 0, 880000, "TSD_Map_20mi_01.bmp", {0, 0, 160, 133}},
        {2, 1e12f, 0, "TSD_Map_20mi_01.bmp", {0, 0, 160, 133}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plane->tsdScaleIndex = c.scale;
        plane->position = {c.north, c.east, -5000};
        Clear(overlay.get());
        ASSERT_TRUE(Tick());
        // The name has to be checked as well as the pixels: the tiles share one coding, so the
        // picture proves the window but can't tell one tile from another.
        EXPECT_EQ(map->MapName().substr(map->MapName().find_last_of('\\') + 1), c.name);
        const Rect w = map->Window();
        EXPECT_NEAR(w.left, c.window.left, 1);
        EXPECT_NEAR(w.top, c.window.top, 1);
        EXPECT_EQ(w.Width(), 160);
        EXPECT_EQ(w.Height(), 133);
        EXPECT_TRUE(MapShown());
    }
    // A tile that failed to load would have left a report.
    EXPECT_TRUE(Reports().empty()) << Reports().front();
}

TEST_F(TsdMapTest, TheMapIsRedrawnOnTheTickADirtyViewAScaleChangeOrANewTarget) {
    MakeScene({"COCKPIT", "TSD_MAP"});
    auto* panel = static_cast<CCockpitDevice*>(overlayObject->FindDevice(kDeviceCockpit));
    ASSERT_NE(panel, nullptr);
    TTWRecord record;
    plane->ttwRecord = &record;
    plane->tsdScaleIndex = 2;
    // The first update draws without a tick.
    ASSERT_TRUE(map->UpdateDevice(overlay.get()));
    EXPECT_TRUE(MapShown());
    // Clears the overlay and draws the panel before the map, so MapShown afterwards says whether
    // this update copied the map again. The map's update succeeds either way.
    auto redrawn = [&] {
        Clear(overlay.get());
        ASSERT_TRUE(panel->UpdateDevice(overlay.get()));
        EXPECT_TRUE(map->UpdateDevice(overlay.get()));
    };
    redrawn();
    EXPECT_FALSE(MapShown());
    record.newTarget = 1;
    redrawn();
    EXPECT_TRUE(MapShown());
    // The flag is taken back so that the next redraw can come only from the scale change.
    record.newTarget = 0;
    plane->tsdScaleIndex = 4;
    redrawn();
    EXPECT_TRUE(MapShown());
    map->MarkDirty();
    redrawn();
    EXPECT_TRUE(MapShown());
    // The designated target is ringed only where both its display coordinates are above 0.
    for (auto [x, y, ringed] : {std::tuple{100, 60, true}, {0, 60, false}, {100, 0, false}}) {
        record.tsdX = x, record.tsdY = y;
        Clear(overlay.get());
        ASSERT_TRUE(panel->UpdateDevice(overlay.get()));
        // The overlay was just cleared and nothing else asks for a redraw, so the tick has to
        // bring the map and its circle back.
        ASSERT_TRUE(Tick());
        EXPECT_EQ(Shows({x, y}, kDesignateCircle), ringed) << x << ", " << y;
    }
    // The frame goes over the map in every redraw.
    EXPECT_TRUE(Shows(map->FrameAt(), kTsdMapFrame));
    EXPECT_EQ(map->MapAt().x - map->FrameAt().x, 9);
    EXPECT_EQ(map->MapAt().y - map->FrameAt().y, 11);
    // The record is a local of this test and the aircraft outlives it, so the pointer must not be
    // left behind.
    plane->ttwRecord = nullptr;
}

TEST_F(TsdMapTest, WithoutThePanelInTheViewThereIsNoCircle) {
    MakeScene({"TSD_MAP"});
    TTWRecord record;
    record.tsdX = 100, record.tsdY = 60;
    plane->ttwRecord = &record;
    // The target is the same as the one ringed in the test before; only the panel is absent from
    // the view.
    ASSERT_TRUE(Tick());
    EXPECT_FALSE(Shows({100, 60}, kDesignateCircle));
    plane->ttwRecord = nullptr;
}

TEST_F(TsdMapTest, AnApproachShowsTheLandingMapAndSetsTheScale) {
    MakeScene({"TSD_MAP"});
    struct Case {
        float miles;
        int32_t scaleBefore, scale;
        const char* name;
    };
    // Two miles selects the 5-mile map and scale 1, while 2.5 and 3 miles select the 10-mile map
    // and scale 2. The change is written back to the aircraft's own scale index. With the field
    // under the aircraft, the 166 by 133 window is centred in the 332 by 266 map: 83 columns and
    // 66 rows in.
    for (const Case& c : {Case{3, 3, 2, "Ovr_LandingTSD_10mi.bmp"}, Case{2, 3, 1, "Ovr_LandingTSD_5mi.bmp"},
                          Case{2.5f, 2, 2, "Ovr_LandingTSD_10mi.bmp"}}) {
        SCOPED_TRACE(c.miles);
        plane->tsdScaleIndex = c.scaleBefore;
        Approach(c.miles);
        ASSERT_TRUE(Tick());
        EXPECT_EQ(plane->tsdScaleIndex, c.scale);
        EXPECT_TRUE(map->Landing());
        EXPECT_NE(map->MapName().find(c.name), std::string::npos) << map->MapName();
        EXPECT_EQ(map->Window(), (Rect{83, 66, 249, 199}));
        EXPECT_TRUE(MapShown());
    }
    // The window stays inside the landing map, whichever way the field lies.
    plane->tsdScaleIndex = 1;
    // The field lies south-west of the aircraft, so the aircraft is north-east of it and the
    // window is pushed to the top right corner. The opposite field below pushes it to the bottom
    // left.
    Approach(2, {int32_t(-3 * kMile), int32_t(-3 * kMile)});
    ASSERT_TRUE(Tick());
    EXPECT_EQ(map->Window(), (Rect{166, 0, 332, 133}));
    Approach(2, {int32_t(3 * kMile), int32_t(3 * kMile)});
    ASSERT_TRUE(Tick());
    EXPECT_EQ(map->Window(), (Rect{0, 133, 166, 266}));
    // Back to the normal map, tile 5 is loaded again although the 10-mile landing map was map 5.
    plane->tsdScaleIndex = 2;
    Approach(3);
    ASSERT_TRUE(Tick());
    // The master mode stays at 2 here: without an approach record the map returns to its normal
    // tiles.
    plane->approachRecord.reset();
    plane->position = {600000, 700000, -5000};
    ASSERT_TRUE(Tick());
    EXPECT_FALSE(map->Landing());
    EXPECT_NE(map->MapName().find("TSD_Map_20mi_05.bmp"), std::string::npos) << map->MapName();
}

TEST_F(TsdMapTest, NothingIsDrawnInAirToAirWithoutFuelOrWithAScaleOffTheTable) {
    MakeScene({"TSD_MAP"});
    // The frame is probed as well as the result, since boat mode below shows that the frame can be
    // drawn without a map.
    const auto drawsNothing = [&] {
        Clear(overlay.get());
        EXPECT_FALSE(Tick());
        EXPECT_FALSE(Shows(map->FrameAt(), kTsdMapFrame));
    };
    plane->masterMode = 1;
    drawsNothing();
    plane->masterMode = 0;
    plane->internalFuel = 0;
    drawsNothing();
    // Fuel is restored so that the scale is the only thing that stops the drawing.
    plane->internalFuel = 1000;
    for (int32_t scale : {-1, 6}) {
        plane->tsdScaleIndex = scale;
        drawsNothing();
    }
    // Boat mode shows the frame alone.
    plane->tsdScaleIndex = 3;
    plane->masterMode = 3;
    Clear(overlay.get());
    EXPECT_TRUE(Tick());
    EXPECT_TRUE(Shows(map->FrameAt(), kTsdMapFrame));
    EXPECT_FALSE(MapShown());
}

TEST_F(TsdMapTest, AMissingTileIsReportedAndTheMapStops) {
    MakeScene({"TSD_MAP"});
    plane->tsdScaleIndex = 3;
    plane->position = {-700000, 0, -5000};  // tile 23, not in the artwork
    // The first tick meets the load error and sets the flag; the second returns false because of
    // it.
    Tick();
    EXPECT_EQ(map->errorFlag, 1u);
    EXPECT_FALSE(Tick());
    EXPECT_EQ(Reports().back(),
              "ERROR 89 - CTSDMap: Was unable to load map artwork..filepath: "
              "RealTimeArtwork\\CockpitViews\\AllCockpits\\TSD Maps\\TSD_Map_20mi_23.bmp");
}

TEST_F(TsdMapTest, TheOwnshipSymbolTurnsWithTheAircraft) {
    CTSDOwnship own;
    // The placement is the rectangle the device occupies and the point is where the symbol stands.
    // Without an aircraft the symbol is still drawn, at angle 0.
    own.SetPlacement({234, 232, 413, 385}, {323, 308});
    EXPECT_TRUE(own.UpdateDevice(overlay.get()));
    EXPECT_EQ(own.Shape().angle, 0.0f);
    own.SetPlane(plane);
    plane->heading = 1.5f;
    EXPECT_TRUE(own.UpdateDevice(overlay.get()));
    const CScreenPoly& s = own.Shape();
    // The heading is already in radians and is taken over unchanged.
    EXPECT_EQ(s.angle, 1.5f);
    EXPECT_EQ(s.x, 323);
    EXPECT_EQ(s.y, 308);
    EXPECT_EQ(s.overlay, 1u);
    EXPECT_EQ(s.pointCount, 5);
    EXPECT_EQ(s.batch.material->diffuseColor[1], 255);
    EXPECT_EQ(own.placement, (Rect{234, 232, 413, 385}));
    own.errorFlag = 1;
    EXPECT_FALSE(own.UpdateDevice(overlay.get()));
}

TEST(TsdTiles, EdgesAndSizesAgreeWithTheGrid) {
    TsdTile t[kMaxTsdTiles];
    ASSERT_EQ(TsdTiles(0, t), 25);
    // Tile numbers start at 1, so index 12 holds tile 13. Its edges are 30 miles west and 40 miles
    // north of the origin.
    EXPECT_EQ(t[12].west, -158400);
    EXPECT_EQ(t[12].north, 211200);
    EXPECT_EQ(t[12].number, 13);
    ASSERT_EQ(TsdTiles(2, t), 8);
    EXPECT_EQ(t[7].east, 1003200);
    EXPECT_EQ(t[7].south, -739200);
    ASSERT_EQ(TsdTiles(3, t), 6);
    EXPECT_EQ(t[0].west, -1531200);
    // A slot past the table yields no tiles.
    EXPECT_EQ(TsdTiles(4, t), 0);
    // A tile's bitmap covers it at the scale's pixels per mile.
    for (int32_t slot = 0; slot < kTsdSlots; ++slot) {
        const TsdSlot& s = kTsdSlotTable[slot];
        for (int32_t i = 0; i < TsdTiles(slot, t); ++i) {
            EXPECT_EQ(int32_t((t[i].east - t[i].west) / 5280 * 160 / s.rangeMiles), s.width) << slot << " " << i;
            // Rows may differ by one because 133 doesn't divide evenly by the ranges: at 20 miles
            // a mile is 6.65 rows, while columns come to exactly 8.
            EXPECT_NEAR((t[i].north - t[i].south) / 5280.0 * 133 / s.rangeMiles, s.height, 1.0) << slot << " " << i;
        }
    }
}

}  // namespace
