/*
 * Checks the radar scope by placing contacts around one aircraft and reading back both the
 * device's shapes and the pixels it leaves. The device paints its scope on the overlay, while its
 * frame goes through the blit manager and reaches the back buffer at the next flush. A typical
 * test builds a device with Radar(), fills the aircraft's track lists, calls Update and then
 * probes. Scale, fuel, master mode and tracks live in the shared aircraft, so a change there takes
 * effect at the next update.
 */
#include "cockpit/devices/radar_device.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cockpit/layout/scope_layout.h"
#include "render/target/track_records.h"
#include "sim/aircraft/plane_object.h"
#include "tests/cockpit/devices/device_fixture.h"

namespace {

using platform::Point;

constexpr double kCentreX = 91, kCentreY = 77;  // of the test mask's round window

class RadarTest : public fixtures::DeviceScene {
protected:
    void SetUp() override {
        DeviceScene::SetUp();
        // Black is the colour key, so the mask is open within 70 pixels of the centre. ScopeDrawn
        // probes (90, 76), well inside that circle. FrameQueued probes (2, 2), about 116 pixels
        // from the centre and so outside it.
        WriteArtwork(
            {{"Ovr_RadarMask.bmp", fixtures::CodedPicture(kRadarMaskWidth, kRadarMaskHeight, [](int32_t x, int32_t y) {
                  return y < 154 && std::hypot(x - kCentreX, y - kCentreY) < 70;
              })}});
        plane = Player();
        plane->internalFuel = 1000;
        plane->tsdScaleIndex = 0;
        // Away from the origin on purpose of the checks: Air and Boat add their offsets to this
        // position, so the expected pixels come out only if the device subtracts the aircraft's
        // position again.
        plane->position = {100000, -50000, -5000};
        blits->SetPresenter([] { return 1; });
    }
    std::unique_ptr<CRadarDevice> Radar(int32_t placement = 0) {
        auto r = std::make_unique<CRadarDevice>(&k.world, placement, 0);
        r->SetPlane(plane);
        return r;
    }
    // The track goes into the aircraft's list as a pointer, so the returned reference stays usable
    // for further settings, such as a heading, until ClearTracks deletes it.
    AircraftTrack& Air(float north, float east, int32_t side = 1, int32_t type = 11, uint32_t selected = 0) {
        auto* t = AircraftTrackInit(new AircraftTrack);
        t->position[0] = plane->position.x + north;
        t->position[1] = plane->position.y + east;
        t->side = side;
        t->modelId = type;
        t->selected = selected;
        plane->airTracks.AddTail(t);
        return *t;
    }
    SurfaceTrack& Boat(float north, float east, int32_t side) {
        auto* t = SurfaceTrackInit(new SurfaceTrack);
        t->position[0] = plane->position.x + north;
        t->position[1] = plane->position.y + east;
        t->side = side;
        plane->boatTracks.AddTail(t);
        return *t;
    }
    // Deletes the track before its list node, because the node holds the pointer to it. Only the
    // air list is emptied; boats stay.
    void ClearTracks() {
        while (plane->airTracks.head) {
            delete plane->airTracks.head->data;
            plane->airTracks.Remove(plane->airTracks.head);
        }
    }
    // One update, after the blit manager drew what earlier ones queued.
    bool Update(CRadarDevice& r) {
        // Without this flush, a frame queued by an earlier update would still be waiting and
        // FrameQueued would credit it to the new one.
        EXPECT_EQ(blits->Flush(), 1);
        return r.UpdateDevice(overlay.get());
    }
    // Whether the scope's picture is on the overlay: the background under the round window.
    bool ScopeDrawn(const CRadarDevice& r) {
        const Point at = r.PictureAt();
        return fixtures::DeviceScene::PixelOf(overlay.get(), at.x + 90, at.y + 76) ==
               fixtures::Code(kRadarBackground.left + 90, kRadarBackground.top + 76);
    }
    // Whether the blit manager drew the scope's frame over the back buffer at the picture point.
    bool FrameQueued(const CRadarDevice& r) {
        // The fill wipes out a frame drawn by an earlier flush, so a match can come only from the
        // flush below. That flush also uses up the queue, so a second call without an update in
        // between would find no frame.
        FillBack(0x1234);
        EXPECT_EQ(blits->Flush(), 1);
        return BackPixel(r.PictureAt().x + 2, r.PictureAt().y + 2) ==
               fixtures::Code(kRadarFrame.left + 2, kRadarFrame.top + 2);
    }

    CPlaneObject* plane = nullptr;
};

TEST_F(RadarTest, ContactsArePlacedByTheirOffsetsAndClampedAtTheSymbolArea) {
    // At the 5-mile scale 6000 ft is 30 rows up or 36 columns across.
    plane->tsdScaleIndex = 1;
    // The 133 rows and 160 columns of the scope span the scale's miles. At 5 miles, 6000 ft is
    // 1.136 miles, which gives 1.136 * 26.6 = 30.2 rows and 1.136 * 32 = 36.4 columns, both cut to
    // whole pixels.
    auto r = Radar();
    Air(6000, 0);
    Air(0, 6000);
    Air(-5280 * 50, 5280 * 50);
    ASSERT_TRUE(Update(*r));
    const CScreenPoly& north = r->Shape(CRadarDevice::kChevron, 0);
    const CScreenPoly& east = r->Shape(CRadarDevice::kChevron, 1);
    const CScreenPoly& far = r->Shape(CRadarDevice::kChevron, 2);
    EXPECT_EQ(r->Centre().x, 324);
    EXPECT_EQ(north.x, 324);
    EXPECT_EQ(north.y, 308 - 30);
    EXPECT_EQ(east.x, 324 + 36);
    EXPECT_EQ(east.y, 308);
    // Fifty miles south and east lies far off the scope, so both coordinates stop at the right and
    // bottom limits.
    EXPECT_EQ(far.x, 403);
    EXPECT_EQ(far.y, 380);
    EXPECT_EQ(north.overlay, 1u);
    EXPECT_FLOAT_EQ(north.aspect, 0.8333f);
    // At the 2-mile scale 6000 ft would be 75 rows up and 90 columns across, beyond the symbol
    // area: the symbols stand at its edges, in either placement.
    plane->tsdScaleIndex = 0;
    ASSERT_TRUE(Update(*r));
    // Unclamped, the symbols would stand at 308 - 75 = 233 and 324 + 90 = 414.
    EXPECT_EQ(north.y, 235);
    EXPECT_EQ(east.x, 403);
    // The upper placement has its own centre, (326, 80), and its own limits for rows, 7 to 152,
    // but shares the right limit 403.
    auto upper = Radar(1);
    ASSERT_TRUE(Update(*upper));
    EXPECT_EQ(upper->Shape(CRadarDevice::kChevron, 0).y, 7);
    EXPECT_EQ(upper->Shape(CRadarDevice::kChevron, 1).x, 403);
    EXPECT_EQ(upper->Shape(CRadarDevice::kChevron, 2).y, 152);
    plane->tsdScaleIndex = 1;
    ASSERT_TRUE(Update(*upper));
    EXPECT_EQ(upper->Shape(CRadarDevice::kChevron, 0).y, 80 - 30);
    EXPECT_EQ(upper->Shape(CRadarDevice::kChevron, 1).x, 326 + 36);
}

TEST_F(RadarTest, ShapeAndColourFollowTheContact) {
    struct Case {
        int32_t side, type;
        uint32_t selected;
        CRadarDevice::ShapeKind shape;
        uint8_t red, green, blue;
    };
    // Colour follows the side unless the contact is selected, which turns it red. Shape depends on
    // side and type together: type 8 is a bar on side 0 and a chevron on side 1, and type 16 is
    // the other way round. Selecting the type 8 contact of side 1 makes it a bar.
    const Case cases[] = {
        {1, 11, 0, CRadarDevice::kChevron, 245, 245, 25}, {0, 3, 0, CRadarDevice::kChevron, 75, 75, 255},
        {0, 8, 0, CRadarDevice::kBar, 75, 75, 255},       {1, 16, 0, CRadarDevice::kBar, 245, 245, 25},
        {1, 8, 0, CRadarDevice::kChevron, 245, 245, 25},  {0, 16, 0, CRadarDevice::kChevron, 75, 75, 255},
        {1, 8, 1, CRadarDevice::kBar, 255, 40, 40},       {0, 11, 1, CRadarDevice::kChevron, 255, 40, 40},
    };
    auto r = Radar();
    for (const Case& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side) + " type " + std::to_string(c.type) + " selected " +
                     std::to_string(c.selected));
        ClearTracks();
        Air(1000, 0, c.side, c.type, c.selected).heading = 90;
        ASSERT_TRUE(Update(*r));
        const CScreenPoly& s = r->Shape(c.shape, 0);
        ASSERT_NE(s.batch.material, nullptr);
        EXPECT_EQ(s.batch.material->diffuseColor[0], c.red);
        EXPECT_EQ(s.batch.material->diffuseColor[1], c.green);
        EXPECT_EQ(s.batch.material->diffuseColor[2], c.blue);
        // 1000 ft at the 2-mile scale is 0.189 * 66.5 = 12.6 rows, cut to 12. The heading is given
        // in degrees and the shape's angle is in radians.
        EXPECT_EQ(s.y, 308 - 12);
        EXPECT_FLOAT_EQ(s.angle, 90 * 0.017453292f);
    }
    // Boats are bars whatever their side.
    plane->masterMode = 3;
    Boat(0, 1000, 1);
    ASSERT_TRUE(Update(*r));
    EXPECT_EQ(r->Shape(CRadarDevice::kBar, 0).x, 324 + 15);
    EXPECT_EQ(r->Shape(CRadarDevice::kBar, 0).batch.material->diffuseColor[0], 245);
}

TEST_F(RadarTest, FuelAndMasterModeChooseTheList) {
    auto r = Radar();
    Air(6000, 0);
    Boat(0, 6000, 0);
    plane->internalFuel = 0;
    // An update with nothing to show still succeeds, so the pixels and the untouched shape have to
    // prove that no contact was drawn.
    ASSERT_TRUE(Update(*r));
    EXPECT_FALSE(ScopeDrawn(*r));
    EXPECT_EQ(r->Shape(CRadarDevice::kChevron, 0).x, 0);
    EXPECT_FALSE(FrameQueued(*r));
    // Boats show whatever the fuel; the change of mode redraws the scope.
    plane->masterMode = 3;
    ASSERT_TRUE(Update(*r));
    EXPECT_TRUE(ScopeDrawn(*r));
    EXPECT_EQ(r->Shape(CRadarDevice::kBar, 0).x, 403);
    EXPECT_TRUE(FrameQueued(*r));
    // Ground and landing modes draw nothing.
    for (int32_t mode : {0, 2}) {
        plane->masterMode = mode;
        // The scope drawn in mode 3 would otherwise still be on the overlay and ScopeDrawn would
        // find it.
        Clear(overlay.get());
        ASSERT_TRUE(Update(*r));
        EXPECT_FALSE(ScopeDrawn(*r));
        EXPECT_FALSE(FrameQueued(*r));
    }
}

TEST_F(RadarTest, TheScopeIsRedrawnOnAChangeAndTheFrameQueuedOnlyOverContacts) {
    auto r = Radar();
    Air(6000, 0);
    ASSERT_TRUE(Update(*r));
    EXPECT_TRUE(ScopeDrawn(*r));
    EXPECT_TRUE(FrameQueued(*r));
    // Nothing changed: the scope stays as it is drawn.
    Clear(overlay.get());
    ASSERT_TRUE(Update(*r));
    EXPECT_FALSE(ScopeDrawn(*r));
    // The list empties: no frame, the picture as last drawn.
    ClearTracks();
    ASSERT_TRUE(Update(*r));
    EXPECT_FALSE(FrameQueued(*r));
    // A contact again after none: the scope is redrawn; and so it is on a rebuild of the overlay.
    Air(0, 6000);
    ASSERT_TRUE(Update(*r));
    EXPECT_TRUE(ScopeDrawn(*r));
    Clear(overlay.get());
    r->MarkDirty();
    ASSERT_TRUE(Update(*r));
    EXPECT_TRUE(ScopeDrawn(*r));
}

TEST_F(RadarTest, OnlyThirtyTwoContactsAndNoScaleOutsideTheTable) {
    auto r = Radar();
    for (int32_t i = 0; i < 40; ++i) Air(float(100 * i), 0);
    ASSERT_TRUE(Update(*r));
    // Contact 31 is the last of the 32 slots and lies 3100 ft north: 0.587 miles * 66.5 = 39.04,
    // so it stands 39 rows up, at 269.
    EXPECT_EQ(r->Shape(CRadarDevice::kChevron, 31).y, 308 - int32_t(133.0f / 2 * 3100 * 0.000189393933f));
    ClearTracks();
    Air(6000, 0);
    Clear(overlay.get());
    for (int32_t scale : {-1, 6}) {
        plane->tsdScaleIndex = scale;
        // The mark asks for a redraw, so an absent scope is due to the scale and not to an
        // unchanged picture.
        r->MarkDirty();
        ASSERT_TRUE(Update(*r));
        EXPECT_FALSE(ScopeDrawn(*r)) << scale;
        EXPECT_FALSE(FrameQueued(*r)) << scale;
    }
}

TEST_F(RadarTest, AMissingMaskIsReportedAndTheRadarDrawsNothing) {
    // The artwork has to be replaced before the device is built, since the mask's load error is
    // expected right after construction and SetPlane.
    WriteArtwork({});
    CRadarDevice r(&k.world, 0, 4);
    r.SetPlane(plane);
    EXPECT_EQ(r.MaskName(), "RealTimeArtwork\\CockpitViews\\RideZire\\Ovr_FHRadarMask.bmp");
    EXPECT_EQ(r.errorFlag, 1u);
    EXPECT_FALSE(r.UpdateDevice(overlay.get()));
    EXPECT_EQ(Reports().back(),
              "CRadarDevice: Was unable to load mask artwork..filepath: "
              "RealTimeArtwork\\CockpitViews\\RideZire\\Ovr_FHRadarMask.bmp");
    // Several cockpit numbers share a mask: 2 uses the first name and 7 the third.
    EXPECT_STREQ(RadarMaskName(2), kRadarMaskNames[0]);
    EXPECT_STREQ(RadarMaskName(7), kRadarMaskNames[2]);
}

}  // namespace
