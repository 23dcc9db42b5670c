// The flight-path marker, its pitch ladder and the bank scale: the rungs chosen by the
// flight-path angle, the pinned offsets, the labels, the clamped pointer and the non-finite
// velocity that draws nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/cockpit/hmd/hmd_fixture.h"

namespace {

// Slightly larger than the 0.017453292 used in the angle checks, by about 1.4 parts in a million.
// At 100 degrees that is 0.00014 degrees, well within the tolerances.
constexpr double kRadiansPerDegree = 1.0 / 57.2957;

// Holds a display whose marker and bank scale are updated directly by the tests. Both need the
// aircraft first. The inherited list of copies keeps growing, so tests clear it before an update
// whose copies they count or index.
struct Attitude : fixtures::HmdScene {
    void SetUp() override {
        HmdScene::SetUp();
        plane = Player();
        hmd = MakeDisplay();
        marker = &hmd->flightPathMarker;
        marker->SetPlane(plane);
        hmd->bankIndicator.SetPlane(plane);
    }
    // Level attitude, flying at `gamma` degrees of climb with `side` and `vert` degrees of sideslip
    // and angle of attack.
    void Fly(double gamma, double side = 0, double vert = 0) {
        const double g = gamma * kRadiansPerDegree;
        // Down is positive in z, so a climb has a negative z and a positive `vert` pushes the
        // velocity downwards. The climb angle equals `gamma` only while `side` and `vert` are
        // zero.
        plane->Velocity = {float(500 * std::cos(g)), 0, float(-500 * std::sin(g))};
        plane->Velocity.y = float(500 * std::sin(side * kRadiansPerDegree));
        plane->Velocity.z += float(500 * std::sin(vert * kRadiansPerDegree));
    }
    std::vector<int32_t> Pitches() const {
        std::vector<int32_t> out;
        for (const CHMDPitchRung& r : marker->rungs) out.push_back(r.pitch);
        return out;
    }
    CPlaneObject* plane = nullptr;
    CHMDObject* hmd = nullptr;
    CHMDFlightPathMarker* marker = nullptr;
};

TEST_F(Attitude, RungsAreTheThreeMultiplesOfFiveAroundTheFlightPathAngle) {
    struct Case {
        double gamma;
        std::vector<int32_t> rungs;
    };
    // The middle rung is the multiple of 5 nearest to the angle: 2.4 gives 0, -2.6 gives -5 and
    // 7.5 goes up to 10. Near the vertical the ladder runs on past -90.
    for (const Case& c :
         {Case{0, {-5, 0, 5}}, {7.5, {5, 10, 15}}, {2.4, {-5, 0, 5}}, {-2.6, {-10, -5, 0}}, {-89.0, {-95, -90, -85}}}) {
        // Setting the angle by hand tests the choice of rungs alone; Fly and ComputeMarker then
        // show that the same angle comes out of the velocity.
        marker->gamma = float(c.gamma);
        ASSERT_TRUE(marker->PlaceRungs());
        EXPECT_EQ(Pitches(), c.rungs) << c.gamma;
        Fly(c.gamma);
        marker->ComputeMarker();
        EXPECT_NEAR(marker->gamma, c.gamma, 1e-3);
    }
    // Level: the horizon passes through the marker's centre, with no numbers on it.
    Fly(0);
    ASSERT_TRUE(marker->UpdateDevice(hmd->artwork.get(), 1));
    const CHMDPitchRung& horizon = marker->rungs[1];
    EXPECT_EQ(horizon.poly.pointCount, 4);
    EXPECT_EQ(horizon.poly.points[0].y, 0);
    EXPECT_EQ(horizon.poly.batch.primitiveType, uint32_t(platform::device3d::PrimitiveType::LineList));
    // As a line list the four points make two separate strokes, 0 to 1 and 2 to 3.
    EXPECT_EQ(horizon.poly.indices, (std::vector<uint16_t>{0, 1, 2, 3}));
    // The second argument of UpdateDevice shows up here: 1 gives overlay 0, and 2 gives overlay 1
    // in the next test.
    EXPECT_EQ(horizon.poly.overlay, 0u);
    EXPECT_EQ(CopiesOf(hmd::kMarker).at(0).x, 320 - 9);
    EXPECT_EQ(CopiesOf(hmd::kMarker).at(0).y, 150 - 9);
}

TEST_F(Attitude, LabelsReadTheMagnitudeAndTheZeroRungHasNone) {
    Fly(-2.6);
    copies.clear();
    ASSERT_TRUE(marker->UpdateDevice(hmd->artwork.get(), 2));
    // Rungs -10 and -5 label both ends: 1 0 1 0, then 0 5 0 5, all small in the ladder's colour.
    std::vector<platform::Rect> labels;
    // The digits are picked out by their row in the artwork, which drops the marker's own copy.
    // Two rungs with two ends and two digits make eight glyphs; 5 is written with a leading zero.
    for (const hmd::QueuedCopy& c : copies)
        if (c.source.top >= 305) labels.push_back(c.source);
    const platform::Rect one = hmd::SmallGlyph(1, 3), zero = hmd::SmallGlyph(0, 3), five = hmd::SmallGlyph(5, 3);
    EXPECT_EQ(labels, (std::vector<platform::Rect>{one, zero, one, zero, zero, five, zero, five}));
    EXPECT_EQ(marker->rungs[0].poly.pointCount, 6);
    EXPECT_EQ(marker->rungs[0].poly.overlay, 1u);
}

TEST_F(Attitude, OffsetsArePinnedAndTheMarkerStaysOnScreen) {
    struct Case {
        double side, vert;
        int32_t h, v;
    };
    // The angles are large enough to reach the limits, 106 columns and 66 rows either way.
    // Positive values move the marker right and down.
    for (const Case& c : {Case{20, 0, 106, 0}, {-20, 0, -106, 0}, {0, 15, 0, 66}, {0, -15, 0, -66}}) {
        Fly(0, c.side, c.vert);
        ASSERT_TRUE(marker->UpdateDevice(hmd->artwork.get(), 1));
        EXPECT_EQ(marker->horizontalOffset, c.h);
        EXPECT_EQ(marker->verticalOffset, c.v);
    }
    // With the point at row 20, the pinned offset and half the marker would give 20 - 66 - 9 =
    // -55, so the copy is held at row 0.
    marker->pointY = 20;
    Fly(0, 0, -15);
    copies.clear();
    ASSERT_TRUE(marker->UpdateDevice(hmd->artwork.get(), 1));
    EXPECT_EQ(CopiesOf(hmd::kMarker).at(0).y, 0);
    // Standing still: the direction of a vector of length 1e-8.
    plane->Velocity = {0, 0, 0};
    ASSERT_TRUE(marker->UpdateDevice(hmd->artwork.get(), 1));
    EXPECT_EQ(marker->gamma, 0.0f);
}

TEST_F(Attitude, ANonFiniteVelocityDrawsNeitherMarkerNorRungs) {
    // A good update first fills the ladder with 0, 5 and 10, the rungs around 3 degrees. The
    // failing one still returns true and has to leave them as they were.
    Fly(3);
    ASSERT_TRUE(marker->UpdateDevice(hmd->artwork.get(), 1));
    plane->Velocity.z = std::numeric_limits<float>::quiet_NaN();
    copies.clear();
    ASSERT_TRUE(marker->UpdateDevice(hmd->artwork.get(), 1));
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(Pitches(), (std::vector<int32_t>{0, 5, 10}));
}

TEST_F(Attitude, ThePointerStopsAt75DegreesWhileTheLadderRollsOn) {
    CHMDBankIndicator& bank = hmd->bankIndicator;
    EXPECT_EQ(bank.pointer.x, 320);
    EXPECT_EQ(bank.pointer.y, 120);
    plane->roll = float(100 * kRadiansPerDegree);
    Fly(0);
    copies.clear();
    ASSERT_TRUE(bank.UpdateDevice(hmd->artwork.get(), 2));
    ASSERT_TRUE(marker->UpdateDevice(hmd->artwork.get(), 2));
    // The pointer turns against the roll, so 100 degrees to one side would be -100 and is held at
    // -75. The ladder takes the full -100.
    EXPECT_FLOAT_EQ(bank.lastBank, -75.0f);
    EXPECT_NEAR(bank.pointer.angle, -75 * 0.017453292, 1e-6);
    EXPECT_EQ(bank.pointer.overlay, 1u);
    EXPECT_NEAR(marker->rungs[0].labelRoll, -100, 1e-3);
    EXPECT_NEAR(marker->rungs[0].poly.angle, -100 * 0.017453292, 1e-5);
    // These two come first because the bank scale was updated before the marker; their last field
    // is the 2 passed to UpdateDevice.
    EXPECT_EQ(copies.at(0), (hmd::QueuedCopy{238, 143, hmd::kBankScale, hmd::kKeyed, 2}));
    EXPECT_EQ(copies.at(1), (hmd::QueuedCopy{260, 180, hmd::kLowerBankScale, hmd::kKeyed, 2}));
}

}  // namespace
