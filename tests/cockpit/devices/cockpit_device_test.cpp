#include "cockpit/devices/cockpit_device.h"

#include <gtest/gtest.h>

#include "app/kernel/execute_list.h"
#include "app/report/message_report.h"
#include "tests/cockpit/overlay/overlay_fixture.h"

namespace {

using platform::Point;
using platform::Rect;

// Every pixel of the panel artwork tells where it came from, so a copied block names its source.
uint16_t Code(int32_t x, int32_t y) { return uint16_t(x * 3 + y * 641); }

class CockpitDeviceTest : public fixtures::CockpitScene {
protected:
    void SetUp() override {
        CockpitScene::SetUp();
        WriteArtwork({{"Ovr_AirToAirTargets.bmp", fixtures::PanelPicture(637, 259, 0)}});
        art = Plain(640, 720, platform::kCapsSystemMemory);
        overlay = Plain(640, 480, platform::kCapsSystemMemory);
        Fill(art.get(), true);
        Fill(overlay.get(), false);
        plane = Player();
        plane->engineSpool = 0.5f;
        plane->fullEndurance = 60.0f;
        plane->enduranceMinutes = 30.0f;
        reports.Clear();
    }
    void Fill(platform::Surface* s, bool coded) {
        platform::SurfaceDesc d;
        ASSERT_EQ(s->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        for (int32_t y = 0; y < s->Height(); ++y)
            for (int32_t x = 0; x < s->Width(); ++x)
                reinterpret_cast<uint16_t*>(d.pixels + y * d.pitch)[x] = coded ? Code(x, y) : 0xFFFF;
        s->Unlock();
    }
    std::unique_ptr<CCockpitDevice> Device(int32_t mode, int32_t cockpitType = 0) {
        auto d = std::make_unique<CCockpitDevice>(&k.world, &k.executeList);
        d->SetMode(cockpitType, mode);
        d->SetSurface(art.get());
        d->SetPlane(plane);
        return d;
    }
    // Whether the overlay holds the artwork's `source` at `at`.
    bool Shows(Point at, const Rect& source) {
        platform::SurfaceDesc d;
        EXPECT_EQ(overlay->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        bool same = true;
        for (int32_t y = 0; y < source.Height() && same; ++y)
            for (int32_t x = 0; x < source.Width() && same; ++x)
                same = reinterpret_cast<const uint16_t*>(d.pixels + (at.y + y) * d.pitch)[at.x + x] ==
                       Code(source.left + x, source.top + y);
        overlay->Unlock();
        return same;
    }
    bool Untouched(Point at) {
        platform::SurfaceDesc d;
        EXPECT_EQ(overlay->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        const bool white = reinterpret_cast<const uint16_t*>(d.pixels + at.y * d.pitch)[at.x] == 0xFFFF;
        overlay->Unlock();
        return white;
    }
    // The main-strip image of `digit` (10 blank) at each point.
    template <size_t N>
    void ExpectDigits(const CCockpitDevice& d, const Point (&at)[N], std::array<int32_t, N> digits,
                      CockpitStrip strip = kStripMain) {
        for (size_t i = 0; i < N; ++i)
            EXPECT_TRUE(Shows(at[i], d.Layout().strips[strip][digits[i]])) << "digit " << i << " wants " << digits[i];
    }

    std::shared_ptr<platform::Surface> art, overlay;
    CPlaneObject* plane = nullptr;
    MessageReportCapture reports;
};

TEST_F(CockpitDeviceTest, LayoutsHoldThePanelsConstants) {
    CockpitLayout l0, l1;
    SetLayoutMode0(l0);
    SetLayoutMode1(l1);
    EXPECT_EQ(l0.rpmDigits[0].y, 292);
    EXPECT_EQ(l1.rpmDigits[0].y, 64);
    EXPECT_EQ(l0.pfrBar.background, (Rect{472, 301, 482, 340}));
    EXPECT_EQ(l1.pfrBar.background, (Rect{472, 73, 482, 113}));
    EXPECT_EQ(l1.rpmBar.base.y, 113);
    EXPECT_EQ(l0.masterMode.states[2], (Rect{44, 583, 85, 617}));
    EXPECT_EQ(l1.masterMode.states[2], (Rect{44, 583, 84, 617}));
    EXPECT_EQ(l0.panelImages[4].left, 458);
    EXPECT_EQ(l1.panelImages[4].left, 459);
    EXPECT_EQ(l0.strips[kStripDistance][10], (Rect{91, 641, 98, 647}));
    EXPECT_EQ(l1.ttbBar.levels[10], (Rect{309, 578, 319, 617}));
    EXPECT_EQ(l0.damageRects[3], (Rect{64, 619, 90, 623}));
    EXPECT_EQ(l1.damageRects[3].bottom, 624);
    EXPECT_EQ(l0.targetDamagePoints[10].x, 137);
    EXPECT_EQ(l1.targetDamagePoints[10].x, 136);
    EXPECT_EQ(l1.ownDamagePoints[9].x, 287);
    EXPECT_EQ(l1.pilotSkill.states[8], (Rect{472, 178, 578, 185}));
    EXPECT_EQ(l0.chat[2], (Rect{393, 369, 547, 393}));
    EXPECT_EQ(l1.leftWingType.states[7], (Rect{558, 637, 566, 659}));
    EXPECT_EQ(l0.dotYMax, 349);
    EXPECT_FALSE(l0.indicatorPage);
    EXPECT_EQ(PlaneTypeImage(4), (Rect{173, 662, 250, 675}));
    EXPECT_EQ(PlaneTypeImage(7), (Rect{252, 662, 329, 675}));
}

TEST_F(CockpitDeviceTest, RpmReadoutBlanksLeadingZeros) {
    auto d = Device(0);
    plane->engineSpool = 0.07f;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().rpmDigits, {10, 10, 7});
    plane->engineSpool = 1.0f;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().rpmDigits, {1, 0, 0});
    const CockpitBar& bar = d->Layout().rpmBar;
    EXPECT_TRUE(Shows({bar.base.x, bar.base.y - bar.levels[10].Height()}, bar.levels[10]));
}

TEST_F(CockpitDeviceTest, NoFuelDrawsNothing) {
    auto d = Device(1);
    plane->internalFuel = 0.0f;
    EXPECT_TRUE(d->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Untouched(d->Layout().rpmDigits[2]));
    EXPECT_TRUE(Untouched(d->Layout().tsdScale.at));
}

TEST_F(CockpitDeviceTest, PfrBlinksBelowTenAndOnceSecondReadouts) {
    auto d = Device(0);
    plane->enduranceMinutes = 5.0f;
    plane->boostEnergy = 125.0f;
    k.executeList.oneSecondFlag = 1;
    k.executeList.halfSecondFlag = 1;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().pfrDigits, {10, 5});
    ExpectDigits(*d, d->Layout().boostDigits, {2, 0, 5});
    k.executeList.oneSecondFlag = 0;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().pfrDigits, {10, 10});
    plane->boostEnergy = 45.0f;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().boostDigits, {2, 0, 5});  // waits for the next second
    k.executeList.oneSecondFlag = 1;
    plane->enduranceMinutes = 10.0f;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().boostDigits, {10, 4, 5});
    ExpectDigits(*d, d->Layout().pfrDigits, {1, 0});
}

TEST_F(CockpitDeviceTest, ZeroMaximumGivesEmptyBars) {
    auto d = Device(1);
    plane->fullEndurance = 0.0f;
    plane->minutesToHome = 20.0f;
    k.executeList.oneSecondFlag = 1;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    const CockpitBar& pfr = d->Layout().pfrBar;
    EXPECT_TRUE(Shows({pfr.base.x, pfr.base.y - pfr.levels[1].Height()}, pfr.levels[1]));
    // The TTB bar stays at level 0, which a reset does not redraw.
    const CockpitBar& ttb = d->Layout().ttbBar;
    EXPECT_TRUE(Untouched({ttb.background.left, ttb.background.top}));
}

TEST_F(CockpitDeviceTest, TargetWindowWithoutRecordIsEmpty) {
    auto d = Device(0);
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    const CockpitLayout& l = d->Layout();
    EXPECT_TRUE(Shows(l.targetImage, l.panelImages[0]));
    ExpectDigits(*d, l.distDigits, {10, 10}, kStripDistance);
    ExpectDigits(*d, l.elevDigits, {10, 10, 10, 10, 10}, kStripElevation);
    ExpectDigits(*d, l.pointDigits, {10, 10, 10, 10, 10});
    EXPECT_TRUE(Shows(l.targetDamagePoints[11], l.damageRects[11]));
}

TEST_F(CockpitDeviceTest, TargetReadoutsFollowTheRecord) {
    TTWRecord r;
    r.pictureIndex = 40;  // past every table
    r.distance = 0.6f;
    r.elevation = 305.0f;
    r.airspeed = 42.0f;
    r.damage = 57.0f;
    r.pointValue = 1250;
    plane->ttwRecord = &r;
    plane->masterMode = 1;
    auto d = Device(1);
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    const CockpitLayout& l = d->Layout();
    EXPECT_TRUE(Shows(l.targetImage, l.panelImages[0]));
    const Rect six = l.strips[kStripDistance][6];
    EXPECT_TRUE(Shows(l.distDigits[0], l.strips[kStripDistance][10]));
    EXPECT_TRUE(Shows(l.distDigits[1], {six.left, six.top, six.right, six.top + 5}));  // above the point
    EXPECT_TRUE(Shows(l.distDecimal.at, l.distDecimal.states[0]));
    ExpectDigits(*d, l.elevDigits, {10, 10, 3, 0, 5}, kStripElevation);
    ExpectDigits(*d, l.airspeedDigits, {10, 4, 2}, kStripAirspeed);
    ExpectDigits(*d, l.pointDigits, {10, 1, 2, 5, 0});
    EXPECT_TRUE(Shows(l.targetDamagePoints[5], l.damageRects[5]));
    r.distance = 12.5f;  // rounds half up
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, l.distDigits, {1, 3}, kStripDistance);
    const Point dot = l.distDecimal.at;
    EXPECT_TRUE(Shows(dot, {dot.x, dot.y, dot.x + 2, dot.y + 3}));  // the ones digit covers the rest
}

TEST_F(CockpitDeviceTest, IndicatorPageOnlyInLayoutOne) {
    plane->gearCommand = 1.0f;
    plane->flapCommand = 0.5f;
    plane->autopilotOn = 1;
    plane->wingStoreType = 3;
    plane->leftStoreCount = 12;
    plane->leftArmed = 1;
    auto d1 = Device(1, 4);
    ASSERT_TRUE(d1->UpdateDevice(overlay.get()));
    const CockpitLayout& l = d1->Layout();
    EXPECT_TRUE(Shows(l.noseGear.at, l.noseGear.states[1]));
    EXPECT_TRUE(Shows(l.leftFlap.at, l.leftFlap.states[1]));
    EXPECT_TRUE(Shows(l.autoPilot.at, l.autoPilot.states[1]));
    EXPECT_TRUE(Shows(l.leftWingType.at, l.leftWingType.states[9]));
    EXPECT_TRUE(Shows(l.rightWingType.at, l.rightWingType.states[8]));
    EXPECT_TRUE(Shows(l.wingLabel.at, l.wingLabel.states[1]));
    EXPECT_TRUE(Shows(l.planeType, PlaneTypeImage(4)));
    ExpectDigits(*d1, l.leftWpnDigits, {1, 2});
    Fill(overlay.get(), false);
    auto d0 = Device(0);
    ASSERT_TRUE(d0->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Untouched(l.noseGear.at));
    EXPECT_TRUE(Untouched(l.planeType));
}

TEST_F(CockpitDeviceTest, UnknownLayoutIsReportedAndDrawsNothing) {
    auto d = Device(2);
    EXPECT_EQ(d->errorFlag, 1u);
    EXPECT_FALSE(d->UpdateDevice(overlay.get()));
    ASSERT_EQ(reports.Texts().size(), 1u);
}

TEST_F(CockpitDeviceTest, FailedCopyIsReportedOnceAndTriedAgain) {
    auto d = Device(1);
    auto small = Plain(64, 64, platform::kCapsSystemMemory);
    d->SetSurface(small.get());
    EXPECT_FALSE(d->UpdateDevice(overlay.get()));
    EXPECT_FALSE(d->UpdateDevice(overlay.get()));
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_NE(reports.Texts()[0].find("TSD Scale Indicator"), std::string::npos);
    d->SetSurface(art.get());
    EXPECT_TRUE(d->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Shows(d->Layout().tsdScale.at, d->Layout().tsdScale.states[plane->tsdScaleIndex]));
}

}  // namespace
