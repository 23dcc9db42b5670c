/*
 * Checks where the view camera puts its eye and which way it looks for each kind of view. A test
 * sets the owner's view kind, mode and target, calls Update with a position and reads the camera's
 * vectors. The camera carries state from one update to the next, such as its velocity, orbit
 * angles, last viewed object and reset flag. Many tests therefore run an update or fill in these
 * fields first, and the order of their calls matters. Axes are north, east and down, so a higher
 * eye has a smaller z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/scene/aircraft_view.h"
#include "render/scene/view_camera.h"
#include "render/scene/world_object.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

constexpr float kDeg = 0.01745329f;
constexpr uint32_t kAircraft = 1, kBoat = 512;

// An aircraft as the external views see it.
struct TestAircraft : CWorldObject, AircraftView {
    TestAircraft(Kernel& k, bool humanPilot, float height)
        : CWorldObject(&k.world, &k.executeList, &k.postOffice, nullptr, kAircraft, 3, 1, 0),
          human(humanPilot),
          heightAboveGround(height) {}
    bool IsHuman() const override { return human; }
    float HeightAboveGround() const override { return heightAboveGround; }
    bool human;
    // Set by the test and not worked out from the position, so an aircraft at z = -50 can still
    // count as standing on the ground.
    float heightAboveGround;
};

struct Cameras : ::testing::Test {
    Kernel k;
    CViewCamera camera{nullptr};

    // Points the object north-east-down at heading `degrees`, level.
    static void Face(CWorldObject& o, float degrees) {
        // Heading runs clockwise from north. At 90 degrees forward is (0, 1, 0), east, and right
        // is (-1, 0, 0), south.
        const float h = degrees * kDeg;
        o.forward = {std::cos(h), std::sin(h), 0};
        o.right = {-std::sin(h), std::cos(h), 0};
        o.down = {0, 0, 1};
        o.heading = h;
        o.pitch = 0;
    }
    // Sets up an outside view, view kind 0. The mode and target are fields of the owner, not of
    // the camera, and the target may be the owner itself.
    void View(CWorldObject& owner, CWorldObject& viewed, uint8_t mode) {
        camera.owner = &owner;
        owner.viewKind = 0;
        owner.viewMode = mode;
        owner.viewTarget = &viewed;
    }
};

// A tolerance of 0 asks for exact values, used where the camera must not have moved at all.
void ExpectNear(const Vector3& v, float x, float y, float z, float tolerance = 1e-3f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST_F(Cameras, ANewCameraSitsFarOutLookingNorthAndWithoutAnOwnerStaysThere) {
    camera.Update({5, 5, 5});
    ExpectNear(camera.eye, -600000, -211500, -7000, 0);
    ExpectNear(camera.forward, 1, 0, 0, 0);
    ExpectNear(camera.right, 0, 1, 0, 0);
}

TEST_F(Cameras, CockpitViewsLookInDirectionsFixedToTheBody) {
    TestAircraft owner(k, true, 1000);
    Face(owner, 90);  // east
    owner.eyeOffset = {10, 2, -3};
    owner.viewKind = 1;
    camera.owner = &owner;
    camera.resetArmed = 0;

    owner.viewMode = 3;  // 150 degrees right of the nose: heading 240
    camera.Update({100, 200, -500});
    EXPECT_EQ(camera.resetArmed, 1u);
    // The eye offset is in body axes. Facing east, 10 forward adds 10 to y, 2 right takes 2 from
    // x, and -3 down raises the eye by 3.
    ExpectNear(camera.eye, 100 - 2, 200 + 10, -500 - 3);
    ExpectNear(camera.forward, std::cos(240 * kDeg), std::sin(240 * kDeg), 0);
    ExpectNear(camera.right, std::cos(330 * kDeg), std::sin(330 * kDeg), 0);

    owner.viewMode = 0x13;  // the same way, 37 degrees up
    camera.Update({100, 200, -500});
    // Looking up shortens the level part of the direction by the cosine and makes z negative. The
    // right vector stays level, as the tilt is about it.
    const float c = std::cos(37 * kDeg), s = std::sin(37 * kDeg);
    ExpectNear(camera.forward, c * std::cos(240 * kDeg), c * std::sin(240 * kDeg), -s);
    ExpectNear(camera.right, std::cos(330 * kDeg), std::sin(330 * kDeg), 0);

    // A mode without a direction places the eye and keeps the direction.
    owner.viewMode = 0x30;
    camera.Update({0, 0, -100});
    ExpectNear(camera.eye, -2, 10, -103);
    ExpectNear(camera.forward, c * std::cos(240 * kDeg), c * std::sin(240 * kDeg), -s);
}

TEST_F(Cameras, AViewWordOfAnotherKindLeavesTheCameraAlone) {
    TestAircraft owner(k, true, 1000);
    owner.viewKind = 2;
    owner.viewTarget = &owner;
    camera.owner = &owner;
    camera.Update({1, 2, 3});
    // An owner and a target are both set, so the unknown view kind alone keeps the camera at its
    // starting place.
    ExpectNear(camera.eye, -600000, -211500, -7000, 0);
    ExpectNear(camera.forward, 1, 0, 0, 0);
    ExpectNear(camera.right, 0, 1, 0, 0);
}

TEST_F(Cameras, TheChaseViewOfTheOwnAircraftStartsBehindItAfterACockpitView) {
    TestAircraft own(k, true, 1000);
    Face(own, 0);
    own.position = {1000, 2000, -3000};
    own.viewDistance = 100;
    View(own, own, 0x41);
    camera.Update(own.position);  // an orbit view of it first: lastViewed is the aircraft
    own.viewKind = 1;
    own.viewMode = 0;
    own.position.x += 100;  // it flies on while the pilot looks out of the cockpit
    camera.Update(own.position);
    ASSERT_EQ(camera.resetArmed, 1u);

    own.viewKind = 0;
    own.viewMode = 0x40;
    camera.Update(own.position);
    // The cockpit update armed the reset and this first chase update uses it up, so the next
    // frames continue from the eye's own position.
    EXPECT_EQ(camera.resetArmed, 0u);
    // Placed 60 ft behind and 10 ft right; the spring's first pull (0.01 of the way to the point
    // 100 ft behind) is added in the same frame.
    ExpectNear(camera.eye, 1100 - 60 - 0.4f, 2000 + 10 - 0.1f, -3000);
    // The goal is (1000, 2000) and the eye starts at (1040, 2010). The difference is (-40, -10),
    // and a hundredth of it is the velocity.
    ExpectNear(camera.velocity, -0.4f, -0.1f, 0);
}

TEST_F(Cameras, TooCloseTheSpringViewIsPushedAwayFromTheObject) {
    CWorldObject owner(&k.world, &k.executeList, &k.postOffice, nullptr, kBoat, 0, 1, 0);
    Face(owner, 0);
    owner.position = {0, 0, -1000};
    owner.viewDistance = 20;  // the goal is where the eye is: no pull
    View(owner, owner, 0x40);
    // Filling in the last viewed object and its position makes this look like a view already under
    // way, so the eye set below is kept and not placed anew.
    camera.lastViewed = &owner;
    camera.lastTargetPosition = owner.position;
    camera.eye = {-20, 0, -1000};
    camera.Update(owner.position);
    // With no pull from the goal, the whole change is the push: 1 ft a frame straight away from
    // the object, taking the eye from -20 to -21.
    ExpectNear(camera.velocity, -1, 0, 0);
    ExpectNear(camera.eye, -21, 0, -1000);
}

TEST_F(Cameras, TheSpringMovesTheEyeAtMostTwentyFeetAFrameAndChangesSpeedByAtMostFive) {
    CWorldObject owner(&k.world, &k.executeList, &k.postOffice, nullptr, kBoat, 0, 1, 0);
    Face(owner, 0);
    owner.position = {0, 0, -100};
    owner.viewDistance = 5000;
    View(owner, owner, 0x40);
    // Lets the view start before measuring, since the first placement is a jump and not a movement
    // of the spring.
    camera.Update(owner.position);
    float fastest = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const Vector3 eye = camera.eye, velocity = camera.velocity;
        camera.Update(owner.position);
        Vector3 moved, change;
        VecSub(moved, camera.eye, eye);
        VecSub(change, camera.velocity, velocity);
        EXPECT_LE(VecLength(moved), 20.0f + 1e-3f) << frame;
        EXPECT_LE(VecLength(change), 5.0f + 1e-3f) << frame;
        fastest = std::max(fastest, VecLength(moved));
    }
    // Shows that the speed limit was really reached. Without this check, a camera that hardly
    // moved would pass the two limits above.
    EXPECT_GT(fastest, 19.9f);
}

TEST_F(Cameras, AnAircraftThatOutrunsTheSpringIsOvertakenByAJumpAhead) {
    TestAircraft other(k, false, 1000);
    Face(other, 0);
    other.position = {0, 0, -2000};
    other.viewDistance = 600;
    View(other, other, 0x40);
    camera.Update(other.position);
    camera.eye = {-600, 0, -2000};  // settled on its goal
    camera.velocity = {};
    Face(other, 180);  // it turns about: the goal is now 1200 ft away
    camera.Update(other.position);
    // The eye is put 600 ft ahead and 100 ft to the right, at rest. Facing south, ahead is
    // negative x and right is negative y, hence (-600, -100).
    ExpectNear(camera.eye, -600, -100, -2000);
    ExpectNear(camera.velocity, 0, 0, 0, 0);
}

TEST_F(Cameras, TheViewFromAboveIsStraightOverTheObjectWhateverItsHeading) {
    CWorldObject owner(&k.world, &k.executeList, &k.postOffice, nullptr, kBoat, 0, 1, 0);
    owner.position = {500, 600, -10};
    owner.viewDistance = 300;
    View(owner, owner, 0x45);
    for (float heading : {0.0f, 77.0f, 200.0f}) {
        Face(owner, heading);
        // Each update uses up the request, so it is made again for every heading. The eye ends 300
        // ft over the object: -10 - 300 = -310.
        camera.stepRequest = 1;
        camera.Update(owner.position);
        EXPECT_EQ(camera.stepRequest, 0u);
        EXPECT_EQ(camera.orbitElevation, -90.0f);
        ExpectNear(camera.eye, 500, 600, -310);
    }
}

TEST_F(Cameras, AStepOntoThePoleReversesLaterElevationStepsAfterTheNextAzimuthStep) {
    CWorldObject owner(&k.world, &k.executeList, &k.postOffice, nullptr, kBoat, 0, 1, 0);
    owner.viewDistance = 100;
    // A step is 3 degrees, so one elevation step from 87 lands exactly on the pole at 90.
    camera.orbitElevation = 87;
    View(owner, owner, 0x44);
    camera.stepRequest = 1;
    camera.Update(owner.position);
    EXPECT_EQ(camera.orbitElevation, 90.0f);
    EXPECT_EQ(camera.poleCount, 1);

    owner.viewMode = 0x43;
    camera.stepRequest = 1;
    camera.Update(owner.position);
    EXPECT_EQ(camera.orbitAzimuth, 3.0f);
    EXPECT_EQ(camera.poleCount, 0);
    // The azimuth step clears the pole count and turns the sign of elevation steps round, so the
    // next one goes from 90 back to 87.
    EXPECT_EQ(camera.elevationSign, -1.0f);

    owner.viewMode = 0x44;
    camera.stepRequest = 1;
    camera.Update(owner.position);
    EXPECT_EQ(camera.orbitElevation, 87.0f);
    // Without a request nothing steps.
    camera.Update(owner.position);
    EXPECT_EQ(camera.orbitElevation, 87.0f);
}

TEST_F(Cameras, OverAnAircraftOnTheGroundTheEyeStaysTenFeetAboveIt) {
    TestAircraft parked(k, false, 0);
    Face(parked, 0);
    parked.position = {0, 0, -50};  // a runway 50 ft up
    View(parked, parked, 0x46);     // the eye goes where the goal stands
    struct Case {
        float above;  // feet above the ground the eye would end
        // Heights are over the runway at z = -50. For 3 the goal is z = -53 and the eye is raised
        // to -60; for -4 the goal is under the ground and the eye also goes to -60. A goal 7 ft up
        // is kept as it is.
        float want;
    } cases[] = {{3, 10}, {-4, 10}, {7, 7}};
    for (const Case& c : cases) {
        camera.goal = {-100, 0, -50 - c.above};
        camera.Update(parked.position);
        EXPECT_FLOAT_EQ(camera.eye.z, -50 - c.want) << c.above;
    }
}

}  // namespace
