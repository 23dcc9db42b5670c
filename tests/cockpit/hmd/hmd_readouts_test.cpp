// The glyphs and the number readouts: source rectangles by cell, row and size, the sign, the
// hidden glyph, and what each readout shows of the aircraft's state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sim/moving/force.h"
#include "tests/cockpit/hmd/hmd_fixture.h"

namespace {

using hmd::QueuedCopy;
using platform::Rect;

// Tests the glyphs and number readouts as separate objects outside any display, with an 8 x 8
// surface for artwork because only the queued rectangles matter. Glyphs turns recorded source
// rectangles back into characters and colour rows. Readouts adds an aircraft and Show, which hands
// it over, runs one update into an emptied record and returns the text. A readout queues its frame
// ahead of its digits, so the text starts at the second copy. The aircraft holds its angles in
// radians, hence the conversion from degrees.
constexpr double kRadiansPerDegree = 1.0 / 57.29578;

// A force that computes nothing, so the coefficients stay as a test sets them.
struct StillForce : CForce {
    using CForce::CForce;
    void ApplyForces() override {}
};

struct Glyphs : fixtures::HmdScene {
    void SetUp() override {
        HmdScene::SetUp();
        art = Art();
    }
    platform::Surface* Art() {
        platform::SurfaceDesc d;
        d.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
        d.caps = platform::kCapsOffscreenPlain | platform::kCapsSystemMemory;
        d.width = 8;
        d.height = 8;
        EXPECT_EQ(display.CreateSurface(d, &surface), platform::kVideoOk);
        return surface.get();
    }
    // The digit values a readout's copies show, read back from their source rectangles.
    std::string Shown(size_t firstGlyph = 1) const {
        // Glyphs drawn on their own have no frame ahead of them; for those the caller passes 0.
        std::string out;
        for (size_t i = firstGlyph; i < copies.size(); ++i) out += Char(copies[i].source);
        return out;
    }
    // Tries each colour row and both sizes. '_' stands for the blank that covers a sign, a space
    // for a blank letter, and '?' for any other rectangle, which makes a stray copy visible in the
    // compared text.
    static char Char(const Rect& r) {
        for (int row = 0; row < hmd::kColourRows; ++row) {
            if (r == hmd::MinusSign(row)) return '-';
            for (int cell = 0; cell < 10; ++cell)
                if (r == hmd::LargeGlyph(cell, row) || r == hmd::SmallGlyph(cell, row)) return char('0' + cell);
        }
        if (r == hmd::kBlankSign) return '_';
        if (r == hmd::kBlankSmallLetter || r == hmd::kBlankLargeLetter) return ' ';
        return '?';
    }
    // Holds for the small glyphs, whose rows start at 305 and lie 9 pixels apart: a top of 314 is
    // row 1. The large ones start at 276 and would give a wrong row.
    static int32_t RowOf(const Rect& r) { return (r.top - 305) / 9; }

    std::shared_ptr<platform::Surface> surface;
    platform::Surface* art = nullptr;
};

TEST_F(Glyphs, SourceRectanglesFollowCellRowAndSize) {
    CHMDDigit d(&k.world);
    d.SetPosition(100, 50);
    struct Case {
        int32_t value, row;
        bool small;
        Rect want;
    };
    // Cells are 18 pixels apart and rows 9. Large 9 in row 0 starts at 9 x 18 = 162, top 276;
    // small 3 in row 3 at 3 x 18 + 2 = 56, top 305 + 27 = 332.
    for (const Case& c : {Case{0, 2, false, {0, 294, 9, 301}}, Case{9, 0, false, {162, 276, 171, 283}},
                          Case{3, 3, true, {56, 332, 62, 337}}, Case{7, 1, true, {128, 314, 134, 319}}}) {
        d.SetDigit(c.value);
        d.SetColor(c.row);
        d.SetSmall(c.small);
        copies.clear();
        ASSERT_TRUE(d.Draw(art, 2));
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0], (QueuedCopy{100, 50, c.want, hmd::kKeyed, 2}));
    }
    CHMDLetter l(&k.world);
    l.SetPosition(5, 6);
    // Letters follow the ten digits, so z is cell 35 and starts at 35 x 18 = 630. Top 294 is row
    // 2, the colour a glyph has until it is given another.
    l.SetChar('z');
    copies.clear();
    l.Draw(art, 1);
    EXPECT_EQ(copies.at(0).source, (Rect{630, 294, 639, 301}));
    l.SetChar('?');
    copies.clear();
    l.Draw(art, 1);
    EXPECT_EQ(copies.at(0).source, hmd::kBlankLargeLetter);
}

TEST_F(Glyphs, TheSignShowsAndItsBlankCoversItOnceAndANegativeYHides) {
    CHMDDigit d(&k.world);
    d.SetPosition(100, 50);
    d.SetPrefix(true);
    copies.clear();
    d.Draw(art, 1);
    d.Draw(art, 1);
    ASSERT_EQ(copies.size(), 4u);
    // The sign sits 5 pixels left of its digit, shares its colour and is queued again on every
    // draw.
    EXPECT_EQ(copies[0], (QueuedCopy{95, 50, hmd::MinusSign(2), hmd::kKeyed, 1}));
    EXPECT_EQ(copies[2].source, hmd::MinusSign(2));
    d.SetPrefix(false);
    copies.clear();
    d.Draw(art, 1);
    d.Draw(art, 1);
    // Only the first draw after the sign is switched off queues the blank; the second queues the
    // digit alone.
    EXPECT_EQ(Shown(0), "_00");
    // Off, a clean glyph queues nothing; a hidden one never does.
    copies.clear();
    d.Draw(art, 0);
    d.SetPosition(100, -1);
    d.Draw(art, 2);
    EXPECT_TRUE(copies.empty());
}

struct Readouts : Glyphs {
    void SetUp() override {
        Glyphs::SetUp();
        plane = Player();
    }
    template <typename R>
    std::string Show(R& readout) {
        readout.SetPlane(plane);
        copies.clear();
        EXPECT_TRUE(readout.UpdateDevice(art, 1));
        return Shown();
    }
    CPlaneObject* plane = nullptr;
};

TEST_F(Readouts, HeadingAirspeedAndAltitudeRead) {
    CHMDHeading heading(&k.world);
    heading.SetPosition(320, 120);
    // Degrees are cut, not rounded, and 0 is written as 360: 359.9 reads 359, and 0.5 becomes 0
    // and then 360.
    for (const auto& [degrees, want] : {std::pair{0.0, "360"}, {90.0, "090"}, {359.9, "359"}, {0.5, "360"}}) {
        plane->heading = float(degrees * kRadiansPerDegree);
        EXPECT_EQ(Show(heading), want) << degrees;
    }
    // The record still holds the last pass of the loop, the 360 read from 0.5 degrees.
    EXPECT_EQ(copies[0], (QueuedCopy{303, 43, hmd::kHeadingFrame, hmd::kKeyed, 1}));
    EXPECT_EQ(copies[1].x, 305);
    EXPECT_EQ(copies[2].x, 315);
    EXPECT_EQ(copies[3], (QueuedCopy{325, 45, hmd::LargeGlyph(0, 2), hmd::kKeyed, 1}));

    CHMDAirspeed airspeed(&k.world);
    airspeed.SetPosition(320, 120);
    // Feet per second become knots, cut and held within 0 to 999: 506 is about 299.8 and reads
    // 299, 2000 is about 1185 and reads 999. A speed that is not a number reads 000.
    for (const auto& [fps, want] : {std::pair{2000.0f, "999"}, {-10.0f, "000"}, {506.0f, "299"}, {NAN, "000"}}) {
        plane->speed = fps;
        EXPECT_EQ(Show(airspeed), want) << fps;
    }
    plane->speedScaling = 1;
    plane->speed = 500.0f;
    plane->airDensity = 0.002f;
    EXPECT_EQ(Show(airspeed), "249");  // 500 x 0.002 x 249.108

    CHMDAltitude altitude(&k.world);
    altitude.SetPosition(320, 120);
    for (const auto& [feet, want] :
         {std::pair{12345.0f, "12340 "}, {7.0f, "00000 "}, {15.0f, "00010 "}, {500.0f, "00500 "}, {-30.0f, "00000 "}}) {
        // Altitude is cut to tens, so 12345 reads 12340, and anything below 0 reads 0. The
        // trailing space is the blank letter queued after the five digits.
        plane->altitude = feet;
        EXPECT_EQ(Show(altitude), want) << feet;
    }
    EXPECT_EQ(copies[0].x, 377);
    EXPECT_EQ(copies[3], (QueuedCopy{404, 119, hmd::SmallGlyph(0, 2), hmd::kKeyed, 1}));
    EXPECT_EQ(copies.back(), (QueuedCopy{431, 119, hmd::kBlankSmallLetter, hmd::kKeyed, 1}));
}

TEST_F(Readouts, AngleOfAttackAndVerticalSpeedInLandingMode) {
    plane->masterMode = 2;
    plane->force = new StillForce(plane);  // the aircraft deletes it
    plane->force->coefficients[2] = float(20.0 * kRadiansPerDegree);
    CHMDAoAReadout aoa(&k.world);
    aoa.SetPosition(320, 120);
    struct Case {
        double degrees;
        const char* want;
        int32_t row;
    };
    // With coefficient 2 at 20 degrees, the row is 1 at 18.5 and 0 from 20. The reading for 20.0
    // is 19, because the angle passes through float radians, falls just short and is cut, while
    // the colour already counts it as reached. 90 is held at 75, and -0.5 shows no minus.
    for (const Case& c : {Case{-3.7, "-03", 2},
                          {-0.5, "_00", 2},
                          {18.5, "18", 1},
                          {20.0, "19", 0},
                          {20.01, "20", 0},
                          {90.0, "75", 0}}) {
        plane->alphaShown = float(c.degrees * kRadiansPerDegree);
        Show(aoa);
        EXPECT_EQ(copies[0], (QueuedCopy{198, 166, hmd::kAoAFrame, hmd::kKeyed, 1}));
        EXPECT_EQ(Shown(), c.want) << c.degrees;
        EXPECT_EQ(RowOf(copies.back().source), c.row) << c.degrees;
    }
    CHMDVerticalSpeed vs(&k.world);
    vs.SetPosition(320, 120);
    for (const Case& c : {Case{-6000.0, "-6000", 2}, {-6000.5, "-6000", 0}, {150.0, "_0150", 2}, {20000, "9999", 2}}) {
        // Velocity.z points down in feet per second and the readout climbs in feet per minute:
        // -6000 is z = 100. Just beyond that the colour changes to row 0, and 20000 is held at
        // 9999.
        plane->Velocity.z = float(c.degrees / -60.0);
        Show(vs);
        EXPECT_EQ(copies[0].x, 395);
        EXPECT_EQ(Shown(), c.want) << c.degrees;
        EXPECT_EQ(RowOf(copies.back().source), c.row) << c.degrees;
    }
    // Leaving landing mode hides both at once; they come back with their values.
    plane->masterMode = 1;
    EXPECT_EQ(Show(aoa), "");
    // Show skips the first copy, so its empty text alone would not reveal a frame that was still
    // queued.
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(Show(vs), "");
    EXPECT_EQ(vs.frame, hmd::kVsHiddenFrame);
    // Hiding leaves the digits at the 75 of the last update instead of resetting them.
    EXPECT_EQ(aoa.digits[0].digit * 10 + aoa.digits[1].digit, 75);
    plane->masterMode = 2;
    EXPECT_EQ(Show(vs), "9999");
}

}  // namespace
