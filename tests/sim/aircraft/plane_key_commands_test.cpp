// The player's keys: the arrow steps, the End key's kill reports, the repeat test, the plain
// keys, the shift flag, the fire key's trigger and the radio chat's hold on the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <vector>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_event.h"
#include "app/kernel/radio_chat_keys.h"
#include "render/target/track_records.h"
#include "sim/aircraft/aircraft_fire_object.h"
#include "tests/sim/aircraft/keys_fixture.h"

namespace {

using Ids = std::vector<uint32_t>;

using Keys = fixtures::KeyCommands;

TEST_F(Keys, ArrowsStepTheControlsAndRepeatWhileHeld) {
    plane->aileronInput = 0.4f;
    Down(0x27);
    EXPECT_FLOAT_EQ(plane->aileronInput, 0.9f);
    Down(0x27);  // auto-repeat
    EXPECT_FLOAT_EQ(plane->aileronInput, 1.0f);
    plane->aileronInput = 0.5f;
    Down(0x25);
    EXPECT_FLOAT_EQ(plane->aileronInput, 0.2f);
    plane->aileronInput = -0.4f;
    Down(0x25);
    EXPECT_FLOAT_EQ(plane->aileronInput, -0.9f);
    plane->elevatorInput = -0.8f;
    Down(0x26);
    EXPECT_FLOAT_EQ(plane->elevatorInput, -1.0f);
    plane->elevatorInput = 0.1f;
    Down(0x28);
    EXPECT_FLOAT_EQ(plane->elevatorInput, 0.45f);
    // An arrow takes the FAD out.
    plane->fadLevel = 1.0f;
    Down(0x28);
    EXPECT_EQ(plane->fadLevel, 0.0f);
}

TEST_F(Keys, HoldingEndForThreeRepeatsReportsFourKills) {
    for (int i = 0; i < 4; ++i) Down(0x23);
    const std::vector<MissionEvent> kills = Kills();
    ASSERT_EQ(kills.size(), 4u);
    EXPECT_EQ(kills[0].vehicleKind, 12);
    EXPECT_EQ(kills[0].side, 1);
    EXPECT_EQ(kills[0].value, 1200);
    EXPECT_EQ(kills[0].shooter, 0);
    EXPECT_EQ(kills[0].level, 1);
}

TEST_F(Keys, ARepeatedKeyActsOnceAndTheKeyUpEndsTheRepeat) {
    plane->sideFilter = 0;
    Down('S');
    Down('S');
    EXPECT_EQ(plane->sideFilter, 1);
    Up('S');
    Down('S');
    Down('S');
    EXPECT_EQ(plane->sideFilter, 2);
    Up('S');
    Down('S');
    EXPECT_EQ(plane->sideFilter, 0);
}

TEST_F(Keys, DigitsAndTheNumpadSetTheThrottle) {
    struct Case {
        uint32_t vk;
        float before, after;
    };
    for (const Case& c : {Case{'1', 0.5f, 0.1f}, Case{'7', 0.5f, 0.7f}, Case{'0', 0.5f, 1.0f}, Case{0x6B, 0.95f, 1.0f},
                          Case{0x6B, 0.5f, 0.6f}, Case{0x6D, 0.05f, 0.0f}, Case{0x6D, 0.5f, 0.4f}}) {
        plane->throttle = c.before;
        Down(c.vk);
        Up(c.vk);
        EXPECT_FLOAT_EQ(plane->throttle, c.after) << c.vk;
    }
}

TEST_F(Keys, TheFireKeyPullsTheTriggerUntilItsKeyUp) {
    // Nothing to fire: the dry click.
    Down(0x20);
    EXPECT_EQ(plane->triggerHeld, 1);
    EXPECT_EQ(plane->triggerPulled, 1);
    EXPECT_EQ(Sounds(), Ids{53});
    Down(0x20);  // Space repeats
    EXPECT_EQ(Sounds(), Ids{53});
    Up(0x20);
    EXPECT_EQ(plane->triggerHeld, 0);
    EXPECT_EQ(plane->triggerPulled, 0);
    plane->gunStationCount = 2;
    plane->gunArmed[1] = 1;
    Down(0x20);
    EXPECT_EQ(Sounds(), Ids{});
    Up(0x20);
    // In the fixed-step mode the key is held but the trigger stays.
    plane->fixedStep = 1;
    Down(0x20);
    EXPECT_EQ(plane->triggerHeld, 1);
    EXPECT_EQ(plane->triggerPulled, 0);
}

TEST_F(Keys, ShiftIsReleasedByItsKeyUpOrByTheSticksKeyUps) {
    Down(0x10);
    EXPECT_EQ(plane->shiftFlag, 1);
    // A shifted key is not a plain key.
    plane->throttle = 0.5f;
    Down('1');
    EXPECT_FLOAT_EQ(plane->throttle, 0.5f);
    Up('1');
    EXPECT_EQ(plane->shiftFlag, 1);
    Read(kInputKeyUp, 0, 0);  // from the stick
    EXPECT_EQ(plane->shiftFlag, 0);
    Down(0x10);
    Up(0x10);
    EXPECT_EQ(plane->shiftFlag, 0);
}

TEST_F(Keys, ThePlainSwitchesOfAutopilotGearLockAndJump) {
    plane->position.z = -4321.0f;
    plane->elevatorTrim = 0.05f;
    plane->heading = 1.5f;
    plane->elevatorInput = 0.3f;
    Down('A');
    EXPECT_EQ(plane->autopilotOn, 1);
    EXPECT_EQ(plane->apHoldDown, -4321.0f);
    EXPECT_EQ(plane->apIntegral, 0.05f);
    EXPECT_EQ(plane->apHoldHeading, 1.5f);
    EXPECT_EQ(plane->elevatorInput, 0.0f);
    Up('A');
    Down('A');
    EXPECT_EQ(plane->autopilotOn, 0);
    EXPECT_EQ(Sounds(), (Ids{1018, 1013, 1012}));  // the autopilot takes the FAD out

    // E in landing mode with the gear down does nothing.
    plane->gearCommand = 1.0f;
    plane->masterMode = 2;
    Down('E');
    EXPECT_EQ(plane->gearCommand, 1.0f);
    EXPECT_EQ(plane->gearMotionRunning, 0);

    Down('V');
    EXPECT_EQ(plane->visualLock, 1);
    Up('V');
    Down('V');
    EXPECT_EQ(plane->visualLock, 0);
    EXPECT_EQ(Sounds(), Ids{1030});

    k.world.netGame = 1;
    Down('Z');
    EXPECT_EQ(plane->jumpRequest, 0);
    Up('Z');
    k.world.netGame = 0;
    Down('Z');
    EXPECT_EQ(plane->jumpRequest, 1);
}

TEST_F(Keys, TheInternalGunGroupsStepByVisualType) {
    plane->gunStationCount = 4;
    struct Case {
        uint32_t type;
        std::vector<std::array<int32_t, 4>> steps;  // the armed flags after each press
        Ids voices;
    };
    const Case cases[] = {
        {3, {{1, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}}, {1032, 1033}},
        {2, {{1, 1, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}}, {1032, 1033}},
        {12, {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}}, {1032, 1033}},
        {7, {{0, 0, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        plane->modelId = c.type;
        std::fill(std::begin(plane->gunArmed), std::end(plane->gunArmed), 0);
        for (const auto& flags : c.steps) {
            Down('I');
            Up('I');
            EXPECT_EQ((std::array<int32_t, 4>{plane->gunArmed[0], plane->gunArmed[1], plane->gunArmed[2],
                                              plane->gunArmed[3]}),
                      flags)
                << c.type;
        }
        EXPECT_EQ(Sounds(), c.voices) << c.type;
    }
}

TEST_F(Keys, WingStationsAndTheAutoLandAnswerWithTheirVoices) {
    plane->wingStoreType = 1;  // not selected by side
    Down('L');
    EXPECT_EQ(plane->leftArmed, 0);
    Up('L');
    plane->wingStoreType = 2;
    plane->wingJettisonArmed = 1;
    Down('L');
    Up('L');
    Down('R');
    Up('R');
    Down('R');
    EXPECT_EQ(plane->leftArmed, 1);
    EXPECT_EQ(plane->rightArmed, 0);
    EXPECT_EQ(plane->wingJettisonArmed, 0);
    EXPECT_EQ(Sounds(), (Ids{1008, 1010, 1011}));

    struct Case {
        int32_t mode, engineFire, computerFailures;
        float damage;
        uint32_t voice;
        int32_t request;
    };
    for (const Case& c : {Case{1, 0, 0, 0.0f, 1085, 0}, Case{2, 0, 0, 0.0f, 1044, 1}, Case{2, 1, 0, 0.0f, 1084, 0},
                          Case{2, 0, 2, 0.0f, 1084, 0}, Case{2, 0, 1, 19.9f, 1044, 1}, Case{2, 0, 0, 20.0f, 1084, 0}}) {
        plane->masterMode = c.mode;
        plane->engineFire = c.engineFire;
        plane->computerFailures = c.computerFailures;
        plane->damage = c.damage;
        plane->autoLandRequest = 0;
        Down('H');
        Up('H');
        EXPECT_EQ(Sounds(), Ids{c.voice}) << c.mode << " " << c.damage;
        EXPECT_EQ(plane->autoLandRequest, c.request);
    }
    EXPECT_FLOAT_EQ(plane->autoLandTime, k.executeList.clock + 5.0f);
}

TEST_F(Keys, KeysReachOnlyThePlayersAircraft) {
    plane->human = 0;
    plane->throttle = 0.5f;
    Down('3');
    Down(0x23);
    EXPECT_FLOAT_EQ(plane->throttle, 0.5f);
    EXPECT_TRUE(Kills().empty());
}

TEST_F(Keys, TheCentreStationAnswersByVoiceSetAndStores) {
    plane->centerStoreType = 0;
    Press('C');
    EXPECT_EQ(plane->centerArmed, 0);
    plane->centerStoreType = 4;
    struct Case {
        int32_t voiceSide, count;
        Ids sounds;
    };
    // The empty station of the first side has no voice of its own: the arming call twice.
    for (const Case& c : {Case{0, 0, {1006, 1006}}, Case{0, 3, {26, 1006}}, Case{1, 3, {2006}}, Case{2, 3, {}}}) {
        plane->voiceSide = c.voiceSide;
        plane->centerStoreCount = c.count;
        plane->centerJettisonArmed = 1;
        Press('C');
        EXPECT_EQ(plane->centerArmed, 1);
        EXPECT_EQ(plane->centerJettisonArmed, 0);
        EXPECT_EQ(Sounds(), c.sounds) << c.voiceSide << " " << c.count;
        Press('C');
        EXPECT_EQ(plane->centerArmed, 0);
        Sounds();
    }
    plane->voiceSide = 0;
    plane->centerArmed = 1;
    Press('C');
    EXPECT_EQ(Sounds(), Ids{1007});
}

TEST_F(Keys, TheSpeedBrakeAndTheFadKeys) {
    k.executeList.clock = 10.0f;  // a message line set at 0 counts as empty
    plane->fadLevel = 0.0f;
    Press('B');
    EXPECT_EQ(plane->brakeCommand, 1.0f);
    EXPECT_EQ(Sounds(), Ids{15});
    Press('B');
    EXPECT_EQ(plane->brakeCommand, 0.0f);
    plane->speedBrakeFailed = 1;
    Press('B');
    EXPECT_EQ(plane->brakeCommand, 0.0f);
    EXPECT_EQ(Sounds(), (Ids{15, 1059}));
    // Only by hand: not under the FAD nor without fuel.
    plane->speedBrakeFailed = 0;
    plane->internalFuel = 0.0f;
    Press('B');
    plane->internalFuel = 100.0f;
    plane->fadLevel = 1.0f;
    Press('B');
    EXPECT_EQ(plane->brakeCommand, 0.0f);
    EXPECT_EQ(Sounds(), Ids{});

    // F takes the FAD out, or puts it in in place of the autopilot when there is a leader.
    Press('F');
    EXPECT_EQ(plane->fadLevel, 0.0f);
    plane->autopilotOn = 1;
    plane->leader = Listed(1, 0);
    Press('F');
    EXPECT_EQ(plane->autopilotOn, 0);
    EXPECT_EQ(plane->fadLevel, 1.0f);
    EXPECT_EQ(Sounds(), (Ids{1018, 1012, 1019}));
    EXPECT_STREQ(plane->messageLines[0].text, "autopilot off");  // then the FAD's own line
}

TEST_F(Keys, TheRepairOfATrainingFlightPutsTheFireOutThroughTheFireItself) {
    auto* launcher = new RecordingProcess(k, kTypeMissionLauncher, "launcher", nullptr, kGroupLauncher);
    auto* fire = new CAircraftFireObject(&k.world, &k.executeList, &k.postOffice, scene, plane);
    plane->fireEffect = fire;
    plane->damage = 30.0f;
    plane->powerFailures = plane->computerFailures = 2;
    plane->mfgFailed = plane->speedBrakeFailed = plane->flapsFailed = plane->engineFire = 1;
    plane->killed = plane->lossOfControl = 1;
    plane->engineRunning = 0;
    Press('X');
    EXPECT_EQ(plane->damage, 30.0f);  // not a training flight
    k.world.trainingMission = 1;
    Press('X');
    EXPECT_EQ(plane->damage, 0.0f);
    EXPECT_EQ(plane->powerFailures + plane->computerFailures + plane->mfgFailed + plane->speedBrakeFailed +
                  plane->flapsFailed + plane->engineFire + plane->killed + plane->lossOfControl,
              0);
    EXPECT_EQ(plane->engineRunning, 1);
    EXPECT_EQ(plane->fireEffect, nullptr);
    // The fire goes by the launcher's deletion and lets go of the aircraft.
    const std::vector<PostedMessage> asked = launcher->Drain();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].id, kLauncherDelete);
    EXPECT_EQ(WordPtr<CProcess>(asked[0].p3), static_cast<CProcess*>(fire));
    EXPECT_EQ(fire->Aircraft(), nullptr);
}

TEST_F(Keys, YFollowsTheSelectedTrackOfTheOwnSide) {
    CPlaneObject* friendly = Listed(4, 0);
    plane->selectedAirTrack = new AircraftTrack;
    plane->selectedAirTrack->vehicleIndex = 4;
    plane->selectedAirTrack->side = 1;
    Press('Y');
    EXPECT_EQ(plane->leader, nullptr);
    plane->selectedAirTrack->side = 0;
    Press('Y');
    EXPECT_EQ(plane->leader, friendly);
    // A track naming no listed aircraft keeps the leader.
    plane->selectedAirTrack->vehicleIndex = 40;
    Press('Y');
    EXPECT_EQ(plane->leader, friendly);
}

// The radio chat while it takes a line: it hears every key on the group, as the chat process
// does, and answers the aircraft's question.
struct RecordingChat : RadioChatKeys {
    bool Typing() const override { return typing; }
    bool NameEntry() const override { return false; }
    bool typing = false;
};

TEST_F(Keys, WhileTheChatTakesALineOnlyF1F4AndF5PassForTheRestOfTheCall) {
    RecordingChat chat;
    k.world.chatKeys = &chat;
    chat.typing = true;
    plane->viewWordC = 0x41;
    auto queue = [&](std::initializer_list<uint32_t> keys) {
        for (uint32_t vk : keys) {
            plane->PostMessage(kGroupInput, kInputKeyDown, vk, 0, 0);
            plane->PostMessage(kGroupInput, kInputKeyUp, vk, 0xC0000001u, 0);
        }
        plane->ReadMessages();
    };
    queue({0x74, 'A'});  // F5 passes, A is the chat's
    EXPECT_EQ(plane->viewWordC, 0x23);
    EXPECT_EQ(plane->autopilotOn, 0);
    queue({'A', 0x70, 0x73});  // once blocked, F1 and F4 too
    EXPECT_EQ(plane->viewWordC, 0x23);
    queue({0x70});  // the next call starts free
    EXPECT_EQ(plane->viewWordC, 0);
    queue({0x73, '7'});
    EXPECT_EQ(plane->viewWordC, 0x20);
    EXPECT_FLOAT_EQ(plane->throttle, 0.5f);
    // Shift still registers, for the chat's capitals.
    Down(0x10);
    EXPECT_EQ(plane->shiftFlag, 1);
    Up(0x10);
    chat.typing = false;
    queue({'A', '7'});
    EXPECT_EQ(plane->autopilotOn, 1);
    EXPECT_FLOAT_EQ(plane->throttle, 0.7f);
    k.world.chatKeys = nullptr;
}

}  // namespace
