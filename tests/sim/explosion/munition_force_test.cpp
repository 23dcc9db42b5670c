#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/base/runtime.h"
#include "render/model/transform_node.h"
#include "sim/explosion/explosion_statistics.h"
#include "sim/explosion/munition_force.h"
#include "sim/explosion/target_explosions.h"
#include "tests/sim/explosion/explosion_fixture.h"

namespace {

using fixtures::StandIn;
using Munition = fixtures::Munitions;

constexpr uint32_t kAircraft = 1, kGroundTargets = 4, kBoats = 0x200;

float Dist(const Vector3& a, const Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The counter names are numbered from 1 and the array from 0.
int32_t Stat(const CGameWorld& w, ExplosionCounter c) { return w.explosionStats[c - 1]; }

TEST_F(Munition, RoundsByKind) {
    struct Case {
        int32_t kind, damage;
        float lifetime;
    } const cases[] = {{1, 5, 6},   {2, 7, 6},  {3, 12, 6}, {4, 20, 6}, {5, 120, 18},
                       {8, 25, 12}, {9, 40, 8}, {10, 5, 6}, {11, 15, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // One round into an aircraft: the kind's damage at radius 20, once per step.
        StandIn* target = Place(kAircraft, {100, 0, -3000});
        CExplosionObject* hitter = Make(c.kind, {0, 0, -3000}, {400, 0, 0});
        hitter->shooterId = 42;
        // The clock keeps its value from one case to the next, so the step is counted from the
        // round's own creation time. At velocity 400 it covers x 0 to 40, the start and end
        // expected below.
        StepAt(hitter, hitter->lastTime + 0.1f);
        ASSERT_EQ(target->tests.size(), 1u);
        EXPECT_EQ(target->tests[0].damage, c.damage);
        EXPECT_EQ(target->tests[0].radius, 20.0f);
        EXPECT_EQ(target->tests[0].shooter, 42);
        EXPECT_FLOAT_EQ(target->tests[0].start.x, 0.0f);
        EXPECT_NEAR(target->tests[0].end.x, 40.0f, 1e-2);
        EXPECT_EQ(hitter->exploding, 1u);
        delete hitter;
        delete target;

        // One into an empty sky: it goes after its lifetime, not before.
        CExplosionObject* miss = Make(c.kind, {0, 0, -3000}, {400, 0, 0});
        // Steps of 0.25 equal the step cap, so age keeps up with the clock. A round with a
        // lifetime of 18 is still there at 18.0 and goes at 18.25.
        float t = miss->lastTime;
        while (!DeletionAsked(miss) && miss->age < 30.0f) StepAt(miss, t += 0.25f);
        EXPECT_GT(miss->age, c.lifetime);
        EXPECT_LE(miss->age, c.lifetime + 0.25f);
        // Holds only if the speed stays the same for the whole flight: after 6.25 seconds x must
        // be 2500.
        EXPECT_FLOAT_EQ(miss->position.x, 400.0f * miss->age);
        delete miss;
        deletions.clear();
    }
}

TEST_F(Munition, AiRoundsSpareTheirSideAndPlayersDoNot) {
    StandIn* friendly = Place(kAircraft, {100, 0, -3000}, 1);
    StandIn* enemy = Place(kAircraft, {100, 0, -3000}, 2);
    // Both must answer with a miss, since a hit on the first would end the search before the
    // second is tested.
    friendly->hits = enemy->hits = 0;
    for (bool human : {false, true}) {
        StandIn* shooter = Place(kAircraft, {-500, 0, -3000}, 1, human);
        // The shooter is an aircraft in the same scene and could otherwise take the hit itself.
        shooter->hits = 0;
        CExplosionObject* m = Make(1, {0, 0, -3000}, {400, 0, 0});
        m->shooter = WorldObjectRef(shooter);
        friendly->tests.clear();
        enemy->tests.clear();
        StepAt(m, 0.1f);
        EXPECT_EQ(friendly->tests.size(), human ? 1u : 0u) << "human " << human;
        EXPECT_EQ(enemy->tests.size(), 1u);
        delete m;
        delete shooter;
    }
}

TEST_F(Munition, AircraftHitFollowsTheAircraftAndSurvivesItsDeletion) {
    StandIn* target = Place(kAircraft, {100, 0, -3000});
    target->Velocity = {300, 0, 0};
    CExplosionObject* m = Make(1, {0, 0, -3000}, {400, 0, 0});
    m->shooterId = 7;
    StepAt(m, 0.1f);
    ASSERT_EQ(m->exploding, 1u);
    EXPECT_EQ(m->hitObject.Resolve(k.world), target);
    EXPECT_EQ(target->lastHitId, 7);
    EXPECT_FLOAT_EQ(m->Velocity.x, 300.0f);
    EXPECT_NEAR(Dist(m->position, target->position), 3.0f, 1e-3);
    // Age starts again at the hit, so the frames are timed from the burst and not from the launch.
    EXPECT_EQ(m->age, 0.0f);

    // Moving the aircraft by hand shows that the burst is placed anew from it in each step, 3
    // above it, rather than carried along by its velocity.
    target->position = {200, 50, -3000};
    StepAt(m, 0.15f);
    EXPECT_FLOAT_EQ(m->position.x, 200.0f);
    EXPECT_FLOAT_EQ(m->position.z, -3003.0f);

    // The burst holds a reference that resolves to null once the aircraft is gone. It then coasts
    // on the velocity it took over: 300 x 0.05 = 15 further along x.
    delete target;
    const Vector3 before = m->position;
    StepAt(m, 0.2f);
    EXPECT_EQ(m->hitObject.Resolve(k.world), nullptr);
    EXPECT_NEAR(m->position.x, before.x + 300.0f * 0.05f, 1e-2);
}

TEST_F(Munition, NoHitTestStillStrikesGroundTargetsBelow2000Feet) {
    StandIn* aircraft = Place(kAircraft, {100, 0, -1000});
    StandIn* boat = Place(kBoats, {100, 0, -1000});
    StandIn* ground = Place(kGroundTargets, {100, 0, 0});
    // Rounds start at z -1000 and -2500, one on each side of the 2000 limit. The ground target
    // lies at z 0 both times, so only the round's height can make the difference.
    for (float altitude : {1000.0f, 2500.0f}) {
        for (StandIn* s : {aircraft, boat, ground}) s->tests.clear();
        CExplosionObject* m = Make(4, {0, 0, -altitude}, {400, 0, 0});
        m->noHitTest = 1;
        StepAt(m, 0.1f);
        EXPECT_TRUE(aircraft->tests.empty());
        EXPECT_TRUE(boat->tests.empty());
        EXPECT_EQ(ground->tests.size(), altitude < 2000.0f ? 1u : 0u);
        EXPECT_EQ(m->exploding, altitude < 2000.0f ? 1u : 0u);
        EXPECT_FALSE(m->hitObject.Resolve(k.world));
        if (m->exploding) {
            // Back to where the step began, the velocity a unit vector.
            EXPECT_FLOAT_EQ(m->position.x, 0.0f);
            EXPECT_NEAR(VecLength(m->Velocity), 1.0f, 1e-5);
        }
        delete m;
    }
}

TEST_F(Munition, BoatsAreTestedWhenNoAircraftWasHit) {
    StandIn* aircraft = Place(kAircraft, {100, 0, -1000}, 1);
    StandIn* boat = Place(kBoats, {100, 0, -1000}, 1);
    // The aircraft is tested first and must miss, or the search would never come to the boat.
    aircraft->hits = 0;
    StandIn* shooter = Place(kAircraft, {-500, 0, -3000}, 1);
    shooter->hits = 0;
    CExplosionObject* m = Make(2, {0, 0, -1000}, {400, 0, 0});
    m->shooter = WorldObjectRef(shooter);  // an AI of the boat's side: boats have no side test
    StepAt(m, 0.1f);
    EXPECT_EQ(boat->tests.size(), 1u);
    EXPECT_EQ(m->hitObject.Resolve(k.world), boat);
}

TEST_F(Munition, GroundStrikeShowsTheTerrainLook) {
    CExplosionObject* m = Make(1, {0, 0, -10}, {0, 0, 400});
    StepAt(m, 0.1f);
    ASSERT_EQ(m->exploding, 1u);
    // The scene has no terrain: every point is above land.
    EXPECT_EQ(m->firstFrame, 25);
    EXPECT_EQ(m->lastFrame, 28);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(Munition, AircraftHitSoundsAreGatedByHalfASecond) {
    StandIn* camera = Place(kAircraft, {0, 0, -3000});
    camera->hits = 0;
    // Nearness for hit sounds is judged by the object the camera follows, not by the camera's eye,
    // which the fixture leaves far away.
    scene->camera1->owner = camera;
    Place(kAircraft, {100, 0, -3000});  // hit by every round
    const int32_t heavySounds = Stat(k.world, kStatAircraftStrikeHeavySound);
    auto strike = [&](int32_t kind, float t) {
        sounds.clear();
        CExplosionObject* m = Make(kind, {0, 0, -3000}, {400, 0, 0});
        StepAt(m, t);
        EXPECT_EQ(m->exploding, 1u);
        return m;
    };
    // Whether a light round bursts small or large is drawn at random, so a fixed seed makes the
    // twenty rounds below the same in each run.
    platform::SRand(5);
    strike(1, 1.0f);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(k.world.lastAircraftHitSound, 1.0f);
    // All twenty strike 0.2 seconds after the first sound. Small bursts must stay silent, while
    // large ones, which start at frame 30, are heard regardless. From the second round on, the
    // clock no longer moves between creation and step, so even a step of no length finds its
    // target.
    for (int i = 0; i < 20; ++i) {
        CExplosionObject* again = strike(1, 1.2f);
        const bool large = again->firstFrame == 30;
        EXPECT_EQ(sounds, large ? std::vector<uint32_t>{105} : std::vector<uint32_t>{});
    }
    // A heavy round always bursts large and is heard, but its sound is never counted.
    strike(3, 1.3f);
    EXPECT_EQ(sounds, std::vector<uint32_t>{105});
    // More than half a second has passed since any earlier strike, so a light round is heard again
    // whichever look it draws.
    strike(1, 2.0f);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(Stat(k.world, kStatAircraftStrikeHeavySound), heavySounds);
    EXPECT_GE(Stat(k.world, kStatAircraftStrikeHeavy), 1);

    // Heard only while the followed object is near.
    camera->position = {20000, 0, -3000};
    // A heavy round is heard at any time when near, and the last strike was three seconds ago, so
    // the silence can only come from the distance.
    strike(3, 5.0f);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(Munition, FadingRoundDamageFallsWithDistanceFromItsLaunchPoint) {
    struct Case {
        float distance;
        int tests;
        int32_t damage;
    } const cases[] = {{0, 1, 4}, {10560, 1, 2}, {15840, 1, 1}, {21120, 1, 0}, {40000, 1, 0}, {52800, 0, 0}};
    // The damages fit 4 x (1 - distance / 21120), never below 0: 10560 gives 2 and 15840 gives 1.
    // At 40000 the boat is still tested and the round still bursts, with damage 0; at 52800 there
    // is no test at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        StandIn* target = Place(kBoats, {c.distance, 0, -500});
        // Starts 50 short of the boat and flies 40, so it ends 10 short of it.
        CExplosionObject* m = Make(6, {c.distance - 50, 0, -500}, {400, 0, 0});
        m->launchPoint = {0, 0, -500};
        StepAt(m, 0.1f);
        ASSERT_EQ(target->tests.size(), size_t(c.tests));
        if (c.tests) {
            EXPECT_EQ(target->tests[0].damage, c.damage);
            EXPECT_EQ(target->tests[0].radius, 5.0f);
            EXPECT_EQ(m->firstFrame, 50);
            EXPECT_NEAR(Dist(m->position, target->position), 10.0f, 1e-2);
            // No reference to the boat is kept, unlike the kind 2 round above, so this burst does
            // not follow what it hit.
            EXPECT_FALSE(m->hitObject.Resolve(k.world));
        }
        delete m;
        delete target;
    }
}

TEST_F(Munition, LevelFadingRoundBelowTheGroundIsLiftedOntoIt) {
    // Flying level 5 ft below the ground: no path back along its velocity.
    CExplosionObject* m = Make(6, {0, 0, 5}, {1000, 0, 0});
    StepAt(m, 0.1f);
    ASSERT_EQ(m->exploding, 1u);
    EXPECT_TRUE(std::isfinite(m->position.x));
    EXPECT_FLOAT_EQ(m->position.z, 0.0f);
    // Only the height is corrected. The full 1000 x 0.1 of forward travel is kept.
    EXPECT_FLOAT_EQ(m->position.x, 100.0f);

    // A diving one goes back along its path to the ground.
    CExplosionObject* diving = Make(6, {0, 0, -20}, {300, 0, 400});
    StepAt(diving, 0.2f);
    EXPECT_NEAR(diving->position.z, 0.0f, 1e-3);
    EXPECT_NEAR(diving->position.x, 15.0f, 1e-3);
}

TEST_F(Munition, FlakShellsOfOneSecondShareTheirFuse) {
    std::vector<int> draws;
    for (float t : {3.2f, 3.7f, 4.1f}) {
        CExplosionObject* m = Make(7, {0, 0, -5000}, {0, 0, -500});
        StepAt(m, t);
        EXPECT_EQ(m->currentVariant, 45);
        // The next draw reveals the state in which the shell left the generator. Clocks 3.2 and
        // 3.7 share a whole second and give the same number; 4.1 does not. The generator is
        // shared, so a shell's step also changes what is drawn after it.
        draws.push_back(platform::Rand());
        delete m;
    }
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_NE(draws[1], draws[2]);
}

TEST_F(Munition, FlakShellBurstsNearAnAircraft) {
    StandIn* target = Place(kAircraft, {0, 10, -5000});
    target->Velocity = {0, 250, 0};
    // The shell stands still, so its distance to the aircraft is 10 at the start of the step and
    // at the end, and the damage can be worked out exactly.
    CExplosionObject* m = Make(7, {0, 0, -5000}, {0, 0, 0});
    m->shooterId = 1003;
    StepAt(m, 2.5f);
    ASSERT_EQ(target->tests.size(), 1u);
    const fixtures::HitTest& h = target->tests[0];
    EXPECT_EQ(h.radius, 300.0f);
    EXPECT_EQ(h.damage, 19);  // 20 x (1 - 10 / 900), cut
    EXPECT_EQ(h.shooter, 1003);
    EXPECT_NEAR(h.end.y, 40.0f, 1e-3);  // 30 ft beyond the aircraft
    EXPECT_EQ(m->firstFrame, 220);
    EXPECT_EQ(m->lastFrame, 223);
    EXPECT_EQ(sounds, std::vector<uint32_t>{109});
    // The burst drifts along with the aircraft, and its age restarts so that frame 220 gets its
    // full time.
    EXPECT_FLOAT_EQ(m->Velocity.y, 250.0f);
    EXPECT_EQ(m->age, 0.0f);
}

TEST_F(Munition, LandedStoreRestsAndDamagesNothing) {
    StandIn* below = Place(kGroundTargets, {0, 0, 0});
    StandIn* aircraft = Place(kAircraft, {0, 0, -5});
    // The velocity has no downward part, so the store reaches the ground only because its step
    // makes it fall.
    CExplosionObject* m = Make(33, {0, 0, -30}, {50, 0, 0}, kModelExternalStores);
    float t = 0.0f;
    while (!m->exploding && t < 10.0f) StepAt(m, t += 0.1f);
    ASSERT_EQ(m->exploding, 1u);
    EXPECT_FLOAT_EQ(m->position.z, 0.0f);
    EXPECT_EQ(m->firstFrame, 25);
    EXPECT_EQ(m->lastFrame, 28);
    // The store is turned level along the axes when it lands.
    EXPECT_EQ(m->forward.x, 1.0f);
    EXPECT_EQ(m->right.y, 1.0f);
    EXPECT_TRUE(below->tests.empty());
    EXPECT_TRUE(aircraft->tests.empty());
    const Vector3 rest = m->position;
    // At velocity 50 it would slide 2.5 in this step, but a landed store must stay where it is.
    StepAt(m, t + 0.05f);
    EXPECT_FLOAT_EQ(m->position.x, rest.x);
    StepAt(m, t + 0.15f);
    EXPECT_TRUE(DeletionAsked(m));
}

TEST_F(Munition, TargetManagerElementExplosion) {
    TargetExplosions maker(&k.world, &k.executeList, &k.postOffice, scene);
    const int32_t far = Stat(k.world, kStatFarSound);
    maker.ExplodeElement({500, 600, -20}, 2.5f);
    ASSERT_EQ(Live(), 1);
    // ExplodeElement hands nothing back, so the new object is taken from the end of the scene's
    // list. The live count of 1 makes sure that it is the right one.
    auto* m = dynamic_cast<CExplosionObject*>(scene->worldObjects.tail->data);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, 53);
    EXPECT_EQ(m->modelId, kModelOrdnance);
    EXPECT_EQ(m->shooterId, 99);
    EXPECT_FLOAT_EQ(m->position.x, 500.0f);
    EXPECT_EQ(m->scale, 2.5f);
    // Position, scale and kind are set by the maker, but look, sound and counter come with the
    // first step. Frame is used because the loop at the end needs the launcher to delete the
    // object.
    Frame(0.05f);
    EXPECT_EQ(m->exploding, 1u);
    // No seed is set here, so each of the three looks must be accepted.
    EXPECT_TRUE(m->firstFrame == 120 || m->firstFrame == 140 || m->firstFrame == 160) << m->firstFrame;
    EXPECT_EQ(m->instance->scale[2], 2.5f);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_GE(sounds[0], 108u);
    EXPECT_LE(sounds[0], 110u);
    EXPECT_EQ(Stat(k.world, kStatFarSound), far + 1);
    for (int i = 2; i < 60 && Live(); ++i) Frame(0.05f * float(i));
    EXPECT_EQ(Live(), 0);
}

TEST_F(Munition, ExplosionKindsStartAtOnce) {
    struct Case {
        int32_t kind;
        std::vector<std::pair<int32_t, int32_t>> looks;
    } const cases[] = {
        {50, {{180, 195}, {200, 215}}},
        {51, {{70, 74}}},
        {52, {{30, 32}, {35, 37}, {40, 41}}},
        {55, {{180, 195}}},
        {999, {{70, 74}}},
        {12345, {}},
    };
    platform::SRand(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Six tries for each kind, since look and sound are drawn at random. A kind that the force
        // model does not know, such as 12345, must neither explode nor make a sound.
        for (int i = 0; i < 6; ++i) {
            sounds.clear();
            CExplosionObject* m = Make(c.kind, {100, 0, -500});
            m->scale = 3.0f;
            // Set before the step, because the explosion is turned during it. The eye is 100
            // behind the explosion along x at the same height, so forward must be (1, 0, 0).
            scene->camera1->eye = {0, 0, -500};
            StepAt(m, m->lastTime + 0.05f);
            if (c.looks.empty()) {
                EXPECT_EQ(m->exploding, 0u);
                EXPECT_TRUE(sounds.empty());
                delete m;
                continue;
            }
            EXPECT_EQ(m->exploding, 1u);
            EXPECT_NE(std::find(c.looks.begin(), c.looks.end(), std::make_pair(m->firstFrame, m->lastFrame)),
                      c.looks.end())
                << m->firstFrame;
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_GE(sounds[0], 111u);
            EXPECT_LE(sounds[0], 113u);
            // Kinds 50, 51 and 999 take the creator's scale; 55 keeps 1.0.
            EXPECT_EQ(m->instance->scale[0], c.kind == 55 ? 1.0f : c.kind == 52 ? 1.0f : 3.0f);
            // Turned to the camera: forward from the eye to the explosion.
            EXPECT_NEAR(m->forward.x, 1.0f, 1e-5);
            delete m;
        }
    }
}

TEST_F(Munition, MidAirExplosionFollowsItsObject) {
    StandIn* plane = Place(kAircraft, {1000, 0, -4000});
    plane->Velocity = {500, 0, 0};
    // Its own position stays at the origin. The step must place it by the aircraft, 30 further
    // along x and 35 lower, as z grows downwards.
    CExplosionObject* m = Make(54);
    m->hitObject = WorldObjectRef(plane);
    StepAt(m, 0.05f);
    EXPECT_EQ(m->firstFrame, 180);
    EXPECT_FLOAT_EQ(m->position.x, 1030.0f);
    EXPECT_FLOAT_EQ(m->position.z, -3965.0f);
    EXPECT_FLOAT_EQ(m->Velocity.x, 500.0f);
    delete plane;
    StepAt(m, 0.1f);
    // Once the aircraft is gone this kind stays where it was, though its velocity of 500 would
    // carry it 25 in this step. A kind 1 hit coasts on instead.
    EXPECT_FLOAT_EQ(m->position.x, 1030.0f);
}

TEST_F(Munition, FlakBurstHitsEveryAircraft) {
    StandIn* a = Place(kAircraft, {100, 0, -3000});
    StandIn* b = Place(kAircraft, {-100, 0, -3000});
    CExplosionObject* m = Make(200, {0, 0, -3000});
    StepAt(m, 0.05f);
    for (StandIn* s : {a, b}) {
        ASSERT_EQ(s->tests.size(), 1u);
        EXPECT_EQ(s->tests[0].radius, 300.0f);
        EXPECT_EQ(s->tests[0].damage, 2);
    }
    EXPECT_EQ(m->firstFrame, 30);
    EXPECT_EQ(m->lastFrame, 39);
    EXPECT_GE(m->scale, 1.0f);
    EXPECT_LE(m->scale, 2.98f + 1e-5f);
    EXPECT_EQ(m->instance->scale[0], m->scale);
    StepAt(m, 0.1f);
    // The damage is dealt once, in the step that starts the burst. Testing again while the frames
    // play would multiply it.
    EXPECT_EQ(a->tests.size(), 1u);
    for (float t = 0.15f; !DeletionAsked(m) && t < 2.0f; t += 0.05f) StepAt(m, t);
    EXPECT_TRUE(DeletionAsked(m));
}

// A short battle on a fixed clock and seed: every look, sound and counter.
std::string Battle(uint32_t seed) {
    // Derived from the fixture inside a plain function, so that one test can build and tear down
    // the whole world twice. TestBody is there only because the base class requires it.
    struct Run : fixtures::Munitions {
        void TestBody() override {}
        std::string Trace(uint32_t s) {
            SetUp();
            // Seeded after the set-up, so that nothing drawn while the scene is built can shift
            // the battle's draws.
            platform::SRand(s);
            StandIn* camera = Place(kAircraft, {0, 0, -2000});
            // The rounds start at the camera's aircraft and must pass through it to reach the one
            // at x 300.
            camera->hits = 0;
            scene->camera1->owner = camera;
            scene->camera1->eye = {0, 0, -2000};
            Place(kAircraft, {300, 0, -2000});
            Place(kGroundTargets, {0, 300, 0});
            std::string trace;
            for (int i = 1; i <= 60; ++i) {
                const float t = 0.05f * float(i);
                // True in frames 1, 6, 11 and so on up to 56: twelve waves of four objects. The
                // kinds vary with i: frame 1 launches kind 2 with a 53, frame 6 kind 3 with a 50.
                if (i % 5 == 1) {
                    Make(1 + i % 4, {0, 0, -2000}, {1000, 0, 0});
                    Make(11, {0, 0, -100}, {0, 1000, 50});
                    Make(7, {200, 0, -2000}, {10, 0, 0});
                    Make(i % 2 ? 53 : 50, {0, 500, -10});
                }
                Frame(t);
                // Read after the frame, in list order, so a change in who is alive or in which
                // order shows up as well as a change of look.
                for (CWorldObject* o : scene->worldObjects)
                    if (auto* m = dynamic_cast<CExplosionObject*>(o)) trace += std::to_string(m->currentVariant) + ",";
                // Marks the end of a frame, so the same looks spread differently over time do not
                // give the same text.
                trace += "|";
            }
            for (uint32_t id : sounds) trace += std::to_string(id) + " ";
            for (int32_t c : k.world.explosionStats) trace += std::to_string(c) + " ";
            TearDown();
            return trace;
        }
    } run;
    return run.Trace(seed);
}

TEST(MunitionReplay, FixedClockAndSeedGiveTheSameRun) {
    const std::string first = Battle(1234);
    EXPECT_EQ(first, Battle(1234));
    // Two empty traces would also be equal. The mark shows that the battle did run.
    EXPECT_NE(first.find("|"), std::string::npos);
}

}  // namespace
