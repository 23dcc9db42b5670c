/*
 * Loads target groups from a kit-built database and follows damage through them: a shot enters at
 * CheckHit, or a test calls ApplyDamage directly, element and group totals grow, and the outcome
 * is posted to the mission director, the guns and the network. Recording processes stand in for
 * those three listeners and a recording sink takes the explosions, so the tests read back what was
 * sent and in which order. The fixture has to write the profile and model and set up the scene and
 * mission area before Load(), since groups are placed and numbered while loading.
 */
#include "render/target/target_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/kernel/blast_report.h"
#include "app/kernel/mission_event.h"
#include "app/report/message_report.h"
#include "render/motion/target_instance.h"
#include "render/scene/scene_object.h"
#include "render/target/defender_aircraft.h"
#include "render/target/element_explosions.h"
#include "render/viewport/viewport_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/motion_fixture.h"
#include "tools/kit/tdb/tdb_writer.h"

namespace {

using fixtures::BoxPart;

struct Explosion {
    Vector3 at;
    float scale;
};
// Keeps the explosions in the order they were made, so a test can match them to its hits by index.
struct RecordingExplosions : ElementExplosions {
    void ExplodeElement(const Vector3& at, float scale) override { made.push_back({at, scale}); }
    std::vector<Explosion> made;
};

// An aircraft as the alert sees it: a category-1 world object with the fields it reads.
class FakeAircraft : public CWorldObject, public DefenderAircraft {
public:
    FakeAircraft(Kernel& k, CSceneObject* inScene, int32_t index, bool human, int32_t side, const Vector3& at,
                 float damage = 0.0f)
        : CWorldObject(&k.world, &k.executeList, &k.postOffice, inScene, 1, 9999, 1, 0),
          index_(index),
          human_(human),
          side_(side),
          damage_(damage) {
        // World x runs north, y east and z down, so an altitude of 1000 ft is written as -1000.
        position = at;
    }
    int32_t DefenderVehicleIndex() const override { return index_; }
    bool DefenderIsHuman() const override { return human_; }
    int32_t DefenderSide() const override { return side_; }
    float DefenderDamage() const override { return damage_; }
    // With a limit of 1 the damage is itself the fraction of the limit: 0.6 means 60 percent.
    float DefenderDamageLimit() const override { return 1.0f; }
    void EngageShooter(CWorldObject* shooter) override { engaged = shooter; }
    CWorldObject* engaged = nullptr;

private:
    int32_t index_;
    bool human_;
    int32_t side_;
    float damage_;
};

// Three buildings of one group, each its own zone, standing so that their reference points lie
// on the ground (world z 0, as the group stands at -0.5 without terrain): element 0 east of the
// origin (model x 10 to 30), element 1 west of it (-30 to -10), element 2 north-east (x 20 to
// 40, z 40 to 60). Variant 1 is the wreck.
KitMotionModel GroupModel() {
    // Model axes are x east, y up and z north. A model point (x, y, z) therefore lands at world
    // (group.x + z, group.y + x, group.z - y), which is the conversion behind the expected
    // positions in the tests.
    auto parts = [] {
        std::vector<KitMotionPart> p = {
            BoxPart("Element0", 0, {10, -10.5f, -10}, {30, 9.5f, 10}),
            BoxPart("Element1", 1, {-30, -10.5f, -10}, {-10, 9.5f, 10}),
            BoxPart("Element2", 2, {20, -10.5f, 40}, {40, 9.5f, 60}),
            BoxPart("Zone0", 100, {10, -10.5f, -10}, {30, 9.5f, 10}),
            BoxPart("Zone1", 101, {-30, -10.5f, -10}, {-10, 9.5f, 10}),
            BoxPart("Zone2", 102, {20, -10.5f, 40}, {40, 9.5f, 60}),
        };
        // The corner farthest from the origin is element 2's at (40, -10.5, 60), about 73 ft away,
        // so 80 encloses all the boxes.
        for (KitMotionPart& part : p) part.radius = 80;  // the whole group's sphere
        return p;
    };
    KitMotionModel model = fixtures::OneVariant({fixtures::Level(0, parts())});
    // The wreck has the same boxes as the intact variant, so changing an element's variant does
    // not move its faces.
    model.variants.push_back({"wreck", 1, {fixtures::Level(0, parts())}});
    return model;
}

// A group of three counted elements without limits of their own: each takes the default of 10000,
// and the group's total is 30000. The differing last values, 2, 1.5 and 1, come back as explosion
// scales and tell the elements apart.
KitTargetDatabase Database(float x, float y) {
    KitTargetDatabase db;
    db.meshNames = {"Base.mdl"};
    db.defaultDamageLimit = 10000;
    KitTargetGroup g;
    g.name = "Depot";
    g.groupId = 4;
    g.meshName = "Base.mdl";
    g.x = x;
    g.y = y;
    g.type = 6;
    g.side = 1;
    g.elements = {KitTargetElement{1, 0, 0, 0, -1, {}, 2.0f}, KitTargetElement{1, 1, 0, 0, -1, {}, 1.5f},
                  KitTargetElement{1, 2, 0, 0, -1, {}, 1.0f}};
    db.groups = {g};
    return db;
}

struct TargetManagerTest : ::testing::Test, fixtures::MotionFiles {
    Kernel k;
    MessageReportCapture reports;
    CSceneObject* scene = nullptr;
    TargetManager* manager = nullptr;
    RecordingExplosions explosions;
    // Listeners of the groups the manager posts to; the world deletes them with the rest.
    RecordingProcess& director = *new RecordingProcess(k, 16, "director", nullptr, kGroupMissionDirector);
    RecordingProcess& guns = *new RecordingProcess(k, 21, "guns", nullptr, kGroupGuns);
    RecordingProcess& network = *new RecordingProcess(k, 27, "network", nullptr, kGroupNetwork);

    // The profile ties zones 0 to 2 to the model parts Zone0 to Zone2 by name, so these names must
    // agree with GroupModel(). The area's radius of 211200 ft is 40 miles, which takes in a group
    // at (5000, 1000). Reports made during the setup are cleared so that a test sees its own.
    void SetUp() override {
        WriteProfile("Base", "[Bounding Boxes]\nZoneList = 0, 1, 2\nZone_0 = Zone0\nZone_1 = Zone1\nZone_2 = Zone2\n");
        dir.Write("Models/Base.mdl", fixtures::MotionModelBytes(GroupModel()));
        auto* viewport = new CViewportObject(&k.world, &k.executeList, &k.postOffice, &k.appState);
        scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, viewport);
        k.world.missionAreas.count = 1;
        k.world.missionAreas.radii[0] = 211200.0f;
        reports.Clear();
    }
    // The listeners are drained before the world deletes its objects, because guns and director
    // are references to two of those objects and would dangle afterwards.
    void TearDown() override {
        // What the tests left unread is the listeners' to free, as the receivers would.
        for (const PostedMessage& m : guns.Drain()) delete WordPtr<BlastReport>(m.p3);
        for (const PostedMessage& m : director.Drain()) delete WordPtr<MissionEvent>(m.p3);
        k.world.DeleteAllObjects();
    }

    // Makes a new manager on each call. An earlier one stays in the world with its groups, but
    // `manager`, and with it Group(), Damage() and Hit(), then means the new one. The result is
    // the loader's: 1 for success, 0 for failure. The stream starts after the four magic bytes.
    int Load(const KitTargetDatabase& db) {
        manager = new TargetManager(&k.world, &k.executeList, &k.postOffice, scene, 0);
        manager->SetElementExplosions(&explosions);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(BuildTargetDatabase(db, bytes, error, false)) << error;
        std::istringstream in(std::string(bytes.begin() + 4, bytes.end()));
        return TargetManagerLoad(*manager, in);
    }
    // Uses at(), so a test that goes on after a load without groups gets an exception instead of
    // an invalid reference.
    CTargetGroup& Group() { return *manager->groups.at(0); }
    int32_t Damage(int i) { return Group().elements.at(size_t(i)).damage; }
    // Note the order of CheckHit's arguments: the end of the path comes before its start. The 7 is
    // the shooter, the same number the tests give to ApplyDamage. Where CheckHit writes no hit
    // point, `hit` receives zeros.
    int Hit(const Vector3& from, const Vector3& to, float radius, int32_t damage, Vector3* hit = nullptr) {
        const float start[3] = {from.x, from.y, from.z}, end[3] = {to.x, to.y, to.z};
        float out[3] = {};
        const int r = manager->CheckHit(end, radius, 7, start, damage, out);
        if (hit) *hit = {out[0], out[1], out[2]};
        return r;
    }
};

TEST_F(TargetManagerTest, GroupsStandOnTheGroundInsideAnAreaAndFarBelowOutsideEvery) {
    ASSERT_EQ(Load(Database(5000, 1000)), 1) << reports.Texts()[0];
    EXPECT_TRUE(reports.Texts().empty());
    CTargetGroup& g = Group();
    EXPECT_EQ(g.modelId, 200);
    EXPECT_EQ(g.position.z, -0.5f) << "sea-level ground without terrain, half a foot up";
    EXPECT_EQ(g.scoreValue, 7500);
    EXPECT_EQ(g.damageTotal, 30000);
    ASSERT_NE(g.instance, nullptr);
    EXPECT_EQ(scene->renderList3.head->data, g.instance);
    // Element 2's box has its middle at model (30, -0.5, 50). From the group at (5000, 1000, -0.5)
    // that is north 5000 + 50, east 1000 + 30 and z -0.5 + 0.5 = 0.
    const Vector3 ref = g.elements[2].referencePoint;
    EXPECT_EQ(ref.x, 5050.0f);
    EXPECT_EQ(ref.y, 1030.0f);
    EXPECT_EQ(ref.z, 0.0f);
    // The group's id 4 times 1000, plus the element's id 2.
    EXPECT_EQ(g.elements[2].globalId, 4002);
    // Elements with zones are numbered in every game; only network games list them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g.elements[size_t(i)].onlineIndex, i);
    EXPECT_FALSE(manager->onlineIndexBuilt);

    // Outside every area (the area's edge itself is outside).
    k.world.missionAreas.radii[0] = 5000.0f;
    // Kept because Load() replaces `manager`. The first manager's group must stay where it was
    // although the area has shrunk: the area is consulted at loading, not afterwards.
    TargetManager* inside = manager;
    ASSERT_EQ(Load(Database(5000, 0)), 1);
    // z points down, so this is 20000 ft below sea level.
    EXPECT_EQ(Group().position.z, 20000.0f);
    EXPECT_EQ(inside->groups[0]->position.z, -0.5f);
}

TEST_F(TargetManagerTest, AFarGroupCanBeHitWhereItIsButNoSurfaceBurstReachesIt) {
    // No area at all counts as outside, like a position beyond the radius.
    k.world.missionAreas.count = 0;
    ASSERT_EQ(Load(Database(5000, 1000)), 1);
    ASSERT_EQ(Group().position.z, 20000.0f);
    // The munition ends at the surface right over the group. The group's base is nearly 20000 ft
    // lower, so no ground burst is made for it.
    EXPECT_EQ(Hit({5000, 1000, -100}, {5000, 1000, 0.5f}, 20, 500), 0);
    EXPECT_EQ(Damage(0) + Damage(1) + Damage(2), 0);
    // The same depth as the group, flying west from y 1060 to 1025: the path crosses element 0's
    // east face at y 1030. Element 1's nearest face, at y 990, is 40 ft from there and outside the
    // radius of 20.
    EXPECT_EQ(Hit({5000, 1060, 20000}, {5000, 1025, 20000}, 20, 500), 1);
    EXPECT_EQ(Damage(0), 500);
}

TEST_F(TargetManagerTest, ADirectHitTakesItsElementWholeAndTheRestByAreaOnly) {
    ASSERT_EQ(Load(Database(5000, 1000)), 1);
    Vector3 hit;
    // Flying west at the reference points' height into element 0's east face (model x 30).
    ASSERT_EQ(Hit({5000, 1060, 0}, {5000, 1025, 0}, 80, 1000, &hit), 1);
    EXPECT_FLOAT_EQ(hit.y, 1030.0f);
    EXPECT_EQ(Damage(0), 1000) << "the hit element is not damaged again by the area pass";
    // Element 1's east face lies 40 ft from the hit and element 2's south face 40 ft north of
    // it: 1 - (40 / 80)^2 of the damage each.
    EXPECT_EQ(Damage(1), 750);
    EXPECT_EQ(Damage(2), 750);
    // 1000 + 750 + 750: the group's damage is the sum of what its counted elements took.
    EXPECT_EQ(Group().damage, 2500);
}

TEST_F(TargetManagerTest, AGroundBurstHalfTheRadiusFromABoxGivesThreeQuartersOfTheDamage) {
    ASSERT_EQ(Load(Database(5000, 1000)), 1);
    Vector3 hit;
    // Falling at the group's origin, clear of every zone, to just below its base.
    ASSERT_EQ(Hit({5000, 1000, -100}, {5000, 1000, 0.0f}, 20, 1000, &hit), 1);
    EXPECT_EQ(hit.z, 0.0f) << "the ground below the munition";
    // Elements 0 and 1 begin 10 ft either side of the burst, so with a radius of 20 each takes 1 -
    // (10 / 20)^2 = 0.75 of 1000. Element 2's nearest edge is about 45 ft away.
    EXPECT_EQ(Damage(0), 750);
    EXPECT_EQ(Damage(1), 750);
    EXPECT_EQ(Damage(2), 0) << "beyond the radius";
    // Above the base by more than a foot no burst is made.
    EXPECT_EQ(Hit({5000, 1000, -100}, {5000, 1000, -1.6f}, 20, 1000), 0);
    // A radius at or below 0 damages nothing by area.
    manager->AreaDamage(Group(), Vector3{5000, 1000, 0}, 0.0f, 1000, 7, nullptr);
    manager->AreaDamage(Group(), Vector3{5000, 1000, 0}, -5.0f, 1000, 7, nullptr);
    // Still the value from the burst, so neither of the two calls has added anything.
    EXPECT_EQ(Damage(0), 750);
}

// The limits are 250, 250 and 500, in total 1000, so the group falls once its damage reaches 750.
// The hits are ordered to stop at half, then land exactly on three quarters, then strike a group
// already down.
TEST_F(TargetManagerTest, DamageBeyondTheLimitAddsOnlyTheRemainderAndTheGroupFallsOnceAtThreeQuarters) {
    KitTargetDatabase db = Database(5000, 1000);
    db.groups[0].elements[0].damageLimit = 250;
    db.groups[0].elements[1].damageLimit = 250;
    db.groups[0].elements[2].damageLimit = 500;
    ASSERT_EQ(Load(db), 1);
    CTargetGroup& g = Group();
    ASSERT_EQ(g.damageTotal, 1000);
    manager->ApplyDamage(g, g.elements[2], 400, 7);
    // Element 2 has 100 left of its 500, so 100 of these 300 are taken. The group stands at 500 of
    // 1000, short of the threshold, and the director hears nothing.
    manager->ApplyDamage(g, g.elements[2], 300, 7);
    EXPECT_EQ(g.elements[2].damage, 500);
    EXPECT_EQ(g.damage, 500) << "only the remainder of the second hit counts";
    EXPECT_EQ(g.elements[2].variant, 1);
    EXPECT_TRUE(director.Drain().empty());

    // 500 + 250 = 750 is exactly three quarters, which is enough to fall.
    manager->ApplyDamage(g, g.elements[0], 250, 7);
    EXPECT_EQ(g.damage, 1000) << "set to the total when the group falls";
    auto events = director.Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, kDirectorDestroyed);
    EXPECT_EQ(events[0].p1, 7u);
    EXPECT_EQ(WordFloat(events[0].p2), 4000.0f) << "the destroying element's global id";
    // The message carries a pointer whose ownership passes to the receiver. Having drained it, the
    // test must free it, as TearDown() no longer finds it in the queue.
    std::unique_ptr<MissionEvent> event(WordPtr<MissionEvent>(events[0].p3));
    EXPECT_EQ(event->objectClass, 6);
    EXPECT_EQ(event->side, 1);
    EXPECT_EQ(event->value, 7500);
    EXPECT_EQ(event->shooter, 7);
    EXPECT_EQ(event->vehicleKind, -1);

    manager->ApplyDamage(g, g.elements[1], 1000, 7);
    EXPECT_TRUE(director.Drain().empty()) << "a fallen group is reported once";
    // Each destroyed element and the group told the gun emplacements.
    auto blasts = guns.Drain();
    ASSERT_EQ(blasts.size(), 4u);
    // In order: element 2 destroyed, element 0 destroyed, the group's fall that element 0 caused,
    // and element 1 destroyed after it. The report of the group carries the group's own position.
    const uint32_t ids[] = {kBlastNearest, kBlastNearest, kBlastArea, kBlastNearest};
    for (size_t i = 0; i < 4; ++i) {
        std::unique_ptr<BlastReport> report(WordPtr<BlastReport>(blasts[i].p3));
        EXPECT_EQ(blasts[i].id, ids[i]);
        EXPECT_EQ(report->kind, 100);
        EXPECT_EQ(report->groupType, 6);
        if (ids[i] == kBlastArea) {
            EXPECT_EQ(report->x, 5000.0f);
        }
    }
    ASSERT_EQ(explosions.made.size(), 3u);
    EXPECT_EQ(explosions.made[0].scale, 1.0f);
    // Element 0's box spans model x 10 to 30, so its middle lies at 1000 + 20. It was the second
    // to be destroyed, and its scale is 2.
    EXPECT_EQ(explosions.made[1].at.y, 1020.0f);
    EXPECT_EQ(explosions.made[1].scale, 2.0f);
}

// An element that is not counted can still be destroyed and explode, but it adds neither its limit
// to the group's total nor its damage to the group's. Only element 2 counts here, so the total is
// 100 instead of 300.
TEST_F(TargetManagerTest, UncountedElementsFallAloneAndNothingIsLeftWhenNobodyListens) {
    KitTargetDatabase db = Database(5000, 1000);
    for (KitTargetElement& e : db.groups[0].elements) {
        e.counted = 0;
        e.damageLimit = 100;
    }
    db.groups[0].elements[2].counted = 1;
    ASSERT_EQ(Load(db), 1);
    CTargetGroup& g = Group();
    ASSERT_EQ(g.damageTotal, 100);
    manager->ApplyDamage(g, g.elements[0], 100, 7);
    manager->ApplyDamage(g, g.elements[1], -50, 7);
    EXPECT_EQ(g.elements[0].variant, 1);
    EXPECT_EQ(g.elements[1].damage, 0) << "negative damage counts as none";
    EXPECT_EQ(g.damage, 0);
    EXPECT_EQ(explosions.made.size(), 1u);
    const auto blasts = guns.Drain();
    ASSERT_EQ(blasts.size(), 1u);
    // Drained by this test and therefore freed by it, not by TearDown().
    delete WordPtr<BlastReport>(blasts[0].p3);
    EXPECT_TRUE(director.Drain().empty());
    // Without subscribers the records are freed by the sender (the leak check sees the rest).
    k.postOffice.DetachProcess(&director);
    // This destroys the one counted element and so the group, which would make an event for the
    // director. With the director detached, the group's damage must still reach its total.
    manager->ApplyDamage(g, g.elements[2], 100, 7);
    EXPECT_EQ(g.damage, 100);
    EXPECT_TRUE(director.Drain().empty());
}

// The shooter is looked up by its vehicle index, 7, the number passed to ApplyDamage. The others
// each break one condition or none: `friendly` shares side 0, `damaged` is at 0.6 of its limit,
// and `far` is exactly 15 miles, 79200 ft, north of the shooter.
TEST_F(TargetManagerTest, AHumanShooterWakesTwoHealthyEnemiesWithinFifteenMiles) {
    ASSERT_EQ(Load(Database(5000, 1000)), 1);
    FakeAircraft shooter(k, scene, 7, true, 0, {0, 0, -1000});
    FakeAircraft far(k, scene, 1, false, 1, {79200, 0, -1000});
    FakeAircraft second(k, scene, 2, false, 1, {30000, 0, -1000});
    FakeAircraft friendly(k, scene, 3, false, 0, {100, 0, -1000});
    FakeAircraft damaged(k, scene, 4, false, 1, {200, 0, -1000}, 0.6f);
    FakeAircraft nearest(k, scene, 5, false, 1, {20000, 0, -1000});
    FakeAircraft third(k, scene, 6, false, 1, {40000, 0, -1000});
    manager->ApplyDamage(Group(), Group().elements[0], 10, 7);
    // Met in list order: the one at 30000 ft is the nearest until the one at 20000 ft takes its
    // place, and a former nearest is not kept as the second: the one at 40000 ft becomes it.
    EXPECT_EQ(nearest.engaged, &shooter);
    EXPECT_EQ(third.engaged, &shooter);
    // The shooter is in this list too: it must not be set on itself.
    for (FakeAircraft* other : {&far, &second, &friendly, &damaged, &shooter}) EXPECT_EQ(other->engaged, nullptr);

    // Cleared so that a pointer left from the first alert cannot pass for a second one.
    nearest.engaged = third.engaged = nullptr;
    k.world.netGame = 1;
    manager->ApplyDamage(Group(), Group().elements[0], 10, 7);
    EXPECT_EQ(nearest.engaged, nullptr) << "no alert in network games";
    k.world.netGame = 0;
    // Vehicle 2 is `second`, which is not human.
    manager->ApplyDamage(Group(), Group().elements[0], 10, 2);
    EXPECT_EQ(nearest.engaged, nullptr) << "a computer-flown shooter wakes nobody";
}

TEST_F(TargetManagerTest, NetworkGamesNumberZonedElementsAndReportTheirDamage) {
    // Set before Load(), because the list of online elements is built while loading.
    k.world.dplayActive = 1;
    ASSERT_EQ(Load(Database(5000, 1000)), 1);
    ASSERT_TRUE(manager->onlineIndexBuilt);
    ASSERT_EQ(manager->onlineIndex.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Group().elements[size_t(i)].onlineIndex, i);
        // The list holds the addresses of the elements, so a group's element vector must not be
        // resized once the list exists.
        EXPECT_EQ(manager->onlineIndex[size_t(i)].element, &Group().elements[size_t(i)]);
    }
    // 50 of 10000 is 0.5 percent and is raised to 1.1 in the report. The next hit of 1000 is sent
    // as its true 10 percent. The reports give the single hit, not the sum.
    manager->ApplyDamage(Group(), Group().elements[1], 50, 7);
    manager->ApplyDamage(Group(), Group().elements[1], 1000, 7);
    manager->ApplyDamage(Group(), Group().elements[1], 1000, -1);
    auto reports23 = network.Drain();
    ASSERT_EQ(reports23.size(), 2u) << "none for a shooter below 0";
    EXPECT_EQ(reports23[0].id, kNetTargetDamageReport);
    EXPECT_EQ(reports23[0].p1, 1u);
    EXPECT_FLOAT_EQ(WordFloat(reports23[0].p2), 1.1f) << "raised to 1.1 percent of the limit";
    EXPECT_FLOAT_EQ(WordFloat(reports23[1].p2), 10.0f);

    // The online damage message: its percentage is the element's whole damage.
    EXPECT_EQ(manager->OnOnlineIndexMessage(2, FloatWord(25.0f)), 1);
    EXPECT_EQ(Damage(2), 2500);
    EXPECT_EQ(manager->OnOnlineIndexMessage(2, FloatWord(10.0f)), 1);
    EXPECT_EQ(Damage(2), 2500) << "nothing below the damage taken";
    EXPECT_EQ(manager->OnOnlineIndexMessage(2, FloatWord(150.0f)), 1);
    EXPECT_EQ(Damage(2), 10000) << "limited to 100 percent";
    // Not-a-number and indices beyond 0 to 2 are ignored without a report, yet the result is still
    // 1, so a bad message does not stop the game. The index 0xFFFFFFFF would be -1 as a signed
    // 32-bit number.
    EXPECT_EQ(manager->OnOnlineIndexMessage(0, FloatWord(std::nanf(""))), 1);
    EXPECT_EQ(manager->OnOnlineIndexMessage(3, FloatWord(50.0f)), 1);
    EXPECT_EQ(manager->OnOnlineIndexMessage(0xFFFFFFFFull, FloatWord(50.0f)), 1);
    EXPECT_EQ(Damage(0), 0);
    EXPECT_TRUE(reports.Texts().empty());
}

// The load runs with the network flags off, so no online list exists. Run() returns 0 for the
// damage message, id 1, because there is no list to look its index up in.
TEST_F(TargetManagerTest, AnOnlineMessageOutsideNetworkGamesStopsTheSimulation) {
    ASSERT_EQ(Load(Database(5000, 1000)), 1);
    k.postOffice.Deliver(0x400000, 5, 0, 0, 0);
    EXPECT_EQ(manager->Run(), 1) << "other ids are dropped";
    k.postOffice.Deliver(0x400000, 1, 0, FloatWord(50.0f), 0);
    EXPECT_EQ(manager->Run(), 0);
    EXPECT_EQ(reports.Texts(),
              std::vector<std::string>{"TargetManager Error: No target entry online index list created!\r\n"});
}

// Two failures at different stages. A group naming a mesh that is not in the list fails when its
// turn comes, after group 0 was made. A listed mesh without a file fails before the first group,
// even though no group uses it.
TEST_F(TargetManagerTest, AMissingMeshOrModelFailsTheLoadAndKeepsTheGroupsMadeSoFar) {
    KitTargetDatabase db = Database(5000, 1000);
    db.groups.push_back(db.groups[0]);
    db.groups[1].groupId = 9;
    // The list has "Base.mdl"; the name without its ending does not match.
    db.groups[1].meshName = "Base";
    EXPECT_EQ(Load(db), 0);
    EXPECT_EQ(reports.Texts(), std::vector<std::string>{"Could not find the mesh needed for Target Group #9\r\n"});
    EXPECT_EQ(manager->groups.size(), 1u);

    reports.Clear();
    db = Database(5000, 1000);
    db.meshNames.push_back("Missing.mdl");
    EXPECT_EQ(Load(db), 0);
    EXPECT_FALSE(reports.Texts().empty());
    EXPECT_TRUE(manager->groups.empty());
}

}  // namespace
