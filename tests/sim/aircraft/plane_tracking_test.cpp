// The contact lists of air-to-air and boat mode over aircraft and boats placed in a scene: the
// display radius and its steps out, the merging of near contacts, the selection kept, lost and
// cycled, the side filter, and contacts that go away between two rebuilds.
#include <gtest/gtest.h>

#include <vector>

#include "render/target/track_records.h"
#include "sim/aircraft/plane_object.h"
#include "sim/boat/boat_object.h"
#include "tests/sim/scene_fixture.h"

namespace {

constexpr float kMile = 5280.0f;
constexpr float kAltitude = -5000.0f;

// Puts the player's aircraft at the origin on side 0 with index 0, so a contact's x in miles is
// also its distance. The tests call the tracking steps directly; no frame loop runs, so flags such
// as oneSecondFlag have to be raised by hand.
struct Tracking : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        own = Plane(0, 0.0f, 0);
        own->human = 1;
    }
    // Contacts lie straight ahead on x; a test that needs them apart sideways changes y
    // afterwards.
    CPlaneObject* Plane(int32_t id, float milesNorth, int32_t side) {
        auto* plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
        plane->objectId = id;
        plane->side = side;
        plane->position = {milesNorth * kMile, 0.0f, kAltitude};
        return plane;
    }
    // The aircraft indices of the list, in order, and of the selected copy (-1 for none).
    std::vector<int32_t> Listed() const {
        std::vector<int32_t> ids;
        for (const AircraftTrack* record : own->airTracks) ids.push_back(record->vehicleIndex);
        return ids;
    }
    int32_t Selected() const { return own->selectedAirTrack ? own->selectedAirTrack->vehicleIndex : -1; }
    // Checks the flags in the list against the separate selected copy. It gives -2 when no record
    // or more than one is flagged, so a stale second mark cannot pass for a valid selection.
    int32_t SelectedInList() const {
        int32_t selected = -1, count = 0;
        for (const AircraftTrack* record : own->airTracks)
            if (record->selected) selected = record->vehicleIndex, ++count;
        return count == 1 ? selected : -2;
    }
    // Forces the scale before the step. Tests that follow the automatic stepping call
    // TrackAircraft themselves, as this would overwrite the scale it chose.
    void Track(int32_t scale, int32_t modeChanged = 0) {
        own->tsdScaleIndex = scale;
        own->TrackAircraft(modeChanged);
    }

    CPlaneObject* own = nullptr;
};

TEST_F(Tracking, ARecordCopiesTheContactAndSkipsTheOwnAircraftTheWreckAndThePark) {
    CPlaneObject* enemy = Plane(4, 3.0f, 1);
    enemy->heading = 1.5f;
    enemy->speed = 500.0f;
    enemy->damage = 5.0f;
    enemy->damageLimit = 20.0f;
    // The record holds a whole number, and 2.7 becomes 2, so the fraction is cut off and not
    // rounded.
    enemy->skillLevel = 2.7f;
    // Both are nearer than the enemy at 3 miles and would be listed first if they were not
    // skipped.
    Plane(5, 2.0f, 1)->blownApart = 1;
    Plane(6, 2.0f, 1)->removed = 1;
    // Equal to the scale tracked next, so the mode change is the only change the step is told of.
    own->previousTsdScaleIndex = 3;
    Track(3, 1);
    ASSERT_EQ(Listed(), std::vector<int32_t>{4});
    const AircraftTrack& r = *own->airTracks.head->data;
    EXPECT_TRUE(r.object == WorldObjectRef(enemy));
    EXPECT_FLOAT_EQ(r.position[0], 3.0f * kMile);
    EXPECT_EQ(r.side, 1);
    EXPECT_FLOAT_EQ(r.heading, 1.5f * 57.29578f);
    EXPECT_FLOAT_EQ(r.distance, 3.0f);
    EXPECT_FLOAT_EQ(r.speed, 500.0f * 0.59210527f);
    EXPECT_EQ(r.modelId, 3);
    EXPECT_FLOAT_EQ(r.damagePercent, 25.0f);
    EXPECT_EQ(r.pilotSkill, 2);
    EXPECT_EQ(Selected(), 4);
    EXPECT_EQ(own->selectedAirTrack->selected, 1u);
}

TEST_F(Tracking, TheScaleStepsOutToKeepTheSelectionAndDropsItBeyondTheLargest) {
    struct Case {
        const char* name;
        int32_t scale;
        float firstMiles, secondMiles, firstLater;  // second 0: none
        int32_t scaleAfter, selectedAfter;
        std::vector<int32_t> listedAfter;
    };
    // The distances fit a radius of half the named scale: 12 miles exceeds the 10 of the 20-mile
    // scale but fits the 20 of the next one, and 3 miles exceeds 2.5 but fits 5. At index 5 there
    // is no further step, so the selection passes to the second contact.
    const Case cases[] = {
        {"12 miles at 20-mile scale steps out to 40", 3, 8.0f, 0.0f, 12.0f, 4, 1, {1}},
        {"3 miles at 5-mile scale steps out to 10", 1, 2.0f, 0.0f, 3.0f, 2, 1, {1}},
        {"41 miles at the largest scale is dropped", 5, 30.0f, 20.0f, 41.0f, 5, 2, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlaneObject* first = Plane(1, c.firstMiles, 1);
        CPlaneObject* second = c.secondMiles > 0.0f ? Plane(2, c.secondMiles, 1) : nullptr;
        own->previousTsdScaleIndex = c.scale;
        Track(c.scale, 1);
        ASSERT_EQ(Selected(), 1);
        first->position.x = c.firstLater * kMile;
        // The copy measures the position it stored last frame, then refreshes it.
        own->TrackAircraft(0);
        EXPECT_EQ(own->tsdScaleIndex, c.scale);
        // Only this second step sees the new distance, so the scale follows a move one step late.
        own->TrackAircraft(0);
        EXPECT_EQ(own->tsdScaleIndex, c.scaleAfter);
        EXPECT_EQ(Selected(), c.selectedAfter);
        EXPECT_EQ(Listed(), c.listedAfter);
        EXPECT_EQ(SelectedInList(), c.selectedAfter);
        // The next case uses the same indices again, so its contacts must be the only ones left.
        // The second may be null, which delete accepts.
        delete first;
        delete second;
    }
}

TEST_F(Tracking, ContactsWithinTheSeparationShowAsTheFirstCollected) {
    Plane(1, 15.0f, 1);
    CPlaneObject* near = Plane(2, 15.0f, 1);
    // 5000 feet to the side is close enough to merge at this scale, and index 1 stands for both.
    // The contact at 12 miles is three miles, or 15840 feet, away from them and keeps its own
    // record.
    near->position.y = 5000.0f;
    Plane(3, 12.0f, 1);
    own->previousTsdScaleIndex = 4;
    Track(4, 1);
    EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 3}));
    // Below 20-mile scale nothing merges.
    Track(2, 1);
    // The contacts at 12 and 15 miles are out of range here, so the list is empty until two are
    // placed at 4 miles, only 100 feet apart.
    EXPECT_TRUE(Listed().empty());
    near->position = {4.0f * kMile, 100.0f, kAltitude};
    Plane(4, 4.0f, 1);
    Track(2, 1);
    EXPECT_EQ(Listed(), (std::vector<int32_t>{2, 4}));
}

TEST_F(Tracking, ALostSelectionGoesToTheNearestBelowTwentyMilesAndTheFirstAbove) {
    CPlaneObject* selected = Plane(1, 0.5f, 1);
    Plane(2, 2.0f, 1);
    Plane(3, 1.0f, 1);
    own->previousTsdScaleIndex = 1;
    Track(1, 1);
    ASSERT_EQ(Selected(), 1);
    selected->blownApart = 1;
    // Raised so that this step rebuilds the list without the wreck. Index 2 comes first in it but
    // lies 2 miles away, so the choice of 3 at 1 mile shows that distance decides.
    k.executeList.oneSecondFlag = 1;
    own->TrackAircraft(0);
    EXPECT_EQ(Listed(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Selected(), 3);
    EXPECT_EQ(SelectedInList(), 3);

    // The same loss at 20-mile scale takes the first record.
    Plane(4, 0.2f, 1);
    // The aircraft owns the selected copy, so it is freed before the pointer is cleared; the null
    // pointer makes the step choose again.
    delete own->selectedAirTrack;
    own->selectedAirTrack = nullptr;
    own->previousTsdScaleIndex = 3;
    Track(3, 0);
    EXPECT_EQ(Selected(), 2);
}

TEST_F(Tracking, TheSideFilterShowsOneSideAndBoth) {
    Plane(1, 1.0f, 0);
    Plane(2, 1.0f, 1)->position.y = 100.0f;
    Plane(3, 1.0f, 2)->position.y = 200.0f;
    own->previousTsdScaleIndex = 2;
    // Filter 1 hides side 0 and filter 2 hides side 1, while the contact of side 2 is shown under
    // all three settings.
    const std::pair<int32_t, std::vector<int32_t>> cases[] = {{0, {1, 2, 3}}, {1, {2, 3}}, {2, {1, 3}}};
    for (const auto& [filter, listed] : cases) {
        own->sideFilter = filter;
        Track(2, 1);
        EXPECT_EQ(Listed(), listed) << "filter " << filter;
    }
}

TEST_F(Tracking, ACycleRequestMovesTheSelectionOnAndWrapsToTheFirst) {
    for (int32_t id = 1; id <= 3; ++id) Plane(id, float(id), 1);
    own->previousTsdScaleIndex = 3;
    Track(3, 1);
    ASSERT_EQ(Selected(), 1);
    for (int32_t expected : {2, 3, 1}) {
        own->ttwCycleRequest = 1;
        own->TrackAircraft(0);
        // The step clears the request itself, so one request moves the selection by one contact.
        EXPECT_EQ(own->ttwCycleRequest, 0);
        EXPECT_EQ(Selected(), expected);
        EXPECT_EQ(SelectedInList(), expected);
    }
}

TEST_F(Tracking, AContactDeletedBetweenRebuildsIsNeverReached) {
    CPlaneObject* selected = Plane(1, 1.0f, 1);
    CPlaneObject* other = Plane(2, 2.0f, 1);
    own->previousTsdScaleIndex = 3;
    Track(3, 1);
    ASSERT_EQ(Selected(), 1);
    delete other;
    // Called without a tracking step, it removes the record of the deleted aircraft and leaves the
    // selection on the other one alone.
    own->DropLostContacts();
    EXPECT_EQ(Listed(), std::vector<int32_t>{1});
    EXPECT_EQ(Selected(), 1);
    // The selected contact goes: its copy is dropped and the next step starts afresh.
    delete selected;
    own->TrackAircraft(0);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(own->selectedAirTrack, nullptr);
}

TEST_F(Tracking, BoatsKeepTheirSelectionByObjectAndPickTheFirst) {
    std::vector<CBoatObject*> boats;
    for (int32_t i = 0; i < 3; ++i) {
        auto* boat = new CBoatObject(&k.world, &k.executeList, &k.postOffice, scene, 26);
        // The boats lie at 3, 2 and 1 miles, so the first in order is also the farthest and the
        // two ways of choosing give different results.
        boat->position = {(3.0f - float(i)) * kMile, 0.0f, 0.0f};
        boat->Side = i == 1 ? 0 : 1;
        boat->Damage = 50.0f;
        boats.push_back(boat);
    }
    own->sideFilter = 1;
    // Equal to the current filter, so the step does not see a change of filter.
    own->previousSideFilter = 1;
    own->previousTsdScaleIndex = 3;
    own->tsdScaleIndex = 3;
    own->BoatAutoScale(1);
    ASSERT_NE(own->selectedBoat, nullptr);
    EXPECT_TRUE(own->selectedBoat->object == WorldObjectRef(boats[0]));  // the first, not the nearest
    EXPECT_FLOAT_EQ(own->selectedBoat->damagePercent, 50.0f);
    EXPECT_EQ(own->selectedBoat->speed, 0.0f);
    int listed = 0;
    // A boat of another side would add 100, so a sum of 2 proves both the count and that the boat
    // of side 0 was left out.
    for (const SurfaceTrack* record : own->boatTracks) listed += record->side == 1 ? 1 : 100;
    EXPECT_EQ(listed, 2);
    own->ttwCycleRequest = 1;
    own->BoatAutoScale(0);
    // The cycle goes from the first boat to the third, as the filter keeps the second out of the
    // list.
    EXPECT_TRUE(own->selectedBoat->object == WorldObjectRef(boats[2]));
    // This forces a rebuild, after which the selection must still be the third boat and not fall
    // back to the first.
    k.executeList.oneSecondFlag = 1;
    own->BoatAutoScale(0);
    EXPECT_TRUE(own->selectedBoat->object == WorldObjectRef(boats[2]));
    delete boats[2];
    own->DropLostContacts();
    EXPECT_EQ(own->selectedBoat, nullptr);
}

}  // namespace
