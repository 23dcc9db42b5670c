// Boats and guns on the flight bench of the built sample tree: kind-5 rounds sink a Daduz attack
// ship, which reports its destruction and silences the guns around it, and an enemy gun site
// fires at the player's aircraft flying past, who hears the warnings by distance.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "app/kernel/blast_report.h"
#include "app/kernel/mission_event.h"
#include "render/motion/motion_instance.h"
#include "render/scene/object_node_list.h"
#include "sim/boat/boat_object.h"
#include "sim/explosion/explosion_object.h"
#include "sim/explosion/smoke_effect_object.h"
#include "sim/guns/gun_data_loader.h"
#include "sim/guns/stationary_gun_mgr.h"
#include "tests/fixtures/flight_bench.h"
#include "tests/sim/guns/bench_mission.h"

namespace {

constexpr uint32_t kDaduzAttackShip = 29;

struct BoatsAndGunsOnTheBench : ::testing::Test {
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(bench.Build(error)) << error;
    }
    // The player's aircraft, then the listeners and the guns of the sample tree on its kernel.
    CPlaneObject* Start(const Vector3& at, float heading) {
        CPlaneObject* player = bench.MakeAircraft(0, at, 400.0f, heading, fixtures::BenchRole::Player);
        player->objectId = 0;
        list = player->ExecuteList();
        office = player->PostOffice();
        director = new RecordingProcess(*bench.World(), *list, *office, kTypeMissionDirector, kGroupMissionDirector);
        sounds = new RecordingProcess(*bench.World(), *list, *office, kTypeSoundManager, kGroupSound);
        guns = new StationaryGunMgr(bench.World(), list, office, bench.scene);
        EXPECT_EQ(LoadStationaryGunData(*guns, DefaultGunDataName()), 1);
        return player;
    }
    // What the listener heard so far, the records freed.
    static std::vector<PostedMessage> Heard(CProcess& listener) {
        std::vector<PostedMessage> out;
        for (PostedMessage m; listener.GetMessage(m), m.group != 0;) {
            if (m.group == kGroupMissionDirector) delete WordPtr<MissionEvent>(m.p3);
            out.push_back(m);
        }
        return out;
    }
    template <class Object>
    std::vector<Object*> Objects(uint32_t category) const {
        std::vector<Object*> out;
        ObjectNode* nodes = bench.scene->CollectObjectsByMask(category);
        for (ObjectNode* n = nodes; n; n = n->next)
            if (auto* o = dynamic_cast<Object*>(n->object)) out.push_back(o);
        FreePtrNodeList(&nodes);
        return out;
    }

    // A process that keeps its queue for the test to read.
    struct RecordingProcess : CProcess {
        RecordingProcess(CGameWorld& w, CExecuteList& executeList, CPostOffice& postOffice, int32_t type, uint32_t mask)
            : CProcess(&w, &executeList, &postOffice, type, 0, mask) {}
        int Run() override { return 1; }
    };

    fixtures::FlightBench bench;
    CExecuteList* list = nullptr;
    CPostOffice* office = nullptr;
    RecordingProcess* director = nullptr;
    RecordingProcess* sounds = nullptr;
    StationaryGunMgr* guns = nullptr;
};

TEST_F(BoatsAndGunsOnTheBench, KindFiveRoundsSinkADaduzBoatThatSilencesTheGunsAroundIt) {
    ASSERT_NE(bench.scene->LoadModel("Models\\Daduz Attack Ship", kDaduzAttackShip), nullptr);
    CPlaneObject* player = Start({25000, -414000, -1500}, 3.14159f);
    // Off the main island's south shore, within 3000 ft of its two coast guns.
    auto* boat = new CBoatObject(bench.World(), list, office, bench.scene, kDaduzAttackShip);
    PlaceBoat(*boat, 2, 1, 22500.0, -415000.0, 90.0f);
    ASSERT_NE(boat->force, nullptr);
    std::map<std::string, bool> near;
    for (const auto& gun : guns->guns) {
        Vector3 d;
        near[gun->name] = VecLength(VecSub(d, gun->position, boat->position)) <= 3000.0f;
    }
    ASSERT_TRUE(bench.Step(1));

    // One kind-5 round at a time from the north across the hull, a foot above the water.
    int fired = 0;
    size_t burnExplosions = 0;
    for (int frame = 0; frame < 600 && !boat->Sunk; ++frame) {
        if (frame % 10 == 0) {
            CExplosionObject* round = CreateMunition(bench.World(), list, office, bench.scene, kModelOrdnance, 5);
            ASSERT_NE(round, nullptr);
            round->shooterId = player->objectId;
            round->shooter = WorldObjectRef(player);
            round->position = round->launchPoint = {boat->position.x + 600.0f, boat->position.y + 50.0f, -1.0f};
            round->Velocity = {-2000.0f, 0.0f, 0.0f};
            ++fired;
        }
        const bool wasBurning = boat->SmokeStarted != 0;
        ASSERT_TRUE(bench.Step(1));
        if (!wasBurning && boat->SmokeStarted) {
            EXPECT_EQ(boat->Sunk, 0u) << "burning first, sinking later";
            EXPECT_EQ(Objects<CSmokeEffectObject>(kCategorySmoke).size(), 1u);
            for (CExplosionObject* e : Objects<CExplosionObject>(kCategoryMunitions)) burnExplosions += e->kind == 999;
        }
    }
    ASSERT_EQ(boat->Sunk, 1u) << fired << " rounds, damage " << boat->Damage;
    EXPECT_EQ(burnExplosions, 1u);
    EXPECT_EQ(boat->Damage, 480.0f) << "four rounds of 120 against a limit of 400";
    EXPECT_EQ(boat->motionInstance->CurrentVariant(), boat->motionInstance->MotionFindIndex(1));
    EXPECT_EQ(Objects<CSmokeEffectObject>(kCategorySmoke).size(), 2u);
    size_t boatExplosions = 0;
    for (CExplosionObject* e : Objects<CExplosionObject>(kCategoryMunitions)) boatExplosions += e->kind == 999;
    EXPECT_GE(boatExplosions, 1u) << "the sinking explosion";

    int destroyedEvents = 0;
    for (const PostedMessage& m : Heard(*director))
        destroyedEvents += m.id == kDirectorDestroyed && WordFloat(m.p2) == 2.0f && m.p1 == 0;
    EXPECT_EQ(destroyedEvents, 1);
    ASSERT_TRUE(bench.Step(1));
    int silenced = 0;
    for (const auto& gun : guns->guns) {
        EXPECT_EQ(!gun->Working(), near[gun->name]) << gun->name;
        silenced += !gun->Working();
    }
    EXPECT_EQ(silenced, 2);
}

TEST_F(BoatsAndGunsOnTheBench, AnEnemyGunSiteFiresAtThePlayerFlyingPastWhoHearsItByDistance) {
    // East past the gun site west of the main island's gun sites, 2000 ft north of it at 1000 ft.
    const Vector3 siteAt{64000.0f, -424600.0f, -12.0f};
    CPlaneObject* player = Start({siteAt.x + 2000.0f, siteAt.y - 9000.0f, -1000.0f}, 1.5708f);
    const CStationaryGun* site = nullptr;
    for (const auto& gun : guns->guns)
        if (std::string(gun->name) == "GunSiteWest$END") site = gun.get();
    ASSERT_NE(site, nullptr);
    ASSERT_FLOAT_EQ(site->position.y, siteAt.y);
    player->throttle = fixtures::TrimThrottle(player, 400.0f);
    std::map<uint32_t, int> warnings;
    std::set<uint32_t> siteRounds;
    for (int frame = 0; frame < fixtures::FlightBench::FramesFor(30.0f); ++frame) {
        fixtures::PitchFor(player, fixtures::HoldHeight(player, -1000.0f));
        ASSERT_TRUE(bench.Step(1));
        for (CExplosionObject* round : Objects<CExplosionObject>(kCategoryMunitions))
            if (round->shooterId == site->id && round->kind == 6) siteRounds.insert(round->serial);
        for (const PostedMessage& m : Heard(*sounds)) {
            if (m.id != kSoundGunsNear && m.id != kSoundGunsFar) continue;
            ++warnings[m.id];
            // The warning goes by the distance of a gun that fired at the player this frame.
            bool inBand = false;
            for (const auto& gun : guns->guns) {
                Vector3 d;
                const float distance = VecLength(VecSub(d, player->position, gun->position));
                if (gun->side == 1 && gun->lastShotTime == bench.Clock())
                    inBand = inBand ||
                             (m.id == kSoundGunsNear ? distance < 5280.0f : distance >= 5280.0f && distance < 15840.0f);
            }
            EXPECT_TRUE(inBand) << m.id << " at " << bench.Clock();
        }
    }
    EXPECT_GT(siteRounds.size(), 5u);
    EXPECT_GT(warnings[kSoundGunsNear], 0);
    EXPECT_GT(warnings[kSoundGunsFar], 0);
}

}  // namespace
