/*
 * Checks the init and copy functions of the aircraft and surface track records. Records are first
 * filled with junk bytes or with values unlike the defaults, then initialised or copied, and
 * compared field by field, so a field the function forgets shows up. The two kinds share nine
 * fields, which the templates handle for both; the aircraft's two extra fields are set and checked
 * by the tests themselves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "render/scene/world_object.h"
#include "render/target/track_records.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

// A contact for the records to name: a world object outside any scene.
struct Contact {
    // The object is built on this kernel's world and lists, so the kernel is declared first and
    // exists before it.
    Kernel k;
    CWorldObject* object = new CWorldObject(&k.world, &k.executeList, &k.postOffice, nullptr, 1, 0, 1, 0);
};

// The nine fields both kinds share, compared one by one so a failure names the field.
template <class Track>
void ExpectSharedFieldsEqual(const Track& a, const Track& b) {
    EXPECT_TRUE(a.object == b.object);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.position[i], b.position[i]) << "position " << i;
    EXPECT_EQ(a.side, b.side);
    EXPECT_EQ(a.heading, b.heading);
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.modelId, b.modelId);
    EXPECT_EQ(a.damagePercent, b.damagePercent);
    EXPECT_EQ(a.selected, b.selected);
}

template <class Track>
void Fill(Track& t) {
    // Static, so the object outlives the local records that refer to it. Being in a template,
    // there is one contact for each track type.
    static Contact contact;
    t.object = WorldObjectRef(contact.object);
    t.position[0] = 1000.0f;
    t.position[1] = -2000.0f;
    t.position[2] = -3500.0f;
    // The values differ from what init sets, such as side 1 against 2 and model 7 against -1; a
    // field left out of a copy would otherwise go unnoticed. The extra aircraft fields are left to
    // the caller, as this also compiles for SurfaceTrack.
    t.side = 1;
    t.heading = 270.0f;
    t.distance = 4.5f;
    t.speed = 310.0f;
    t.modelId = 7;
    t.damagePercent = 42.0f;
    t.selected = 1;
}

TEST(TrackRecords, InitialiseEveryFieldOverOldContents) {
    AircraftTrack a;
    // The cast to void* keeps the compiler from warning about writing raw bytes over a class type.
    std::memset(static_cast<void*>(&a), 0xA5, sizeof a);  // old contents the init must overwrite
    // Init returns the address it was given.
    EXPECT_EQ(AircraftTrackInit(&a), &a);
    EXPECT_TRUE(a.object.Empty());
    for (float p : a.position) EXPECT_EQ(p, 0.0f);
    EXPECT_EQ(a.side, 2);
    EXPECT_EQ(a.heading, 0.0f);
    EXPECT_EQ(a.distance, 0.0f);
    EXPECT_EQ(a.speed, 0.0f);
    EXPECT_EQ(a.modelId, -1);
    EXPECT_EQ(a.damagePercent, 0.0f);
    EXPECT_EQ(a.selected, 0u);
    EXPECT_EQ(a.pilotSkill, 1);
    EXPECT_EQ(a.vehicleIndex, 0);

    SurfaceTrack s;
    std::memset(static_cast<void*>(&s), 0x5A, sizeof s);
    EXPECT_EQ(SurfaceTrackInit(&s), &s);
    AircraftTrack fresh;
    AircraftTrackInit(&fresh);
    // The surface record's nine fields start as the aircraft record's do.
    EXPECT_TRUE(s.object == fresh.object);
    EXPECT_EQ(s.side, fresh.side);
    EXPECT_EQ(s.modelId, fresh.modelId);
    EXPECT_EQ(s.selected, fresh.selected);
    for (float p : s.position) EXPECT_EQ(p, 0.0f);
    // One sum is enough here: the junk bytes 0x5A make positive floats, so leftovers in several
    // fields could not cancel each other out.
    EXPECT_EQ(s.heading + s.distance + s.speed + s.damagePercent, 0.0f);
}

TEST(TrackRecords, ACopyTakesEveryFieldAndStaysApartFromTheSource) {
    AircraftTrack source, copy;
    AircraftTrackInit(&source);
    AircraftTrackInit(&copy);
    Fill(source);
    source.pilotSkill = 3;
    source.vehicleIndex = 17;
    AircraftTrackCopy(&copy, &source);
    ExpectSharedFieldsEqual(copy, source);
    EXPECT_EQ(copy.pilotSkill, 3);
    EXPECT_EQ(copy.vehicleIndex, 17);

    // Changing the source afterwards shows that the copy holds values of its own.
    source.position[0] = 0.0f;
    source.selected = 0;
    source.vehicleIndex = 2;
    EXPECT_EQ(copy.position[0], 1000.0f);
    EXPECT_EQ(copy.selected, 1u);
    EXPECT_EQ(copy.vehicleIndex, 17);

    SurfaceTrack boat, boatCopy;
    SurfaceTrackInit(&boat);
    SurfaceTrackInit(&boatCopy);
    Fill(boat);
    SurfaceTrackCopy(&boatCopy, &boat);
    ExpectSharedFieldsEqual(boatCopy, boat);
    boat.side = 0;
    EXPECT_EQ(boatCopy.side, 1);
}

TEST(TrackRecords, CopyingARecordOntoItselfChangesNothing) {
    AircraftTrack a;
    AircraftTrackInit(&a);
    Fill(a);
    a.vehicleIndex = 9;
    // Taken by the language's own copy, so the comparison does not depend on the function under
    // test.
    const AircraftTrack before = a;
    AircraftTrackCopy(&a, &a);
    ExpectSharedFieldsEqual(a, before);
    EXPECT_EQ(a.vehicleIndex, 9);

    SurfaceTrack s;
    SurfaceTrackInit(&s);
    Fill(s);
    const SurfaceTrack sBefore = s;
    SurfaceTrackCopy(&s, &s);
    ExpectSharedFieldsEqual(s, sBefore);
}

}  // namespace
