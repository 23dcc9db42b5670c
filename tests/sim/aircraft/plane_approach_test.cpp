// The landing approach of the player's aircraft: which airbase it takes, the zones that move
// the gear and flaps, the strip call, the auto-land and its completion, the geometry of the
// approach record, the master modes, and the queued part commands.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/kernel/airbase_record.h"
#include "app/kernel/game_world.h"
#include "tests/sim/aircraft/systems_fixture.h"

namespace {

using Ids = std::vector<uint32_t>;
// Takes the player's aircraft through landing approaches by placing it with At and calling Frame,
// which moves the clock and then updates the approach once. The first frame that finds a suitable
// airbase creates the approach record and later frames measure and act on it, so most tests run
// several frames before they look. Sounds and Director hand over what was posted since their last
// call; a bare call to Sounds discards what the preparation caused. Airbases are put in the
// world's list, which TearDown empties.
constexpr float kMile = 5280.0f;
constexpr float kMph = 1.0f / 0.6818182f;  // ft/s
const float kGlideTan = std::tan(3.0f * 0.01745329f);

struct Approach : fixtures::PilotSystems {
    void SetUp() override {
        PilotSystems::SetUp();
        // Both modes start as landing, so the first frame sees no change of mode that would move
        // gear or flaps.
        plane->masterMode = plane->previousMasterMode = 2;
        plane->homeRunwayWord = 1;
        plane->landingStrip = 1;
        plane->forward = {1, 0, 0};
        At(3.0f, 200.0f);
    }
    void TearDown() override {
        // The list holds plain pointers, so the bases are deleted here and the list cleared before
        // the rest of the scene is taken down.
        for (AirbaseRecord* base : k.world.airbases) delete base;
        k.world.airbases.Clear();
        PilotSystems::TearDown();
    }
    // A runway running north with its reference point at the origin, as a mission builds it:
    // the glide path ends at the reference point.
    AirbaseRecord* Base(int32_t owner, int32_t runway, float northMiles = 0.0f) {
        auto* base = new AirbaseRecord;
        base->owner = owner;
        base->hasApproach = runway;
        base->heading = 360.0f;
        base->approachDistance = 5000.0f;
        base->axisForward[0] = 1.0f;
        base->axisRight[1] = 1.0f;
        base->axisUp[2] = 1.0f;
        base->refPoint[0] = northMiles * kMile;
        // The vector runs 5000 ft along the runway axis and 262 ft in height, the slope of the 3
        // degree glide path that At also uses.
        base->glideVector[0] = base->approachDistance;
        base->glideVector[2] = kGlideTan * base->approachDistance;
        k.world.airbases.AddTail(base);
        return base;
    }
    // South of the origin by `miles`, on the glide path, flying north at `mph`.
    void At(float miles, float mph) {
        // Down is positive, so height is negative: 3 miles out the aircraft sits at z = -830 ft.
        plane->position = {-miles * kMile, 0.0f, -kGlideTan * miles * kMile};
        plane->speed = mph * kMph;
    }
    void Frame(float seconds = 0.0f) {
        k.executeList.clock += seconds;
        plane->UpdateApproachAndTsdScale();
    }
    std::vector<uint32_t> Director() { return Drain(director); }
};

TEST_F(Approach, TheFirstBaseOfTheHomeRunwayAndTheSideWithinReachIsTaken) {
    Base(1, 1);        // the other side's
    Base(2, 0);        // no runway word
    Base(2, 2);        // another runway
    Base(0, 1, 6.0f);  // 9 miles away
    // This base and the next both qualify, so the order in the list decides. Each of the four
    // before it fails on a single point: side, no runway word, another runway, or distance.
    AirbaseRecord* both = Base(2, 1);
    Base(0, 1);
    Frame();
    ASSERT_NE(plane->approachRecord, nullptr);
    EXPECT_EQ(plane->approachRecord->airbase, both);  // side 2 serves both sides
    // The distance is measured along the slope: 15840 ft over the ground and 830 ft of height give
    // about 15862 ft.
    EXPECT_FLOAT_EQ(plane->approachRecord->distance, std::hypot(3.0f * kMile, kGlideTan * 3.0f * kMile));
    EXPECT_EQ(plane->approachRecord->stripCalled, 0u);
    EXPECT_EQ(plane->approachRecord->glidePathHeight, 0.0f);  // first measured in the next frame
}

TEST_F(Approach, NoBaseBeyondItsReachOrWithoutARunwayWordIsTaken) {
    // The two runway words are equal here, but 0 means no runway and must not count as a match.
    // The aircraft is still 3 miles out, so distance is not the reason.
    plane->homeRunwayWord = 0;
    Base(0, 0);
    Frame();
    EXPECT_EQ(plane->approachRecord, nullptr);
    plane->homeRunwayWord = 1;
    Base(0, 1);
    At(5.1f, 200.0f);
    Frame();
    EXPECT_EQ(plane->approachRecord, nullptr);
}

TEST_F(Approach, TheZonesMoveGearAndFlapsBySpeedAndDistance) {
    Base(0, 1);
    struct Case {
        const char* name;
        float miles, mph;
        bool startDown;
        Ids sounds;
        float gearAfter, flapsAfter;
    };
    const Case cases[] = {
        {"inside lowers", 4.0f, 200.0f, false, {17, 121}, 1.0f, 0.5f},
        {"fast inside raises", 3.0f, 260.0f, true, {16, 14}, 0.0f, 0.0f},
        {"between moves nothing", 5.5f, 240.0f, false, {}, 0.0f, 0.0f},
        {"beyond six raises", 6.5f, 200.0f, true, {16, 14}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case opens its approach from 1 mile, because a base is not taken from as far out
        // as 5.5 or 6.5 miles. Only an approach already begun can be tested there.
        At(1.0f, 200.0f);
        Frame();
        ASSERT_NE(plane->approachRecord, nullptr);
        // The queued commands are set along with the present ones, so no older request is left to
        // act in the measured frame.
        plane->gearCommand = plane->queuedGearCommand = c.startDown ? 1.0f : 0.0f;
        plane->flapCommand = plane->queuedFlapCommand = c.startDown ? 0.5f : 0.0f;
        Sounds();
        At(c.miles, c.mph);
        Frame();
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(plane->gearCommand, c.gearAfter);
        EXPECT_EQ(plane->flapCommand, c.flapsAfter);
        // Outside and past 5.2 miles the approach ends and the display shows 20 miles.
        EXPECT_EQ(plane->approachRecord == nullptr, c.miles > 6.0f);
        if (!plane->approachRecord) {
            EXPECT_EQ(plane->tsdScaleIndex, 3);
        }
        plane->approachRecord.reset();
    }
}

TEST_F(Approach, AFailedFlapIsTriedOnceUntilTheZoneChanges) {
    Base(0, 1);
    plane->flapsFailed = 1;
    At(4.0f, 200.0f);
    Frame();
    Frame();
    Sounds();
    Frame();
    // The record remembers the refused attempt. Without that, each further frame in the zone would
    // try the flaps again and sound again.
    EXPECT_EQ(plane->approachRecord->flapsLowerFailed, 1u);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(Approach, TheStripIsCalledOnceAndAgainAfterTheAircraftLeftTheZone) {
    Base(0, 1);
    plane->landingStrip = 3;
    At(1.5f, 200.0f);
    Frame();
    Sounds();
    Frame();
    Frame();
    EXPECT_EQ(Sounds(), (Ids{17, 121, 1042}));
    // The distance stays the same, so speed alone takes the aircraft out of the zone. Gear and
    // flaps come up, which is why slowing down again brings their sounds as well as the call.
    At(1.5f, 300.0f);
    Frame();
    At(1.5f, 200.0f);
    Sounds();
    Frame();
    EXPECT_EQ(Sounds(), (Ids{17, 121, 1042}));
    // No voice for another strip number.
    plane->landingStrip = 5;
    // Cleared by hand to ask for another call. The flag is set again even though strip 5 has no
    // voice, so the call is not retried in every frame.
    plane->approachRecord->stripCalled = 0;
    Frame();
    EXPECT_EQ(plane->approachRecord->stripCalled, 1u);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(Approach, AutoLandActivatesFlyingNorthSouthOfTheFieldAndEndsAsALanding) {
    Base(0, 1);
    k.world.basePointCount = 1;
    // The base point lies at the origin and its 3 miles take in the aircraft 1.5 miles out, so the
    // completion counts as a landing.
    k.world.basePoints[0] = {0.0f, 0.0f, 0.0f, 3.0f * kMile, 0};
    struct Case {
        const char* name;
        float miles;
        Vector3 forward;
        bool activates;
    };
    // The case that activates must stay last, because the checks after the loop go on with its
    // running auto-land.
    const Case cases[] = {
        {"flying south", 1.5f, {-1, 0, 0}, false},
        {"north of the field", -1.5f, {1, 0, 0}, false},
        {"flying north towards it", 1.5f, {1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plane->approachRecord.reset();
        plane->autoLandActive = 0;
        plane->autoLandRequest = 1;
        plane->autoLandTime = k.executeList.clock;
        plane->forward = c.forward;
        At(c.miles, 200.0f);
        Frame();
        Frame();
        Sounds();
        Frame();
        EXPECT_EQ(plane->autoLandActive, c.activates ? 1 : 0);
    }
    // Activation sets the completion 8 s ahead. The frame at 7.9 s is still silent, and those at
    // 8.1 and 8.2 s each send the message.
    EXPECT_FLOAT_EQ(plane->autoLandTime, k.executeList.clock + 8.0f);
    Frame(7.9f);
    EXPECT_TRUE(Director().empty());
    Frame(0.2f);
    Frame(0.1f);
    EXPECT_EQ(Director(), (Ids{15, 15}));  // every frame until the approach is cleared

    // Away from the base points the same completion is an ejection away from base.
    k.world.basePointCount = 0;
    Frame();
    EXPECT_EQ(Director(), Ids{13});
    plane->masterMode = 0;
    Frame();
    EXPECT_EQ(plane->autoLandActive, 0);
    EXPECT_EQ(plane->autoLandRequest, 0);
    EXPECT_TRUE(Director().empty());
}

TEST_F(Approach, TheRecordMeasuresTheOffsetsFromTheCentreLineAndTheGlidePath) {
    Base(0, 1);
    At(2.0f, 200.0f);
    Frame();
    Frame();
    // The reference stays good because the following frame updates this same record in place and
    // does not replace it.
    const ApproachRecord& a = *plane->approachRecord;
    EXPECT_NEAR(a.lateralOffset, 0.0f, 0.01f);
    EXPECT_NEAR(a.glidePathDeviation, 0.0f, 0.1f);
    EXPECT_NEAR(a.glidePathHeight, kGlideTan * 2.0f * kMile, 0.5f);
    // Moves the aircraft 500 ft to the side and 100 ft up, since a smaller z is higher. The
    // deviation comes out positive above the glide path.
    plane->position.y += 500.0f;
    plane->position.z -= 100.0f;
    Frame();
    EXPECT_NEAR(a.lateralOffset, 500.0f, 1.0f);
    EXPECT_NEAR(a.glidePathDeviation, 100.0f, 2.0f);
}

TEST_F(Approach, LeavingLandingModeRaisesGearAndFlapsAndEndsTheApproach) {
    Base(0, 1);
    At(4.0f, 200.0f);
    Frame();
    // The first frame takes the base and the gear is down by the second, so leaving the mode has
    // something to raise.
    Frame();
    ASSERT_EQ(plane->gearCommand, 1.0f);
    plane->autoLandRequest = 1;
    Sounds();
    plane->masterMode = 1;
    Frame();
    EXPECT_EQ(Sounds(), (Ids{16, 14}));
    EXPECT_EQ(plane->approachRecord, nullptr);
    EXPECT_EQ(plane->autoLandRequest, 0);
}

TEST_F(Approach, AQueuedCommandIsCarriedOutOnceTheMotionHasEnded) {
    // Outside landing mode, and with no change of mode, no zone moves the parts, so whatever
    // happens comes from the queued commands.
    plane->masterMode = plane->previousMasterMode = 0;
    plane->gearCommand = 0.0f;
    plane->gearMotionRunning = 1;  // the gear is still travelling up
    plane->flapCommand = 0.5f;
    plane->flapMotionRunning = 1;
    plane->LowerGear();
    plane->RaiseFlaps();
    Frame();
    EXPECT_TRUE(Sounds().empty());
    // Motion 2 ends the raising of the gear and motion 3 the lowering of the flaps, which frees
    // both for the opposite commands waiting since LowerGear and RaiseFlaps.
    plane->OnPartMotionDone(2);
    plane->OnPartMotionDone(3);
    Frame();
    EXPECT_EQ(Sounds(), (Ids{14, 17}));
    EXPECT_EQ(plane->gearCommand, 1.0f);
    EXPECT_EQ(plane->flapCommand, 0.0f);

    // Commands set without an action (the mission set-up's gear down on a runway) stay.
    plane->gearCommand = 0.0f;
    plane->flapCommand = 0.5f;
    Frame();
    Frame();
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(plane->gearCommand, 0.0f);
    EXPECT_EQ(plane->flapCommand, 0.5f);
}

TEST_F(Approach, OutsideAirToAirTheAircraftListIsFreed) {
    plane->masterMode = plane->previousMasterMode = 1;
    Plane(3, {kMile, 0.0f, -5000.0f}, 1);
    k.executeList.oneSecondFlag = 1;
    Frame();
    ASSERT_NE(plane->selectedAirTrack, nullptr);
    EXPECT_FALSE(plane->airTracks.Empty());
    plane->masterMode = 3;
    Frame();
    EXPECT_TRUE(plane->airTracks.Empty());
    // The selection must go together with the list, or it would still point to a track already
    // freed.
    EXPECT_EQ(plane->selectedAirTrack, nullptr);
}

}  // namespace
