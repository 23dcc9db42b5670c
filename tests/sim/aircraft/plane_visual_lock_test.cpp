// The visual lock: the cockpit view towards the selected air target by its azimuth and
// elevation band, the bands that keep a neighbouring view, and the two voices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/target/track_records.h"
#include "tests/sim/aircraft/systems_fixture.h"

namespace {

using Ids = std::vector<uint32_t>;
// Checks how UpdateVisualLock turns the direction of the selected air target into a cockpit view
// request, and when it drops the lock with a voice. SetUp puts the aircraft in master mode 1 with
// the lock on in this frame and the last. TargetAt or Target places the track relative to the
// aircraft; RequestFor then clears the request, sets the view the neighbour rule looks at, runs
// one update and returns viewWordB, where -1 means that nothing was asked.
constexpr int16_t kNoRequest = -1;
// An outside view that no row of the band table asks for, so the rule against asking for the shown
// view cannot hide a result there.
constexpr int32_t kShown = 0x40;

struct VisualLock : fixtures::PilotSystems {
    void SetUp() override {
        PilotSystems::SetUp();
        plane->masterMode = 1;
        plane->visualLock = 1;
        plane->visualLockLastFrame = 1;
        plane->viewWordC = kShown;
    }
    // The target at azimuth `az` and elevation `el` (degrees) from the level aircraft heading north.
    void TargetAt(float az, float el, float range = 3000.0f) {
        const float a = az * 0.01745329f, e = el * 0.01745329f;
        // North is +x, east +y and up is -z. Azimuth 100, elevation 20 at 3000 ft gives about
        // (-490, 2776, -1026): slightly behind, far right and above.
        Target({range * std::cos(e) * std::cos(a), range * std::cos(e) * std::sin(a), -range * std::sin(e)});
    }
    void Target(const Vector3& offset) {
        if (!plane->selectedAirTrack) plane->selectedAirTrack = AircraftTrackInit(new AircraftTrack);
        plane->selectedAirTrack->position[0] = plane->position.x + offset.x;
        plane->selectedAirTrack->position[1] = plane->position.y + offset.y;
        plane->selectedAirTrack->position[2] = plane->position.z + offset.z;
    }
    int16_t RequestFor(int16_t after) {
        plane->viewWordB = kNoRequest;
        plane->viewAfterChange = after;
        plane->UpdateVisualLock();
        return plane->viewWordB;
    }
};

TEST_F(VisualLock, TheBandsChooseTheViewAndKeepANeighbour) {
    struct Case {
        float az, el;
        int16_t after, request;
    };
    // A raised view is its level view plus 0x10, and a neighbour is kept only at the right height:
    // at azimuth 25, elevation 5, view 1 stays but 0x10 gives way to 0. The raised band takes in
    // 20 degrees but not 18.
    const Case cases[] = {
        {0.0f, 5.0f, 0, 0},           {0.0f, 30.0f, 0, 0x10},        {10.0f, 60.0f, 0, 0x21},
        {25.0f, 5.0f, 1, kNoRequest}, {25.0f, 5.0f, 0x10, 0},        {25.0f, 30.0f, 0x11, kNoRequest},
        {25.0f, 30.0f, 0, 0x10},      {-25.0f, 5.0f, 6, kNoRequest}, {-25.0f, 30.0f, 0, 0x10},
        {50.0f, 5.0f, 0, 1},          {75.0f, 5.0f, 2, kNoRequest},  {75.0f, 5.0f, 0, 1},
        {100.0f, 20.0f, 0, 0x12},     {100.0f, 18.0f, 0, 2},         {125.0f, 30.0f, 0x13, kNoRequest},
        {150.0f, 5.0f, 0, 3},         {-150.0f, 30.0f, 0, 0x14},     {-125.0f, 5.0f, 4, kNoRequest},
        {-125.0f, 5.0f, 0, 5},        {-100.0f, 5.0f, 0, 5},         {-75.0f, 30.0f, 0x15, kNoRequest},
        {-75.0f, 5.0f, 0, 6},         {-50.0f, 30.0f, 0, 0x16},
    };
    for (const Case& c : cases) {
        TargetAt(c.az, c.el);
        EXPECT_EQ(RequestFor(c.after), c.request) << "az " << c.az << " el " << c.el << " after " << c.after;
    }
    // The view already shown is not asked for again.
    plane->viewWordC = 2;
    TargetAt(100.0f, 5.0f);
    EXPECT_EQ(RequestFor(0), kNoRequest);
}

TEST_F(VisualLock, ATargetCloseAboveOrStraightBehind) {
    Target({0.0f, 0.0f, -5.0f});  // taken as 10 ft away: 30 degrees up
    EXPECT_EQ(RequestFor(0), 0x10);
    // Straight behind asks for nothing, though 150 degrees to either side still does.
    Target({-3000.0f, 0.0f, 0.0f});
    EXPECT_EQ(RequestFor(0), kNoRequest);
}

TEST_F(VisualLock, TheHeadingIsBroughtIntoHalfATurnAndTheFrameRebuilt) {
    plane->heading = 3.0f * 3.14159265f / 2.0f;  // west
    TargetAt(0.0f, 5.0f);                        // north of the aircraft: on its right
    RequestFor(0);
    // 270 degrees becomes -90. The target to the north then lies 90 degrees to the right, which
    // asks for view 2.
    EXPECT_NEAR(plane->heading, -3.14159265f / 2.0f, 1e-5f);
    EXPECT_NEAR(plane->eulerFrame[0].y, -1.0f, 1e-5f);
    EXPECT_EQ(plane->viewWordB, 2);
}

TEST_F(VisualLock, OutsideAirToAirNoViewIsAskedButALostTargetStillDropsTheLock) {
    plane->masterMode = 0;
    TargetAt(100.0f, 5.0f);
    EXPECT_EQ(RequestFor(0), kNoRequest);
    EXPECT_TRUE(Sounds().empty());
    delete plane->selectedAirTrack;
    // The pointer must be cleared after the delete, since the update takes null as the lost
    // target.
    plane->selectedAirTrack = nullptr;
    RequestFor(0);
    EXPECT_EQ(plane->visualLock, 0);
    EXPECT_EQ(Sounds(), Ids{1086});
    RequestFor(0);
    EXPECT_TRUE(Sounds().empty());  // no switched-off voice after a lost target
}

TEST_F(VisualLock, ThePilotSwitchingItOffHearsItInTheSameFrame) {
    TargetAt(0.0f, 0.0f);
    plane->voiceSide = 1;
    plane->visualLock = 0;
    EXPECT_EQ(RequestFor(0), kNoRequest);
    EXPECT_EQ(Sounds(), Ids{2030});
    // The last-frame flag follows in the same call, so the next update sees no change and stays
    // silent.
    EXPECT_EQ(plane->visualLockLastFrame, 0);
    RequestFor(0);
    EXPECT_TRUE(Sounds().empty());
}

}  // namespace
