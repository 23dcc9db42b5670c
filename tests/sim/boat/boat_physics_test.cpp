// The boat model and the boat's control object: the carrier member read in the boat's own order
// (and the same member read by the aircraft reader), the force at rest and under way, and the
// boats whose aero data are missing.
#include "sim/boat/boat_physics.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/boat/boat_control.h"
#include "sim/boat/boat_object.h"
#include "tests/sim/boat/boat_fixture.h"
#include "tests/sim/test_force.h"

namespace {

constexpr float kG = 32.17405f;

struct BoatPhysics : fixtures::BoatScene {
    // A member in the boat's order: every value of the stations is its place in them, the mass
    // `mass`, the inertia 11, 12, 13.
    static std::string BoatOrder(int32_t stations, float mass) {
        // Eight stations of ten values are written whatever `stations` says, so value v belongs to
        // field v % 10 of station v / 10.
        std::string t = "View\r\n600\r\nSkip\r\nSkip\r\n" + std::to_string(stations) + "\r\n";
        for (int v = 0; v < 80; ++v) t += "Label\r\n" + std::to_string(v) + "\r\n";
        t += "Skip\r\nSkip\r\n0.5\r\nGain\r\n2\r\nMass\r\n" + std::to_string(mass) + "\r\n";
        for (int i = 11; i <= 13; ++i) t += "Inertia\r\n" + std::to_string(i) + "\r\n";
        for (int i = 0; i < 19; ++i) t += "Coefficient\r\n" + std::to_string(100 + i) + "\r\n";
        return t;
    }
    // Must be called before the CBoatPhysics under test is constructed, since the constructor does
    // the reading.
    void WriteMember(const std::string& text) {
        WriteArchive("SkyrendData/AeroData.hrk", {{kCarrierAeroMember, text}});
    }
};

TEST_F(BoatPhysics, TheMemberGivesTheViewDistanceStationsMassAndInertiaWhateverTheStationCount) {
    // With a count of 3 the reader must still go through all eight stations, or the mass would be
    // taken from the middle of them.
    for (int32_t stations : {8, 3}) {
        SCOPED_TRACE(stations);
        WriteMember(BoatOrder(stations, 4321.0f));
        reports.Clear();
        CBoatObject* boat = Make();
        CBoatPhysics physics(boat);
        EXPECT_TRUE(Reports().empty());
        EXPECT_EQ(physics.errorFlag, 0u);
        EXPECT_FLOAT_EQ(boat->viewDistance, 600.0f);
        EXPECT_FLOAT_EQ(boat->viewDistance2, 600.0f);
        EXPECT_EQ(boat->GunStationCount, stations);
        EXPECT_FLOAT_EQ(boat->GunStations[0].position.x, 0.0f);
        EXPECT_EQ(boat->GunStations[0].turret, 6);
        // Station 7 starts at 70, so its ninth value is 78 and its tenth is 79.
        EXPECT_FLOAT_EQ(boat->GunStations[7].muzzleSpeed, 78.0f);
        EXPECT_EQ(boat->GunStations[7].kind, 79);
        EXPECT_FLOAT_EQ(physics.pushLoadGain, 0.5f);
        EXPECT_FLOAT_EQ(physics.pullLoadGain, 2.0f);
        EXPECT_FLOAT_EQ(boat->Mass, 4321.0f);
        EXPECT_FLOAT_EQ(boat->Inertia[2], 13.0f);
        // These are the first and last of the 19 coefficients, 100 and 118, so a value skipped in
        // between would show.
        EXPECT_FLOAT_EQ(physics.wingArea, 100.0f);
        EXPECT_FLOAT_EQ(physics.baseMaxLift, 118.0f);
    }
}

TEST_F(BoatPhysics, TheForceIsTheWeightAlongTheLiftAxisAndRestsOnTheUpAxis) {
    WriteMember(BoatOrder(0, 1.0f));
    CBoatObject* boat = Make();
    CBoatPhysics physics(boat);
    boat->ForceMass = 2.0f;
    struct Case {
        Vector3 bodyVelocity, direction;
    };
    // Lift stands at right angles to the velocity: 0.01 down for 100 forward tilts it forward by
    // 0.01 / 100 = 0.0001. By the same rule the second case would lean forward by 45 degrees, but
    // its speed of about 0.87 is under 1 ft/s and the force goes straight up.
    const Case cases[] = {
        {{0.0f, 0.01f, 0.01f}, {0, 0, -1}},  // at rest: straight up
        {{0.5f, 0.5f, 0.5f}, {0, 0, -1}},    // below 1 ft/s
        {{100.0f, 0.01f, 0.01f}, {0.0001f, 0, -1}},
    };
    for (const Case& c : cases) {
        boat->BodyVelocity = c.bodyVelocity;
        // Set again on each pass because ComputeForces puts 1 here, neither this 5 nor the
        // member's 11.
        boat->Inertia[0] = 5.0f;
        // Force and moment must be overwritten and the other two left alone, so each starts from a
        // value that shows the difference.
        Vector3 force{9, 9, 9}, moment{9, 9, 9}, untouched{7, 7, 7};
        float scalar = 3.0f;
        physics.ComputeForces(&force, &moment, &scalar, &untouched);
        EXPECT_NEAR(force.x, 2.0f * kG * c.direction.x, 1e-5);
        EXPECT_NEAR(force.y, 0.0f, 1e-6);
        EXPECT_NEAR(force.z, 2.0f * kG * c.direction.z, 1e-5);
        EXPECT_FLOAT_EQ(moment.x + moment.y + moment.z, 0.0f);
        EXPECT_FLOAT_EQ(scalar, 3.0f);
        EXPECT_FLOAT_EQ(untouched.x, 7.0f);
        EXPECT_FLOAT_EQ(boat->Inertia[0], 1.0f);
    }
    // ApplyForces adds to the sum and does not replace it, so two calls give twice the weight of 2
    // * kG. The sum has to be cleared before a fresh total is wanted.
    boat->ForceSum = {};
    physics.ApplyForces();
    physics.ApplyForces();
    EXPECT_NEAR(boat->ForceSum.z, -4.0f * kG, 1e-3);
}

TEST_F(BoatPhysics, WithoutItsAeroDataTheModelAddsNothingAndTheViewDistanceStays) {
    CBoatObject* boat = Make();
    CBoatPhysics missingArchive(boat);
    EXPECT_EQ(Reports(), std::vector<std::string>{"CBoatPhysics:  Cannot find file SkyrendData\\AeroData.hrk"});
    WriteArchive("SkyrendData/AeroData.hrk", {{"Other_apd.txt", BoatOrder(0, 1.0f)}});
    CBoatPhysics missingMember(boat);
    for (CBoatPhysics* physics : {&missingArchive, &missingMember}) {
        EXPECT_EQ(physics->errorFlag, 1u);
        boat->ForceMass = 1.0f;
        // With errorFlag set, ApplyForces leaves this at 5, where a model with its data would have
        // put 1.
        boat->Inertia[0] = 5.0f;
        physics->ApplyForces();
        EXPECT_FLOAT_EQ(boat->ForceSum.z, 0.0f);
        EXPECT_FLOAT_EQ(boat->Inertia[0], 5.0f);
    }
    EXPECT_FLOAT_EQ(boat->viewDistance, 90.0f);
}

TEST_F(BoatPhysics, TheControlsStepChangesNothing) {
    CBoatObject* boat = Make();
    boat->Damage = 42.0f;
    boat->Velocity = {1, 2, 3};
    CBoatControl control(boat);
    EXPECT_EQ(control.Boat, boat);
    EXPECT_EQ(control.owner, boat);
    // The position stays at zero although a velocity is set, so moving the boat is not the
    // control's job.
    control.Update();
    EXPECT_FLOAT_EQ(boat->Damage, 42.0f);
    EXPECT_FLOAT_EQ(boat->Velocity.y, 2.0f);
    EXPECT_FLOAT_EQ(boat->position.x, 0.0f);
}

TEST_F(BoatPhysics, TheKitsCarrierMemberReadsWithoutAReportByTheAircraftReaderAndTheBoats) {
    WriteCarrier();
    CBoatObject* owner = Make();
    fixtures::TestForce aircraftReading(owner);
    // WriteCarrier stores the text under kCarrierAeroMember and it is asked for here as
    // kBoatAeroMember, so the two must name the same member.
    EXPECT_EQ(aircraftReading.ReadAeroData(kBoatAeroMember), 1);
    EXPECT_TRUE(Reports().empty());
    EXPECT_FLOAT_EQ(owner->viewDistance, 450.0f);
    EXPECT_FLOAT_EQ(owner->hitBoxHalfExtent[0], carrier.hitBoxHalfExtent[0]);
    EXPECT_FLOAT_EQ(aircraftReading.brakeDragFactor, carrier.forceBlock[32]);

    // A second boat, so that values the aircraft reader stored on `owner` cannot pass for the boat
    // reader's.
    CBoatObject* boat = Make();
    CBoatPhysics boatReading(boat);
    EXPECT_TRUE(Reports().empty());
    EXPECT_FLOAT_EQ(boat->viewDistance, 450.0f);
    EXPECT_EQ(boat->GunStationCount, 0);
    EXPECT_FLOAT_EQ(boat->Mass, carrier.emptyMass);
    for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(boat->Inertia[axis], carrier.baseInertia[axis]);
    for (const BoatGunStation& s : boat->GunStations) EXPECT_FLOAT_EQ(s.muzzleSpeed, 0.0f);
}

}  // namespace
