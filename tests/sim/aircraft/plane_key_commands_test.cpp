// The player's keys: the arrow steps, the End key's kill reports, the repeat test, the plain
// keys, the shift flag and the fire key's trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <vector>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_event.h"
#include "tests/sim/aircraft/systems_fixture.h"

namespace {

using Ids = std::vector<uint32_t>;

struct Keys : fixtures::PilotSystems {
    void Down(uint32_t vk) { Read(kInputKeyDown, vk, 0); }
    // A keyboard key-up carries the window's key data, never the float 0.0.
    void Up(uint32_t vk) { Read(kInputKeyUp, vk, 0xC0000001u); }
    void Read(uint32_t id, MsgWord p1, MsgWord p2) {
        plane->PostMessage(kGroupInput, id, p1, p2, 0);
        EXPECT_EQ(plane->ReadMessages(), 1);
    }
    // The kill events posted to the director since the last call, freed here.
    std::vector<MissionEvent> Kills() {
        std::vector<MissionEvent> kills;
        for (PostedMessage m{}; director->GetMessage(m), m.group != 0;) {
            std::unique_ptr<MissionEvent> event(WordPtr<MissionEvent>(m.p3));
            if (m.id == kDirectorDestroyed && event) kills.push_back(*event);
        }
        return kills;
    }
};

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

}  // namespace
