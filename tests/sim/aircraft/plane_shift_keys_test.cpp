// The keys with Shift held: the master modes, the formation places, the jettison arms and
// release, the switches, the head-up view, the fixed step, the system check and the eject.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/movie/direct_show_object.h"
#include "render/scene/view_camera.h"
#include "tests/sim/aircraft/keys_fixture.h"

namespace {

using Ids = std::vector<uint32_t>;
using Shifted = fixtures::KeyCommands;

TEST_F(Shifted, TheMasterModesSetTheDisplayAndCallTheirMode) {
    struct Case {
        uint32_t vk;
        int32_t modeBefore;
        int32_t mode, scale, filter;
        uint32_t voice;
    };
    // Landing mode resets the display unless it comes from the ground mode.
    for (const Case& c : {Case{'L', 1, 2, 4, 0, 1020}, Case{'L', 0, 2, 1, 2, 1020}, Case{'A', 0, 1, 3, 2, 1000},
                          Case{'G', 1, 0, 4, 2, 1001}, Case{'S', 1, 3, 1, 2, 1027}}) {
        plane->masterMode = c.modeBefore;
        // No mode sets the scale to 1 or the filter to 2 in these cases, so finding them
        // afterwards means the key left them alone: 'S' keeps both, 'A' and 'G' change only the
        // scale.
        plane->tsdScaleIndex = 1;
        plane->sideFilter = 2;
        ShiftPress(c.vk);
        EXPECT_EQ(plane->masterMode, c.mode) << char(c.vk);
        EXPECT_EQ(plane->tsdScaleIndex, c.scale) << char(c.vk);
        EXPECT_EQ(plane->sideFilter, c.filter) << char(c.vk);
        EXPECT_EQ(Sounds(), Ids{c.voice}) << char(c.vk);
    }
}

// The places run 0, 1, 2 and back to 0, with a voice for each step. A mode outside that cycle,
// such as 5, stays as it is and is silent.
TEST_F(Shifted, TheFormationPlaceCyclesOnlyUnderTheFad) {
    plane->fadLevel = 1.0f;
    struct Case {
        int32_t before, after;
        Ids voices;
    };
    for (const Case& c : {Case{0, 1, {1014}}, Case{1, 2, {1026}}, Case{2, 0, {1015}}, Case{5, 5, {}}}) {
        plane->formationMode = c.before;
        ShiftPress('F');
        EXPECT_EQ(plane->formationMode, c.after) << c.before;
        EXPECT_EQ(Sounds(), c.voices) << c.before;
    }
}

// The first press arms and names the store by its type, the second cancels. Wing type 4 arms
// without a voice but is still called when cancelled, and centre type 7 has a cancel voice of its
// own.
TEST_F(Shifted, TheJettisonArmsCallTheStoreAndShiftJDropsTheArmedStores) {
    struct Case {
        bool wing;
        int32_t type;
        uint32_t armVoice, cancelVoice;  // 0 for none
    };
    for (const Case& c :
         {Case{false, 7, 2004, 2079}, Case{false, 4, 1003, 1078}, Case{true, 1, 1004, 1078}, Case{true, 2, 1002, 1078},
          Case{true, 3, 1023, 1078}, Case{true, 4, 0, 1078}, Case{true, 5, 2003, 1078}, Case{true, 6, 2002, 1078}}) {
        // The references bind to the station the key acts on, so one loop body serves both keys.
        // Setting the type back to 0 at the end empties that station before the next case.
        int32_t& type = c.wing ? plane->wingStoreType : plane->centerStoreType;
        int32_t& armed = c.wing ? plane->wingJettisonArmed : plane->centerJettisonArmed;
        type = c.type;
        // All weapon stations start armed, so the zero expected below can only come from the key
        // press; 'W' has to clear both the left and the right one.
        plane->leftArmed = plane->rightArmed = plane->centerArmed = 1;
        ShiftPress(c.wing ? 'W' : 'C');
        EXPECT_EQ(armed, 1) << c.type;
        // Arming the jettison makes the station safe.
        EXPECT_EQ(c.wing ? plane->leftArmed + plane->rightArmed : plane->centerArmed, 0) << c.type;
        EXPECT_EQ(Sounds(), c.armVoice ? Ids{c.armVoice} : Ids{}) << c.type;
        ShiftPress(c.wing ? 'W' : 'C');
        EXPECT_EQ(armed, 0) << c.type;
        EXPECT_EQ(Sounds(), Ids{c.cancelVoice}) << c.type;
        type = 0;
    }
    // Both stations are empty after the loop, and an empty station does not arm.
    ShiftPress('W');
    ShiftPress('C');
    EXPECT_EQ(plane->wingJettisonArmed + plane->centerJettisonArmed, 0);

    // Nothing drops on the ground; in the air the armed wing stores go.
    plane->wingStoreType = 2;
    // Armed directly rather than with 'W', so that no arming voice mixes with what 'J' plays.
    plane->wingJettisonArmed = 1;
    plane->onGround = 1;
    ShiftPress('J');
    EXPECT_EQ(plane->wingStoreType, 2);
    EXPECT_EQ(Sounds(), Ids{});
    plane->onGround = 0;
    // The refused press on the ground left the jettison armed, so this one works without arming
    // again. It empties the wing station, plays its voice and tells the director.
    ShiftPress('J');
    EXPECT_EQ(plane->wingStoreType, 0);
    EXPECT_EQ(Sounds(), Ids{1005});
    ASSERT_FALSE(Director().empty());
}

TEST_F(Shifted, TheGunnerAndBoostSwitches) {
    plane->gunnerOn = 1;
    ShiftPress('R');
    EXPECT_EQ(plane->gunnerOn, 0);
    // Without energy the key cannot switch the boost on; the same press with 10 left does.
    plane->boostEnergy = 0.0f;
    ShiftPress('B');
    EXPECT_EQ(plane->boostOn, 0);
    plane->boostEnergy = 10.0f;
    ShiftPress('B');
    EXPECT_EQ(plane->boostOn, 1);
}

TEST_F(Shifted, HeadUpTakesTheForwardCockpitViewOnceAndTogglesTheTargetsEachTime) {
    // The camera's step request is read below, so a scene without this camera has to stop the test
    // here.
    ASSERT_NE(scene->camera1, nullptr);
    // The view starts away from the cockpit, with no target and a leftover view word, so each
    // value expected after the press must have been written by it.
    plane->viewTarget = nullptr;
    plane->cockpitView = 0;
    plane->viewWordC = 0x42;
    plane->visualLock = 1;
    ShiftPress('H');
    EXPECT_EQ(plane->viewTarget, plane);
    EXPECT_EQ(plane->viewWordB, 0);
    EXPECT_EQ(plane->viewWordC, 0);
    EXPECT_EQ(plane->headUp, 1);
    EXPECT_EQ(plane->headUpSeen, 1);
    EXPECT_EQ(plane->cockpitView, 1);
    EXPECT_EQ(scene->camera1->stepRequest, 1u);
    EXPECT_EQ(plane->visualLock, 0);
    EXPECT_EQ(CockpitIds(), (Ids{kCockpitHeadUpToggle, kCockpitTargetsOnlyToggle}));
    // The value -1 is a marker: if the second press took the forward view again, it would be reset
    // to 0 as the first press did. The lock is set again because both presses must drop it.
    plane->viewWordB = -1;
    plane->visualLock = 1;
    ShiftPress('H');
    EXPECT_EQ(plane->viewWordB, -1);
    EXPECT_EQ(plane->visualLock, 0);
    EXPECT_EQ(CockpitIds(), Ids{kCockpitTargetsOnlyToggle});
}

TEST_F(Shifted, TheFixedStepIsTakenByTheWholeMission) {
    k.executeList.clock = 10.0f;
    // Only the player's aircraft gets the key; this one shows that the setting is passed on to the
    // others in the mission, both on and off.
    CPlaneObject* other = Listed(1, 1);
    ShiftPress('T');
    EXPECT_EQ(plane->fixedStep, 1);
    EXPECT_EQ(other->fixedStep, 1);
    ShiftPress('T');
    EXPECT_EQ(plane->fixedStep, 0);
    EXPECT_EQ(other->fixedStep, 0);
    EXPECT_STREQ(plane->messageLines[0].text, "fixed step off");
}

// Without failures the check plays two voices. With six flags set it plays seven, one more than
// the failures, in the check's own order and not by number: 2076 comes before 2072.
TEST_F(Shifted, TheSystemCheckCallsEachFailureInItsOrder) {
    ShiftPress('D');
    EXPECT_EQ(Sounds(), (Ids{1068, 1069}));
    plane->powerFailures = plane->computerFailures = 1;
    plane->mfgFailed = plane->flapsFailed = plane->speedBrakeFailed = plane->engineFire = 1;
    plane->voiceSide = 1;
    ShiftPress('D');
    EXPECT_EQ(Sounds(), (Ids{2069, 2071, 2076, 2075, 2072, 2073, 2074}));
}

TEST_F(Shifted, EjectTellsTheDirectorWhereAndPlaysTheSidesMovieOnce) {
    BasePoint& base = k.world.basePoints[0];
    base = {0.0f, 0.0f, -5000.0f, 2000.0f, 0};
    k.world.basePointCount = 1;
    plane->objectId = 3;
    // Collects the file names of the movies in the world's object list. They stay listed after
    // they are made, so the size tells whether a press added one, and the last entry is the
    // newest.
    auto movies = [&] {
        std::vector<std::string> names;
        for (CProcess* p : k.world.objectList)
            if (auto* movie = dynamic_cast<CDirectShowObject*>(p)) names.push_back(movie->FileName());
        return names;
    };
    ShiftPress('E');
    EXPECT_EQ(plane->ejected, 1);
    // Reading the director's messages empties them, so they are kept here to check both. At the
    // own base point the ejection is followed by a system damage message; the aircraft's id 3
    // travels in both.
    std::vector<DirectorMessage> told = Director();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].id, kDirectorEjectedAtBase);
    EXPECT_EQ(told[0].p1, 3u);
    EXPECT_EQ(told[0].p2, 3.0f);
    EXPECT_EQ(told[1].id, kDirectorSystemDamage);
    EXPECT_EQ(told[1].p1, 0u);
    EXPECT_EQ(told[1].p2, 3.0f);
    EXPECT_EQ(movies(), std::vector<std::string>{"Animations\\Anim_USA_Eject.avi"});
    // The ejected mark blocks a second press: no message and no further movie.
    ShiftPress('E');
    EXPECT_TRUE(Director().empty());
    EXPECT_EQ(movies().size(), 1u);

    // Away from the own side's base point, on the other side.
    plane->ejected = 0;
    // The aircraft has not moved; changing its side is enough to make the same base point no
    // longer its own. The ejected mark had to be cleared first for the key to act again.
    plane->side = 1;
    ShiftPress('E');
    told = Director();
    // Away from the base there is one message, without the system damage that went with the first
    // ejection.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].id, kDirectorEjectedAway);
    EXPECT_EQ(told[0].p1, 3u);
    EXPECT_EQ(movies().back(), "Animations\\Anim_Zin_Eject.avi");
}

}  // namespace
