// The status panel, the gun marks, the boresight mark and the view legend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kernel/execute_list.h"
#include "tests/cockpit/hmd/hmd_fixture.h"

namespace {

using hmd::QueuedCopy;
using platform::Rect;

// Drives the status panel, gun marks, boresight mark and view legend one at a time, without
// running a frame of the display. Setup hands the player's aircraft to the display and takes its
// artwork surface. A test then changes fields of that aircraft, empties the recorded copies, calls
// the element's UpdateDevice with a list number and checks which source rectangles were queued,
// and where. The recorder appends, so the record has to be emptied before an update whose copies
// are counted.
struct Marks : fixtures::HmdScene {
    void SetUp() override {
        HmdScene::SetUp();
        plane = Player();
        hmd = MakeDisplay();
        // No frame runs in these tests, so the aircraft is handed over here instead of being
        // picked up from camera 1.
        hmd->SetPlane(plane);
        art = hmd->artwork.get();
        // With a limit of 20, one of the ten bar steps is 2 points of damage. Endurance at half of
        // full stays clear of the blinking that 15 of 100 sets off.
        plane->damageLimit = 20.0f;
        plane->fullEndurance = 100.0f;
        plane->enduranceMinutes = 50.0f;
    }
    void Status() {
        copies.clear();
        ASSERT_TRUE(hmd->statusPanel.UpdateDevice(art, 1));
    }
    // The status digits queued at row y from x on, as text.
    std::string DigitsAt(int32_t y, int32_t left = 0, int32_t right = 640) const {
        // Digits are recognised by their source rectangle and joined in the order they were
        // queued, not sorted by x. `left` is inclusive and `right` exclusive.
        std::string out;
        for (const QueuedCopy& c : copies)
            for (int d = 0; d < 10; ++d)
                if (c.y == y && c.x >= left && c.x < right && c.source == hmd::kStatusDigit[d]) out += char('0' + d);
        return out;
    }
    CPlaneObject* plane = nullptr;
    CHMDObject* hmd = nullptr;
    platform::Surface* art = nullptr;
};

TEST_F(Marks, DamageBarSteps) {
    // 5, 10, 100 and 250 % of the limit.
    for (const auto& [damage, steps] : {std::pair{1.0f, 0}, {2.0f, 1}, {20.0f, 10}, {50.0f, 10}}) {
        plane->damage = damage;
        Status();
        EXPECT_EQ(CopiesOf(hmd::kDamageFrame).size(), 1u);
        const auto fill = CopiesOf(hmd::DamageFill(steps));
        EXPECT_EQ(fill.size(), steps > 0 ? 1u : 0u) << damage;
        // The fill starts 9 pixels further left for each step: one step at 356, ten at 275.
        for (const QueuedCopy& c : fill) EXPECT_EQ(c.x, 365 - 9 * steps);
    }
    // No limit to divide by: an empty bar.
    plane->damageLimit = 0.0f;
    plane->damage = 5.0f;
    Status();
    EXPECT_EQ(CopiesOf(hmd::kDamageFrame).size(), 1u);
    // The total is compared with the sum of the known parts, so a fill of any length would show up
    // as a surplus copy.
    EXPECT_EQ(copies.size(), CopiesOf(hmd::kDamageFrame).size() + CopiesOf(hmd::kEnduranceBase).size() +
                                 CopiesOf(hmd::kEnduranceSegment).size() + DigitsAt(379).size());
}

TEST_F(Marks, LowEnduranceBlinksOnTheOneSecondTick) {
    plane->enduranceMinutes = 15.0f;
    std::vector<bool> shown;
    for (uint32_t tick : {0u, 1u, 0u, 1u, 0u}) {
        k.executeList.oneSecondFlag = tick;
        Status();
        EXPECT_TRUE(CopiesOf(hmd::kEnduranceSegment).empty());
        const bool base = !CopiesOf(hmd::kEnduranceBase).empty();
        // The number blinks together with the base: both are queued or neither is.
        EXPECT_EQ(DigitsAt(379), base ? "15" : "");
        shown.push_back(base);
    }
    // The state flips when the flag goes from 0 to 1 and holds while it falls back: hidden at the
    // first 0, shown at 1, still shown at 0, hidden at the next 1, still hidden at 0.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, false, false}));
    plane->enduranceMinutes = 20.0f;
    for (uint32_t tick : {0u, 1u}) {
        k.executeList.oneSecondFlag = tick;
        Status();
        EXPECT_EQ(CopiesOf(hmd::kEnduranceSegment).size(), 1u);
        EXPECT_EQ(CopiesOf(hmd::kEnduranceSegment)[0].y, 370);
        EXPECT_EQ(DigitsAt(379), "20");
    }
    // Without a full endurance nothing blinks and no segment shows.
    plane->fullEndurance = 0.0f;
    k.executeList.oneSecondFlag = 1;
    Status();
    EXPECT_EQ(hmd->statusPanel.blink, 0u);
    EXPECT_TRUE(CopiesOf(hmd::kEnduranceSegment).empty());
}

// An armed wing shows its store count, blank at 0. An unarmed one shows fuel for wingStoreType 1
// and 5 but not 2, half the external fuel on each side: 30 reads 15. Fuel of 0 still reads 0,
// while -9 shows nothing.
TEST_F(Marks, StoreCountsAndDropTanks) {
    struct Case {
        int32_t armed, count, wingKind;
        float fuel;
        const char* want;
    };
    for (const Case& c : {Case{1, 7, 2, 0, "7"},
                          {1, 10, 2, 0, "10"},
                          {1, 0, 2, 0, ""},
                          {0, 4, 1, 30.0f, "15"},
                          {0, 4, 5, 0.0f, "0"},
                          {0, 4, 2, 30.0f, ""},
                          {0, 4, 1, -9.0f, ""}}) {
        plane->leftArmed = c.armed;
        plane->leftStoreCount = c.count;
        plane->wingStoreType = c.wingKind;
        plane->externalFuel = c.fuel;
        Status();
        // Both wings write on row 216 and are told apart by x alone.
        EXPECT_EQ(DigitsAt(216, 160, 180), c.want) << c.count << " kind " << c.wingKind;
        // The right wing, unarmed, shows the drop tanks alike.
        EXPECT_EQ(DigitsAt(216, 470, 490), c.armed ? "" : c.want);
    }
    plane->leftArmed = 0;
    plane->wingStoreType = 0;
    plane->centerArmed = 1;
    plane->centerStoreCount = 3;
    Status();
    EXPECT_EQ(DigitsAt(216), "3");
    // The whole-row check above shows that both wings are blank; this one pins the centre digit to
    // x 325.
    EXPECT_EQ(DigitsAt(216, 325, 326), "3");
}

TEST_F(Marks, WarningAndGunnerMarks) {
    plane->brakeCommand = 1.0f;
    plane->threatFlag = 1;
    plane->gunnerPresent = 1;
    plane->gunnerOn = 0;
    Status();
    // Compared by index, so these marks must be queued first and in this order.
    EXPECT_EQ(copies.at(0), (QueuedCopy{213, 193, hmd::kAirBrakeMark, hmd::kKeyed, 1}));
    EXPECT_EQ(copies.at(1), (QueuedCopy{230, 193, hmd::kThreatMark, hmd::kKeyed, 1}));
    EXPECT_EQ(copies.at(2), (QueuedCopy{420, 190, hmd::kGunnerOffMark, hmd::kKeyed, 1}));
    // gunnerOn is still 0 here, so the fired mark takes precedence over the off mark.
    plane->gunnerFired = 1;
    Status();
    EXPECT_TRUE(Copied(hmd::kGunnerFiredMark));
    EXPECT_FALSE(Copied(hmd::kGunnerOffMark));
    plane->gunnerPresent = 0;
    // Just short of a full command the brake mark is gone. gunnerFired stays 1, which shows that
    // an absent gunner hides the fired mark too.
    plane->brakeCommand = 0.99f;
    Status();
    EXPECT_FALSE(Copied(hmd::kGunnerFiredMark) || Copied(hmd::kAirBrakeMark));
}

TEST_F(Marks, GunMarksForPresentGunsWithAMark) {
    plane->gunStationCount = 4;
    // Marks 0 and 8 are drawn. -1 and 12 queue nothing, and neither fails the update nor stops the
    // guns after it.
    const int32_t marks[4] = {0, -1, 8, 12};
    for (int i = 0; i < 4; ++i) {
        plane->gunArmed[i] = 1;
        plane->gunHmdMark[i] = marks[i];
    }
    copies.clear();
    ASSERT_TRUE(hmd->gunMarks.UpdateDevice(art, 2));
    EXPECT_EQ(copies, (std::vector<QueuedCopy>{{174, 213, hmd::GunMark(0), hmd::kOpaque, 2},
                                               {463, 213, hmd::GunMark(8), hmd::kOpaque, 2}}));
}

TEST_F(Marks, BoresightAndItsClamps) {
    CHMDFixedMark& mark = hmd->boresight;
    struct Case {
        int32_t x, y, wantX, wantY;
    };
    // The mark is drawn 4 pixels left of its position and 2 above, then held on the view: (1, 1)
    // would give (-3, -1) and stops at 0, and (478, 398) would give (474, 396) and stops at (471,
    // 395).
    for (const Case& c : {Case{320, 150, 316, 148}, {1, 1, 0, 0}, {478, 398, 471, 395}}) {
        mark.SetPosition(c.x, c.y);
        copies.clear();
        ASSERT_TRUE(mark.UpdateDevice(art, 1));
        EXPECT_EQ(copies, (std::vector<QueuedCopy>{{c.wantX, c.wantY, hmd::kBoresight, hmd::kKeyed, 1}}));
    }
    plane->masterMode = 2;
    copies.clear();
    ASSERT_TRUE(mark.UpdateDevice(art, 1));
    EXPECT_TRUE(copies.empty());
}

TEST_F(Marks, LegendByPageAndAnUnknownPageReportedOnce) {
    CViewLegend& legend = hmd->viewLegend;
    // Pages 0 and 1 share one legend picture.
    for (int32_t page : {0, 1}) {
        copies.clear();
        ASSERT_TRUE(legend.UpdateDevice(art, page, 2));
        EXPECT_EQ(copies, (std::vector<QueuedCopy>{{15, 15, {1, 365, 35, 399}, hmd::kKeyed, 2}}));
    }
    copies.clear();
    legend.UpdateDevice(art, 9, 2);
    EXPECT_EQ(copies.at(0).source.left, 37);
    reports.Clear();
    copies.clear();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(legend.UpdateDevice(art, 16, 2));
    ASSERT_TRUE(legend.UpdateDevice(art, -1, 2));
    EXPECT_TRUE(copies.empty());
    // Page 16 accounts for one report over its three updates and -1 for the other. The text does
    // not name the page, so the two are equal.
    EXPECT_EQ(Reports(), (std::vector<std::string>(2, "CViewLegend::UpdateDevice - Unknown View angle!")));
}

}  // namespace
