// AI gunnery and the rear gunner: the fuel margin and the live-round cap, the turret's strict
// cone, the gunner's ranges and fuel floor, and the rear-threat scan with its headings, its
// elevation limit and the approach voice.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/stores/weapon_record.h"
#include "tests/sim/aircraft/weapons_fixture.h"

namespace {

// Calls the AI guns, the rear gunner's turrets and the rear-threat scan one at a time and checks
// the rounds, fuel, sounds and network records they leave. The scan puts the enemy it picks into
// turretTarget and FireGunnerTurrets shoots at whatever that reference resolves to, so the gunner
// tests set it by hand. Each gun station keeps the time of its last shot, which is why tests that
// fire repeatedly move executeList.clock on between calls.
constexpr float kDegree = 0.017453293f;

struct AiGuns : fixtures::WeaponsScene {};

TEST_F(AiGuns, FixedGunsFireAStepAheadWithTheBareIndexAndTheReadyTurretOnlyPays) {
    CPlaneObject* p = Fighter(false, 7);
    // A slot base other than zero makes the difference visible: with it added, the shooter would
    // be 11 and not 7.
    k.world.netSlotBase = 4;
    p->FireAiGuns();
    ASSERT_EQ(Rounds().size(), 2u);
    CExplosionObject* round = Rounds()[0];
    // At 500 ft/s a step of 0.088889 s carries the round 44.4 ft beyond 1006, to about 1050.4.
    EXPECT_NEAR(round->position.x, 1006.0f + 500.0f * 0.088889f, 1e-3f);
    EXPECT_EQ(round->shooterId, 7);
    EXPECT_EQ(round->shooter.Resolve(k.world), p);
    // Each station costs 0.5, so 300 - 3 * 0.5 = 298.5 although only two rounds exist. The turret
    // is also stamped with the present clock, 100.
    EXPECT_FLOAT_EQ(p->internalFuel, 298.5f);  // three stations' rounds, the turret's too
    EXPECT_FLOAT_EQ(p->gunLastShot[2], 100.0f);
    EXPECT_TRUE(Sounds().empty());
    // So the cannon finds its turret not ready in the same update.
    CPlaneObject* target = Enemy({500, 2000, -5000});
    p->FireAiCannon(target);
    EXPECT_EQ(Rounds().size(), 2u);
}

TEST_F(AiGuns, NoRoundWithoutFuelMarginWhile30ExplosionsLiveOrOnceDestroyed) {
    CPlaneObject* p = Fighter(false);
    CPlaneObject* target = Enemy({500, 2000, -5000});
    struct Case {
        const char* what;
        float margin;
        int32_t live;
        float damage;
    };
    // Each case breaks one condition and leaves the other two in order, so a refusal has a single
    // cause. The unchanged fuel shows that a refused call pays nothing.
    for (const Case& c :
         {Case{"margin 0", 0.0f, 0, 0.0f}, Case{"30 live", 10.0f, 30, 0.0f}, Case{"destroyed", 10.0f, 0, 20.0f}}) {
        SCOPED_TRACE(c.what);
        p->fuelMargin = c.margin;
        k.world.liveExplosions = c.live;
        p->damage = c.damage;
        p->FireAiGuns();
        p->FireAiCannon(target);
        EXPECT_TRUE(Rounds().empty());
        EXPECT_FLOAT_EQ(p->internalFuel, 300.0f);
    }
}

TEST_F(AiGuns, TheCannonFiresOneLightRoundOnlyStrictlyInsideTheTurretCone) {
    CPlaneObject* p = Fighter(false);
    p->gunStationCount = 4;
    p->gunKind[3] = 1;
    p->gunTurret[3] = 1;
    p->gunDirection[3] = {-1, 0, 0};
    p->gunConeCos[3] = 0.5f;
    p->gunMuzzleSpeed[3] = 2600.0f;
    p->gunKind[2] = 3;
    // A target dead astern gives a cosine of 1 for a turret facing aft. Station 3 has a limit of
    // 0.5, a half angle of 60 degrees, and 1 > 0.5 passes; here 1 > 1 fails.
    p->gunConeCos[2] = 1.0f;  // the target dead astern lies exactly on this cone
    CPlaneObject* target = Enemy({500, 2000, -5000});
    // With the target at rest the aim stays straight aft, which the exact -1 expected below
    // depends on.
    target->Velocity = {0, 0, 0};
    p->FireAiCannon(target);
    ASSERT_EQ(Rounds().size(), 1u);  // station 3 only; station 2 stays ready
    EXPECT_EQ(Rounds()[0]->kind, 1);
    EXPECT_FLOAT_EQ(Rounds()[0]->forward.x, -1.0f);
    // The round keeps the aircraft's own 500 ft/s, so it flies aft at 2100 ft/s and not 2600.
    EXPECT_FLOAT_EQ(Rounds()[0]->Velocity.x, 500.0f - 2600.0f);
    EXPECT_EQ(p->gunLastShot[2], 0.0f);
    EXPECT_FLOAT_EQ(p->internalFuel, 299.5f);
    // The cosine of 1 now passes at station 2 as well. Its stamp becomes 101 while station 3 keeps
    // 100, because the call ends with the first station that fires.
    p->gunConeCos[2] = 0.999f;
    k.executeList.clock += 1.0f;
    p->FireAiCannon(target);
    ASSERT_EQ(Rounds().size(), 2u);  // station 2 first now, and one station a call
    EXPECT_EQ(p->gunLastShot[2], 101.0f);
    EXPECT_EQ(p->gunLastShot[3], 100.0f);
}

struct Gunner : fixtures::WeaponsScene {
    CPlaneObject* Player() {
        CPlaneObject* p = Fighter(true);
        p->gunnerPresent = 1;
        return p;
    }
};

TEST_F(Gunner, FiresOnlyBetween20And1800FeetAboveTheFuelFloor) {
    StartPeerGame();
    CPlaneObject* p = Player();
    struct Case {
        float range, fuel;
        bool fires;
    };
    // Both range limits and the fuel floor are exclusive: 20 ft, 1800 ft and 100 lb are refused,
    // while 21 ft and 100.5 lb fire.
    for (const Case& c : {Case{20, 300, false}, Case{1800, 300, false}, Case{21, 300, true}, Case{1000, 100, false},
                          Case{1000, 100.5f, true}}) {
        SCOPED_TRACE(testing::Message() << c.range << " ft, " << c.fuel << " lb");
        CPlaneObject* target = Enemy({1000 - c.range, 2000, -5000});
        p->turretTarget = WorldObjectRef(target);
        p->internalFuel = c.fuel;
        // A second passes between cases, so a refusal can't come from the shot of the case before.
        k.executeList.clock += 1.0f;
        p->FireGunnerTurrets();
        // The fourth case follows one that fired, so its 0 shows that the flag does not stay up
        // from an earlier shot.
        EXPECT_EQ(p->gunnerFired, c.fires ? 1 : 0);
        EXPECT_EQ(Rounds().size(), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(Rounds()[0]->kind, 10);
            EXPECT_EQ(Rounds()[0]->shooterId, 6);
            EXPECT_EQ(Sounds().back(), kSoundCannonRound);
            ASSERT_FALSE(sender.records.empty());
            // The round made here is of kind 10, but the record sent for it carries kind 1.
            EXPECT_EQ(sender.Field<int32_t>(sender.records.size() - 1, weapon_record::kKind), 1);
            // The record starts the round where it starts here, already a step ahead.
            EXPECT_FLOAT_EQ(sender.Field<double>(sender.records.size() - 1, weapon_record::kNorth),
                            Rounds()[0]->position.x);
        }
        DeleteRounds();
        delete target;
    }
}

TEST_F(Gunner, ATargetDestroyedOrDeletedSinceTheScanIsLeftAlone) {
    CPlaneObject* p = Player();
    CPlaneObject* target = Enemy({500, 2000, -5000});
    p->turretTarget = WorldObjectRef(target);
    target->damage = target->damageLimit;
    p->FireGunnerTurrets();
    EXPECT_TRUE(Rounds().empty());
    // The reference still names the deleted aircraft. The next call has to notice that it is gone
    // instead of following a stale pointer.
    delete target;
    p->FireGunnerTurrets();
    EXPECT_TRUE(Rounds().empty());
    EXPECT_EQ(p->gunnerFired, 0);
    p->gunnerOn = 0;
    // A fresh, undamaged target 500 ft astern is well within range, so only gunnerOn can hold the
    // fire.
    p->turretTarget = WorldObjectRef(Enemy({500, 2000, -5000}));
    p->FireGunnerTurrets();
    EXPECT_TRUE(Rounds().empty());
}

struct RearScan : fixtures::WeaponsScene {
    void SetUp() override {
        WeaponsScene::SetUp();
        k.executeList.oneSecondFlag = 1;
        player = Fighter(true);
        player->position = {0, 0, -5000};
        player->masterMode = 0;
    }
    // The enemy `range` ft away, `bearing` degrees off the nose and `elevation` degrees above,
    // flying `headingDegrees`.
    CPlaneObject* At(float range, float bearing, float elevation, float headingDegrees) {
        // The bearing counts from the player's present heading, so a test that turns the player
        // must do so before calling At. The third coordinate points down, so height is subtracted:
        // 1000 ft at bearing 180 and elevation 10, heading north, gives x = -985 and z = -5174.
        const float b = player->heading + bearing * kDegree;
        const float e = elevation * kDegree;
        return Enemy(
            {range * std::cos(e) * std::cos(b), range * std::cos(e) * std::sin(b), -5000.0f - range * std::sin(e)},
            headingDegrees * kDegree);
    }
    CPlaneObject* player = nullptr;
};

TEST_F(RearScan, AnEnemyDeadAsternOnTheSameHeadingRaisesTheThreatInside1584Feet) {
    struct Case {
        float range;
        bool threat;
    };
    for (const Case& c : {Case{1583, true}, Case{1584, false}, Case{1600, false}}) {
        SCOPED_TRACE(c.range);
        CPlaneObject* enemy = At(c.range, 180, 0, 0);
        player->ScanRearThreats();
        EXPECT_EQ(player->threatFlag, c.threat ? 1 : 0);
        // The target is taken in all three cases; the 1584 ft limit governs the threat flag only.
        EXPECT_EQ(player->turretTarget.Resolve(k.world), enemy);
        delete enemy;
    }
}

TEST_F(RearScan, HeadingsMatchAcrossNorthAndOnTheWesternHalfToo) {
    struct Case {
        float own, other;
        bool match;
    };
    // Headings 5 and 355 are 10 degrees apart, though plain subtraction gives 350. A gap of 15
    // still matches and 25 does not. The 250 degree cases start above pi, so they also test the
    // wrapping.
    for (const Case& c : {Case{5, 355, true}, Case{250, 250, true}, Case{250, 265, true}, Case{250, 275, false},
                          Case{359, 1, true}, Case{90, 120, false}}) {
        SCOPED_TRACE(testing::Message() << c.own << " and " << c.other);
        player->heading = c.own * kDegree;
        CPlaneObject* enemy = At(1000, 180, 0, c.other);
        player->ScanRearThreats();
        EXPECT_EQ(player->threatFlag, c.match ? 1 : 0);
        EXPECT_LE(player->heading, 3.14159266f);  // written back wrapped
        delete enemy;
    }
}

TEST_F(RearScan, TenDegreesAboveTheTailCountsFiftyOnlyAfterAnEarlierEnemySetTheMark) {
    CPlaneObject* above = At(1000, 180, 10, 0);
    player->ScanRearThreats();
    EXPECT_EQ(player->threatFlag, 1);
    delete above;

    // Cleared by hand, so that Empty below tells what this scan did and not what the last one
    // left.
    player->turretTarget.Reset();
    CPlaneObject* steep = At(1000, 180, 50, 0);
    player->ScanRearThreats();
    EXPECT_EQ(player->threatFlag, 0);
    EXPECT_TRUE(player->turretTarget.Empty());
    delete steep;

    // This enemy must be made before the steep one, since the mark helps only enemies scanned
    // after it. At 1700 ft it can't raise the threat itself, so the flag must come from the steep
    // one.
    CPlaneObject* level = At(1700, 180, 0, 0);  // sets the mark, too far for the threat
    steep = At(1000, 180, 50, 0);
    player->ScanRearThreats();
    EXPECT_EQ(player->turretTarget.Resolve(k.world), steep);
    EXPECT_EQ(player->threatFlag, 1);
    delete level;
    delete steep;
}

TEST_F(RearScan, TheApproachVoiceComesAfter60SecondsThenAtMostEvery360AndOnlyOnTheTick) {
    CPlaneObject* enemy = At(10000, 0, 0, 180);
    struct Step {
        float clock;
        bool voice;
    };
    // The first wait counts from 100: at 160 exactly 60 s have passed, which is not enough, and
    // 161 speaks. From there 520 is 359 s later and stays silent, and 522 is 361 s later and
    // speaks.
    for (const Step& s :
         {Step{100, false}, Step{160, false}, Step{161, true}, Step{500, false}, Step{520, false}, Step{522, true}}) {
        SCOPED_TRACE(s.clock);
        ClearPosted();
        k.executeList.clock = s.clock;
        player->ScanRearThreats();
        EXPECT_EQ(Sounds(), s.voice ? std::vector<uint32_t>{kVoiceEnemyApproachUsa} : std::vector<uint32_t>{});
    }
    k.executeList.oneSecondFlag = 0;
    // The last voice came at 522, so the 360 s are long over and only the lowered flag can keep
    // the scan silent.
    k.executeList.clock = 2000;
    ClearPosted();
    player->ScanRearThreats();
    EXPECT_TRUE(Sounds().empty());
    // In air-to-air the voice waits for the flag to be raised again.
    k.executeList.oneSecondFlag = 1;
    player->masterMode = 1;
    player->ScanRearThreats();
    EXPECT_EQ(player->proximityFlag, 0);
    EXPECT_TRUE(Sounds().empty());
    delete enemy;
}

}  // namespace
