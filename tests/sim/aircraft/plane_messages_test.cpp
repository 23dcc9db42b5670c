// The aircraft's message reader: the stick axes with the dead zone, the buttons
// and hat, the commands for one aircraft of the mission, the part-motion voices
// and completions.
#include <gtest/gtest.h>

#include <vector>

#include "app/kernel/address_book.h"
#include "tests/sim/aircraft/systems_fixture.h"
#include "tests/sim/test_pilot.h"

namespace {

using Ids = std::vector<uint32_t>;

// Tests drive the aircraft through its message queue. Post only queues a message; the fields
// change when ReadMessages empties the queue, so a check belongs after Read, or after an explicit
// ReadMessages when several messages are posted together.
struct Messages : fixtures::PilotSystems {
    void SetUp() override {
        PilotSystems::SetUp();
        plane->control = new fixtures::TestPilot(plane);
        // A new aircraft has level 1, and a deflection beyond three quarters takes it to 0.
        // Starting at 0 keeps the full-travel axis words used here from bringing that change into
        // tests about something else.
        plane->fadLevel = 0.0f;
        // With 1 a rudder message uses its own axis word; with 0 it ignores the word and takes
        // half the aileron.
        k.world.manualRudder = 1;
    }
    void Post(CPlaneObject* to, uint32_t group, uint32_t id, MsgWord p1, MsgWord p2 = 0, MsgWord p3 = 0) {
        to->PostMessage(group, id, p1, p2, p3);
    }
    // Sends one message and requires the queue to be empty afterwards, so a message left over from
    // an earlier step fails here instead of changing the result of a later one.
    void Read(uint32_t group, uint32_t id, MsgWord p1, MsgWord p2 = 0, MsgWord p3 = 0) {
        Post(plane, group, id, p1, p2, p3);
        EXPECT_EQ(plane->ReadMessages(), 1);
        EXPECT_EQ(plane->QueuedMessages(), 0u);
    }
    // Stick and rudder words are centred on 32768: the value is (word - 32768) / 32768, so 0 gives
    // -1, 49152 gives +0.5 and 65535 just under +1.
    void Axis(uint32_t id, int32_t value) { Read(kGroupInput, id, static_cast<uint32_t>(value)); }
    // A second aircraft of the mission with its own pilot, listed in the player's
    // controller.
    CPlaneObject* Listed(int32_t id) {
        // The id also serves as the index into the controller's Vehicles list, because commands
        // that reach other aircraft find them by that index.
        CPlaneObject* other = Plane(id, {1000.0f, 0.0f, -5000.0f}, 0);
        other->control = new fixtures::TestPilot(other);
        plane->control->Vehicles[id] = other;
        return other;
    }
};

TEST_F(Messages, AnEmptyQueueReturnsAtOnceAndSeveralMessagesAreReadInArrivalOrder) {
    EXPECT_EQ(plane->ReadMessages(), 1);
    k.world.manualRudder = 0;
    // The rudder follows the aileron of the axis read before it, not the one
    // after.
    Post(plane, kGroupInput, kInputJoyX, 49152);  // +0.5
    Post(plane, kGroupInput, kInputJoyR, 0);
    Post(plane, kGroupInput, kInputJoyX, 16384);  // -0.5
    Post(plane, kGroupSetup, 1, 0);               // not the aircraft's: dropped
    Post(plane, kGroupNetwork, 12, 0);            // no session: consumed
    EXPECT_EQ(plane->ReadMessages(), 1);
    EXPECT_EQ(plane->QueuedMessages(), 0u);
    // Half of +0.5, the aileron when the rudder message was read. Working the rudder out after the
    // whole queue, or from the later axis word, would give -0.25.
    EXPECT_FLOAT_EQ(plane->rudderInput, 0.25f);
    EXPECT_FLOAT_EQ(plane->aileronInput, -0.5f);
}

TEST_F(Messages, TheDeadZoneIsCutOutAndTheRestStretchedToFullTravel) {
    // The shaped value is (|v| - 0.1) / 0.9 with the sign kept. So 0.55 becomes 0.45 / 0.9 = 0.5,
    // full travel stays at 1, and 0.05 and exactly 0.1 both become 0.
    k.world.deadZone = 0.1f;
    // Without stick input (a computer-flown pilot level) the value the keys left
    // is shaped.
    plane->pilotInputLevel = 0.0f;
    struct Case {
        float before, after;
    };
    for (const Case& c : {Case{0.05f, 0.0f}, Case{0.55f, 0.5f}, Case{-1.0f, -1.0f}, Case{-0.1f, 0.0f}}) {
        plane->elevatorInput = c.before;
        // The word means almost full deflection. It must not show in the result, which comes from
        // the value set just before.
        Axis(kInputJoyY, 65535);
        EXPECT_NEAR(plane->elevatorInput, c.after, 1e-6f) << c.before;
    }
    // At this level the axis word itself is used: 0 is full travel one way and 32768 the exact
    // centre.
    plane->pilotInputLevel = 3.0f;
    Axis(kInputJoyX, 0);
    EXPECT_FLOAT_EQ(plane->aileronInput, -1.0f);
    Axis(kInputJoyX, 32768);
    EXPECT_FLOAT_EQ(plane->aileronInput, 0.0f);
    // While control is lost the stick does not move the surfaces.
    plane->lossOfControl = 1;
    plane->aileronInput = 0.3f;
    Axis(kInputJoyX, 0);
    // The word 0 would give -1. Instead the held 0.3 goes through the dead zone, giving 0.2 / 0.9,
    // about 0.222: the message is still handled, only its word is ignored.
    EXPECT_NEAR(plane->aileronInput, (0.3f - 0.1f) / 0.9f, 1e-6f);
}

TEST_F(Messages, OnlyADeflectionBeyondThreeQuartersTakesTheFadOut) {
    plane->pilotInputLevel = 0.0f;
    plane->fadLevel = 1.0f;
    // Exactly 0.75, of either sign, is not yet beyond the limit; the comparison is strict and
    // works on the magnitude.
    plane->aileronInput = 0.75f;
    Axis(kInputJoyX, 0);
    EXPECT_EQ(plane->fadLevel, 1.0f);
    plane->aileronInput = -0.75f;
    Axis(kInputJoyX, 0);
    EXPECT_EQ(plane->fadLevel, 1.0f);
    plane->elevatorInput = 0.7501f;
    Axis(kInputJoyY, 0);
    EXPECT_EQ(plane->fadLevel, 0.0f);
    // The loss is announced with one voice. The two reads at exactly 0.75 added none.
    EXPECT_EQ(Sounds(), Ids{1018});
    // From the stick: one step above 0.75.
    plane->pilotInputLevel = 3.0f;
    plane->fadLevel = 1.0f;
    // 57344 is 32768 + 0.75 * 32768, so it lands exactly on the limit and must leave the level
    // alone; 57345 is the smallest word past it.
    Axis(kInputJoyX, 57344);
    EXPECT_EQ(plane->fadLevel, 1.0f);
    Axis(kInputJoyX, 57345);
    EXPECT_EQ(plane->fadLevel, 0.0f);
}

TEST_F(Messages, ThrottleAndRudderAxesAndTheRudderThatFollowsTheAilerons) {
    // The throttle axis runs backwards and covers 0 to 1: 1 - 16384 / 65536 = 0.75, so a word of 0
    // means full throttle.
    Axis(kInputJoyZ, 16384);
    EXPECT_FLOAT_EQ(plane->throttle, 0.75f);
    Axis(kInputJoyR, 49152);
    EXPECT_FLOAT_EQ(plane->rudderInput, 0.5f);
    // (70000 - 32768) / 32768 is about 1.14, which is held at 1.
    Axis(kInputJoyR, 70000);  // beyond the axis range
    EXPECT_FLOAT_EQ(plane->rudderInput, 1.0f);
    plane->lossOfControl = 1;
    // Without control, a throttle word of 0 would mean 1 and a rudder word of 0 would mean -1;
    // both earlier values must stay as they were.
    Axis(kInputJoyZ, 0);
    Axis(kInputJoyR, 0);
    EXPECT_FLOAT_EQ(plane->throttle, 0.75f);
    EXPECT_FLOAT_EQ(plane->rudderInput, 1.0f);
    // Without a rudder axis every rudder message sets half the aileron, control
    // or not.
    k.world.manualRudder = 0;
    plane->aileronInput = 0.4f;
    Axis(kInputJoyR, 65535);
    EXPECT_FLOAT_EQ(plane->rudderInput, 0.2f);
    plane->lossOfControl = 0;
    plane->aileronInput = -0.6f;
    Axis(kInputJoyR, 65535);
    EXPECT_FLOAT_EQ(plane->rudderInput, -0.3f);
}

TEST_F(Messages, TheButtonMessageSetsTheButtonsAndKeepsThePreviousHat) {
    // One word carries both: the hat in the upper 16 bits and the buttons in the lower 16.
    Read(kGroupInput, kInputJoyButtons, (MsgWord{9000} << 16) | 0x0005);
    EXPECT_EQ(plane->triggerWord, 0x0005);
    EXPECT_EQ(plane->hatWord, 9000);
    EXPECT_EQ(plane->previousHatWord, 0);
    // The lower half is zero, which releases the buttons. The hat held until now, 9000, moves to
    // previousHatWord before 0xFFFF replaces it.
    Read(kGroupInput, kInputJoyButtons, MsgWord{0xFFFF} << 16);
    EXPECT_EQ(plane->triggerWord, 0);
    EXPECT_EQ(plane->hatWord, 0xFFFF);
    EXPECT_EQ(plane->hatWordCopy, 0xFFFF);
    EXPECT_EQ(plane->previousHatWord, 9000);
}

TEST_F(Messages, CommandsForOneAircraftActOnlyWhenTheyNameIt) {
    CPlaneObject* other = Listed(1);
    struct Case {
        uint32_t id;
        int32_t commanded, waypointIndex, formation;
    };
    // Ids 4 and 7 the commanded state, 12 the waypoint index, 6, 8 and 9 the
    // formation place.
    for (const Case& c : {Case{4, 1, 0, 3}, Case{7, 7, 0, 3}, Case{12, 99, 9, 3}, Case{6, 99, 0, 2}, Case{8, 99, 0, 0},
                          Case{9, 99, 0, 1}}) {
        // Each row starts from values its command would change, so a command that acts on the
        // wrong aircraft, or sets a field belonging to another command, shows up. Row 12 sets only
        // the waypoint index, to 9, and leaves the 99 and the 3.
        plane->control->CommandedState = 99;
        plane->control->WaypointIndex = 0;
        plane->formationMode = 3;
        Read(kGroupAircraft, c.id, 1);  // names the other aircraft
        EXPECT_EQ(plane->control->CommandedState, 99) << c.id;
        EXPECT_EQ(plane->formationMode, 3) << c.id;
        Read(kGroupAircraft, c.id, 0);
        EXPECT_EQ(plane->control->CommandedState, c.commanded) << c.id;
        EXPECT_EQ(plane->control->WaypointIndex, c.waypointIndex) << c.id;
        EXPECT_EQ(plane->formationMode, c.formation) << c.id;
    }
    // On strip 3 the echelons take their second places.
    plane->homeRunwayWord = 3;
    Read(kGroupAircraft, kAircraftEchelonRight, 0);
    EXPECT_EQ(plane->formationMode, 5);
    Read(kGroupAircraft, kAircraftEchelonLeft, 0);
    EXPECT_EQ(plane->formationMode, 6);

    // The first word names the aircraft and the second carries the amount as the bits of a float.
    // The 7.0 naming aircraft 1 is read by this aircraft, and neither of the two takes it.
    Read(kGroupAircraft, kAircraftAddDamage, 0, FloatWord(2.5f));
    Read(kGroupAircraft, kAircraftAddDamage, 1, FloatWord(7.0f));
    EXPECT_FLOAT_EQ(plane->damage, 2.5f);
    EXPECT_FLOAT_EQ(other->damage, 0.0f);
}

TEST_F(Messages, TheSpacingGoesByFlightGroupAndTheTrailFollowsTheLinkedAircraft) {
    plane->flightGroupId = 4;
    struct Case {
        int32_t strip, spacing;
    };
    for (const Case& c : {Case{1, 2}, Case{3, 600}, Case{4, 600}, Case{6, 1200}}) {
        plane->homeRunwayWord = c.strip;
        // No strip gives -1, so a message for the wrong flight group is told apart from one that
        // set a spacing.
        plane->control->ManoeuvreTimer = -1;
        // For this command the first word is a flight group, not an aircraft number: 3 is ignored
        // and 4 matches the group set above.
        Read(kGroupAircraft, kAircraftSetSpacing, 3);
        EXPECT_EQ(plane->control->ManoeuvreTimer, -1);
        Read(kGroupAircraft, kAircraftSetSpacing, 4);
        EXPECT_EQ(plane->control->ManoeuvreTimer, c.spacing) << c.strip;
    }
    // The trail's follow step holds for every aircraft in formation slot 3, named
    // or not.
    CPlaneObject* lead = Listed(1);
    plane->control->AssignedTarget = lead;
    // In slot 2 the linked aircraft must not become the leader, although the link is already
    // there.
    plane->control->FlightPosition = 2;
    Read(kGroupAircraft, kAircraftTrail, 1);
    EXPECT_EQ(plane->leader, nullptr);
    plane->control->FlightPosition = 3;
    Read(kGroupAircraft, kAircraftTrail, 1);
    EXPECT_EQ(plane->leader, lead);
    EXPECT_EQ(plane->formationMode, 3);
}

TEST_F(Messages, TheWaypointIndexOfAListedAircraftIsSetOnlyWithinTheListAndTheTenWaypoints) {
    CPlaneObject* other = Listed(5);
    struct Case {
        int32_t slot;
        float value;
        int32_t index;
    };
    // Rows build on each other: 4.9 is cut to 4, 9 is the last valid index, and the rest must
    // leave that 9. 10 and -1 fall outside the ten waypoints, slots 32 and -1 outside the list,
    // and slot 6 has no aircraft listed here.
    for (const Case& c : {Case{5, 4.9f, 4}, Case{5, 9.0f, 9}, Case{5, 10.0f, 9}, Case{5, -1.0f, 9}, Case{32, 2.0f, 9},
                          Case{-1, 2.0f, 9}, Case{6, 2.0f, 9}}) {
        Read(kGroupAircraft, kAircraftSetWaypointIndex, static_cast<uint32_t>(c.slot), FloatWord(c.value));
        EXPECT_EQ(other->control->WaypointIndex, c.index) << c.slot << " " << c.value;
    }
    // A removed aircraft stays in the list but no longer takes the command.
    other->removed = 1;
    Read(kGroupAircraft, kAircraftSetWaypointIndex, 5, FloatWord(1.0f));
    EXPECT_EQ(other->control->WaypointIndex, 9);
}

TEST_F(Messages, PartMotionEventsGiveThePlayerVoicesAndAStickJoltWithAStickOnly) {
    // Takes the messages sent to the stick effects group, so jolts are counted apart from the
    // voices.
    auto* stick = new RecordingProcess(k, kTypeSoundManager, "stick", nullptr, kGroupStickEffects);
    struct Case {
        uint32_t id;
        int32_t emergency;
        Ids voices;
    };
    // Id 17 appears twice because the emergency flag picks another voice for the same event: 1021
    // without it, 1047 with it.
    const Case cases[] = {{14, 0, {1017}}, {121, 0, {1016}}, {16, 0, {1022}},
                          {17, 0, {1021}}, {17, 1, {1047}},  {26, 0, {1006}}};
    for (int withStick = 0; withStick < 2; ++withStick) {
        // The pass without a stick has to come first, because the effect object stays on the
        // aircraft once it is made.
        if (withStick) plane->stickEffect = std::make_unique<CStickFeedbackTrigger>();
        for (const Case& c : cases) {
            plane->emergencyExtension = c.emergency;
            Read(kGroupMovingObjects, c.id, 0);
            EXPECT_EQ(Sounds(), c.voices) << c.id;
            // Id 26 speaks but never jolts the stick.
            const Ids jolt = withStick && c.id != 26 ? Ids{kStickCannon} : Ids{};
            EXPECT_EQ(Drain(stick), jolt) << c.id;
        }
    }
    // The second side's set; the centre-arm voice stays the first side's.
    plane->voiceSide = 1;
    plane->emergencyExtension = 1;
    Read(kGroupMovingObjects, 17, 0);
    Read(kGroupMovingObjects, 26, 0);
    EXPECT_EQ(Sounds(), (Ids{2048, 1006}));
    // A side outside the two voice sets gives silence, yet the jolt still comes.
    plane->voiceSide = 2;
    Read(kGroupMovingObjects, 14, 0);
    EXPECT_EQ(Sounds(), Ids{});
    // One jolt each from ids 17 and 14, with the silent side included, and none from 26.
    EXPECT_EQ(Drain(stick), (Ids{kStickCannon, kStickCannon}));
    // A computer-flown aircraft hears nothing.
    plane->human = 0;
    plane->voiceSide = 0;
    Read(kGroupMovingObjects, 16, 0);
    EXPECT_EQ(Sounds(), Ids{});
    EXPECT_EQ(Drain(stick), Ids{});
}

TEST_F(Messages, APartMotionCompletionIsTakenOnlyByItsAircraft) {
    CPlaneObject* other = Listed(1);
    plane->gearMotionRunning = 1;
    plane->gearCommand = 1.0f;
    // The third word points to the aircraft whose part has finished moving. A completion for
    // another aircraft must leave this one's motion running.
    Read(kGroupPartMotion, 1, 0, 0, PtrWord(other));
    EXPECT_EQ(plane->gearMotionRunning, 1);
    EXPECT_EQ(plane->gearDown, 0);
    // The commanded position, 1, decides the result: the motion stops and the gear counts as down.
    Read(kGroupPartMotion, 1, 0, 0, PtrWord(plane));
    EXPECT_EQ(plane->gearMotionRunning, 0);
    EXPECT_EQ(plane->gearDown, 1);
}

}  // namespace
