// The developer's keys: the kills of the first enemy or friend, the scoring events, the
// landing, the explosion statistics, the threat report and the moves by 1000 ft.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kernel/address_book.h"
#include "render/model/model.h"
#include "tests/sim/aircraft/keys_fixture.h"

namespace {

// The player gets the id 6, so that a kill credited to the player can be told from one credited to
// shooter 0.
struct DeveloperKeys : fixtures::KeyCommands {
    void SetUp() override {
        KeyCommands::SetUp();
        k.world.developerMode = 1;
        plane->objectId = 6;
    }
};

TEST_F(DeveloperKeys, TheKillsTakeTheFirstAircraftThatQualifiesInSceneOrder) {
    // Stands first in the list, so a search that did not skip aircraft at their damage limit would
    // pick it instead of the enemy.
    CPlaneObject* downed = Listed(1, 1);
    downed->damage = downed->damageLimit;  // already at its limit
    CPlaneObject* enemy = Listed(2, 1, 12);
    enemy->scoreValue = 800;
    enemy->skillLevel = 2.7f;
    // A removed aircraft on the player's side, placed ahead of the friend to show that it is
    // passed over.
    CPlaneObject* parked = Listed(3, 0);
    parked->removed = 1;
    CPlaneObject* friendly = Listed(4, 0, 4);
    friendly->scoreValue = 300;

    struct Case {
        uint32_t vk;
        bool shift;
        CPlaneObject* victim;
        int32_t shooter;
    };
    for (const Case& c : {Case{'I', true, enemy, 0}, Case{'Y', true, enemy, 6}, Case{'Q', false, friendly, 6}}) {
        // The key before left its victim past the limit, where it would no longer qualify.
        c.victim->damage = 0.0f;
        c.shift ? ShiftPress(c.vk) : Press(c.vk);
        EXPECT_FLOAT_EQ(c.victim->damage, c.victim->damageLimit * 1.25f) << char(c.vk);
        const std::vector<DirectorMessage> told = Director();
        ASSERT_EQ(told.size(), 1u) << char(c.vk);
        EXPECT_EQ(told[0].p1, static_cast<uint32_t>(c.shooter)) << char(c.vk);
        // The victim's id travels as a float, while the shooter's is an integer.
        EXPECT_EQ(told[0].p2, static_cast<float>(c.victim->objectId)) << char(c.vk);
        ASSERT_TRUE(told[0].withEvent);
        const MissionEvent& e = told[0].event;
        EXPECT_EQ(e.vehicleKind, static_cast<int32_t>(c.victim->modelId)) << char(c.vk);
        EXPECT_EQ(e.side, c.victim->side) << char(c.vk);
        EXPECT_EQ(e.value, c.victim->scoreValue) << char(c.vk);
        EXPECT_EQ(e.shooter, c.shooter) << char(c.vk);
        // The level is the skill without its fraction, 2.7 giving 2.
        EXPECT_EQ(e.level, c.victim == enemy ? 2 : 1) << char(c.vk);
    }
    // With every enemy at its limit there is nobody left to kill.
    ShiftPress('I');
    EXPECT_TRUE(Director().empty());
    EXPECT_EQ(downed->damage, downed->damageLimit);
}

TEST_F(DeveloperKeys, TheScoringEventsAndTheLanding) {
    Press('D');
    Press('G');
    Press('J');
    // One reading after three presses returns the messages in the order of the keys, which the
    // indices below rely on.
    const std::vector<DirectorMessage> told = Director();
    ASSERT_EQ(told.size(), 3u);
    struct Expected {
        int32_t objectClass, side, value, shooter;
    };
    // The events of D and G. They need no aircraft in the scene: class, side, value and shooter
    // are fixed, and 99 stands where a kill has the victim's id.
    const Expected events[] = {{6, 0, 1000, 0}, {5, 1, 6000, 2}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(told[i].id, kDirectorDestroyed);
        EXPECT_EQ(told[i].p1, static_cast<uint32_t>(events[i].shooter));
        EXPECT_EQ(told[i].p2, 99.0f);
        ASSERT_TRUE(told[i].withEvent);
        EXPECT_EQ(told[i].event.objectClass, events[i].objectClass);
        EXPECT_EQ(told[i].event.side, events[i].side);
        EXPECT_EQ(told[i].event.value, events[i].value);
        EXPECT_EQ(told[i].event.shooter, events[i].shooter);
    }
    EXPECT_EQ(told[2].id, kDirectorLanding);
    // The landing names the player's own id.
    EXPECT_EQ(told[2].p1, 6u);
    EXPECT_EQ(told[2].p2, 1.0f);
}

TEST_F(DeveloperKeys, TheExplosionStatisticsNeedTheOrdnanceModel) {
    Press('W');
    EXPECT_TRUE(ReportLines().empty());
    AddModel(kModelOrdnance);
    Press('W');
    EXPECT_FALSE(ReportLines().empty());
}

TEST_F(DeveloperKeys, TheThreatReportNamesEveryAircraftWithAThreat) {
    // The second aircraft has no threat and must be missing from the report, while the other two
    // appear in list order.
    Listed(1, 1, 10)->control->BestHostile = plane;
    Listed(2, 1, 12);
    Listed(3, 1, 14)->control->BestHostile = plane;
    ShiftPress('N');
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"ArcraftType Daruzi  WldUID= 1 Most threat WldUID= 6",
                                                       "ArcraftType OtherAC  WldUID= 3 Most threat WldUID= 6"}));
}

TEST_F(DeveloperKeys, ShiftedDigitsAndUMoveTheAircraftByAThousandFeet) {
    struct Case {
        uint32_t vk;
        Vector3 moved;
    };
    // U climbs, 8 and 7 go east and west, 0 and 9 north and south. Shift 6 is there to show that a
    // neighbouring digit moves nothing.
    for (const Case& c : {Case{'U', {0, 0, -1000}}, Case{'8', {0, 1000, 0}}, Case{'7', {0, -1000, 0}},
                          Case{'0', {1000, 0, 0}}, Case{'9', {-1000, 0, 0}}, Case{'6', {0, 0, 0}}}) {
        // Float and double positions are both put back, since the moves would otherwise add up
        // from key to key, and both are checked because they must stay equal.
        plane->position = {100.0f, 200.0f, -5000.0f};
        plane->positionDouble[0] = 100.0;
        plane->positionDouble[1] = 200.0;
        plane->positionDouble[2] = -5000.0;
        ShiftPress(c.vk);
        const Vector3 expected{100.0f + c.moved.x, 200.0f + c.moved.y, -5000.0f + c.moved.z};
        EXPECT_EQ(plane->position.x, expected.x) << char(c.vk);
        EXPECT_EQ(plane->position.y, expected.y) << char(c.vk);
        EXPECT_EQ(plane->position.z, expected.z) << char(c.vk);
        EXPECT_EQ(plane->positionDouble[0], expected.x) << char(c.vk);
        EXPECT_EQ(plane->positionDouble[1], expected.y) << char(c.vk);
        EXPECT_EQ(plane->positionDouble[2], expected.z) << char(c.vk);
    }
}

}  // namespace
