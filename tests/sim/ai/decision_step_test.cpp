// The AI pilot's decision step: the best hostile and its blind cone, the waypoint walk with
// its arrival messages, the loading of a waypoint's action, the target, and the vote with its
// vetoes and overrides; vehicle indices from waypoints checked, boats never taken for aircraft.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sim/aircraft/plane_object.h"
#include "sim/boat/boat_object.h"
#include "tests/sim/ai/ai_fixture.h"

namespace {

// One of the models that AiScene::SetUp adds to the scene; the plain vessel and the boat both use
// it.
constexpr uint32_t kStoresModel = 107;

// Tests act on `me` (vehicle 0, side 0, at 10000 ft heading north) through a pilot that flies
// nothing, so whatever changes after Decide comes from the decision step alone.
struct Decisions : fixtures::AiScene {
    void SetUp() override {
        AiScene::SetUp();
        me = Plane(0, 0);
        pilot = Pilot(me);
    }
    // Links again before every step: Plane and Vessel enter a vehicle only in the fixture's table,
    // and the pilot works from its own copy. A slot set to null here reaches the pilot the same
    // way.
    void Decide() {
        Link(pilot);
        pilot->DecisionStep();
    }
    // A vehicle that is not an aircraft (as a boat is), in slot `index`.
    CMovingObject* Vessel(int32_t index, Vector3 at) {
        auto* v = new CMovingObject(&k.world, &k.executeList, &k.postOffice, scene, 0x200, kStoresModel, 1, 0);
        v->objectId = index;
        v->position = at;
        // Unlike Plane, this does not check the index, which must lie from 0 to kMissionVehicles -
        // 1.
        vehicles[index] = v;
        return v;
    }
    // Sets the place and the order only; `params` and `vehicle` keep what they held. Both arrival
    // groups become -1, which posts nothing, so a test that wants a message has to set its group
    // after this call.
    void SetWaypoint(int i, int32_t action, int32_t kind, Vector3 at, float radius) {
        AIWaypoint& w = pilot->Waypoints[i];
        w.action = action;
        w.kind = kind;
        w.x = at.x;
        w.y = at.y;
        w.z = at.z;
        w.radius = radius;
        w.arrivalGroup[0] = w.arrivalGroup[1] = -1;
    }

    CPlaneObject* me = nullptr;
    fixtures::ManoeuvrePilot* pilot = nullptr;
};

TEST_F(Decisions, BestHostileIsAnAirborneEnemyAircraftOutsideTheBlindCone) {
    struct Case {
        const char* what;
        std::function<void(Decisions&, CPlaneObject*)> change;
        bool chosen;
    };
    // Each case changes one thing about an enemy that would otherwise be chosen. Damage rules an
    // aircraft out only above its limit, not at it, and low speed alone does not mean grounded: at
    // 60 ft/s the enemy is passed over at 10 ft but chosen at 60 ft.
    const Case cases[] = {
        {"an enemy ahead", [](Decisions&, CPlaneObject*) {}, true},
        {"of our side", [](Decisions&, CPlaneObject* c) { c->side = 0; }, false},
        {"rolling on the ground", [](Decisions&, CPlaneObject* c) { c->altitude = 10.0f, c->speed = 60.0f; }, false},
        {"slow but up", [](Decisions&, CPlaneObject* c) { c->altitude = 60.0f, c->speed = 60.0f; }, true},
        {"beyond its damage limit", [](Decisions&, CPlaneObject* c) { c->damage = c->damageLimit + 1.0f; }, false},
        {"at its damage limit", [](Decisions&, CPlaneObject* c) { c->damage = c->damageLimit; }, true},
        {"in another vehicle's slot", [](Decisions&, CPlaneObject* c) { c->objectId = 7; }, false},
        {"close behind",
         [](Decisions&, CPlaneObject* c) {
             // Straight behind, the dot product with the raised view axis is -0.894, which is 26.6
             // degrees from the axis's opposite and so inside the 30-degree blind cone that holds
             // without a lock.
             c->position = {-500.0f, 0.0f, -10000.0f};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlaneObject* enemy = Plane(5, 1, {5000.0f, 0.0f, -10000.0f});
        c.change(*this, enemy);
        // A hostile found in the case before would leave a lock, and with it a smaller blind cone,
        // so each case starts without one.
        pilot->BestHostile = pilot->Target = nullptr;
        pilot->LockTimer = 0;
        Decide();
        EXPECT_EQ(pilot->BestHostile, c.chosen ? enemy : nullptr);
        // The slot is emptied before the delete so that the next link cannot copy a dead pointer;
        // the pilot must not run between the two cases, as its own table still holds the old one.
        vehicles[5] = nullptr;
        delete enemy;
    }
}

// A slot can hold any CMovingObject, so the search has to check the type before it reads a vehicle
// as an aircraft.
TEST_F(Decisions, AVesselIsNeverAHostileCandidate) {
    Vessel(4, {3000.0f, 0.0f, 0.0f});
    Decide();
    EXPECT_EQ(pilot->BestHostile, nullptr);
}

TEST_F(Decisions, AFreshLockWidensTheViewAndItNarrowsAsTheTimerRunsDown) {
    // a . u = -0.95 for the view axis a 26.6 degrees above the nose: inside the 30-degree blind
    // cone, outside the 11.5-degree one.
    const Vector3 a = {0.894427f, 0.0f, -0.447214f};
    const float c = -0.95f, s = std::sqrt(1.0f - c * c);
    // The axis has no sideways part, so c along it and s to the right make a unit vector. At 3000
    // ft this puts the enemy about 2549 ft behind, 937 ft to the right and 1275 ft below.
    const Vector3 u{c * a.x, s, c * a.z};
    CPlaneObject* enemy = Plane(3, 1, {3000.0f * u.x, 3000.0f * u.y, -10000.0f + 3000.0f * u.z});
    struct Case {
        int32_t lockTimer;  // before the step's count-down
        bool seen;
    };
    // A timer of 3 on entry still gives the small blind cone, while 2 already gives the large one,
    // which hides the enemy. Finding a hostile sets the timer back to 30; otherwise it just loses
    // one.
    for (const Case& t : {Case{31, true}, Case{3, true}, Case{2, false}, Case{1, false}}) {
        SCOPED_TRACE(t.lockTimer);
        pilot->LockTimer = t.lockTimer;
        pilot->BestHostile = nullptr;
        pilot->Target = nullptr;
        Decide();
        EXPECT_EQ(pilot->BestHostile, t.seen ? enemy : nullptr);
        EXPECT_EQ(pilot->LockTimer, t.seen ? 30 : t.lockTimer - 1);
    }
}

TEST_F(Decisions, ArrivalPostsTheWaypointsMessagesAndLoadsTheNextAction) {
    // The aircraft is 1000 ft away, inside the 1500-ft radius, so the first step arrives. Waypoint
    // 1 lies far outside its own radius, so the walk stops there.
    SetWaypoint(0, 0, 0, {1000.0f, 0.0f, -10000.0f}, 1500.0f);
    AIWaypoint& w = pilot->Waypoints[0];
    w.arrivalGroup[0] = 0x200;
    w.arrivalId[0] = 5;
    w.arrivalP1[0] = 7;
    w.arrivalP2[0] = -3;
    SetWaypoint(1, 8, 0, {90000.0f, 0.0f, -10000.0f}, 10.0f);
    for (int i = 0; i < 6; ++i) pilot->Waypoints[1].params[i] = 10.0 * (i + 1);
    // Starts at 40 so that the -1 expected below can only come from this step.
    pilot->ManoeuvreTimer = 40;
    Decide();
    EXPECT_EQ(pilot->WaypointIndex, 1);
    EXPECT_EQ(pilot->WaypointAction, 8);
    EXPECT_EQ(pilot->ManoeuvreTimer, -1);
    EXPECT_FLOAT_EQ(pilot->TakeoffParams[0], 10.0f);
    EXPECT_FLOAT_EQ(pilot->TakeoffParams[5], 60.0f);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].group, 0x200u);
    EXPECT_EQ(posted[0].id, 5u);
    EXPECT_EQ(posted[0].p1, 7u);
    EXPECT_EQ(static_cast<int32_t>(posted[0].p2), -3);
}

// Arrival is not remembered: with no waypoint after index 9, two steps inside its radius post two
// messages. The second message slot posts although the first is unused.
TEST_F(Decisions, TheLastWaypointStaysAndPostsAgainAtEveryArrival) {
    SetWaypoint(9, 0, 0, {100.0f, 0.0f, -10000.0f}, 500.0f);
    pilot->Waypoints[9].arrivalGroup[1] = 0x10;
    pilot->WaypointIndex = 9;
    Decide();
    Decide();
    EXPECT_EQ(pilot->WaypointIndex, 9);
    EXPECT_EQ(Posted().size(), 2u);
}

TEST_F(Decisions, AWaypointNearTheOriginIsAnAltitudeGate) {
    struct Case {
        float down;
        bool arrived;
    };
    // The aircraft is over 20000 ft away across the ground, so only its height can count. Being
    // above the gate is enough, however far: 10000 ft passes a 5000-ft gate with a radius of 100
    // ft, while 4000 ft does not.
    for (const Case& c : {Case{-10000.0f, true}, Case{-5050.0f, true}, Case{-4000.0f, false}}) {
        SCOPED_TRACE(c.down);
        pilot->WaypointIndex = 0;
        SetWaypoint(0, 0, 0, {0.05f, -0.05f, -5000.0f}, 100.0f);
        me->position = {20000.0f, 3000.0f, c.down};
        Decide();
        EXPECT_EQ(pilot->WaypointIndex, c.arrived ? 1 : 0);
    }
}

TEST_F(Decisions, AVehicleWaypointArrivesOnlyAtAVehicleThatExists) {
    CPlaneObject* other = Plane(2, 0, {100.0f, 0.0f, -10000.0f});
    struct Case {
        int32_t vehicle;
        bool arrived;
    };
    for (const Case& c : {Case{2, true}, Case{40, false}, Case{-1, false}, Case{6, false}}) {
        SCOPED_TRACE(c.vehicle);
        pilot->WaypointIndex = 0;
        // The waypoint's own point is the origin, which as kind 0 would be an altitude gate at sea
        // level and already passed. A missing vehicle must therefore not fall back on that point.
        SetWaypoint(0, 0, 1, {}, 500.0f);
        pilot->Waypoints[0].vehicle = c.vehicle;
        Decide();
        EXPECT_EQ(pilot->WaypointIndex, c.arrived ? 1 : 0);
    }
    EXPECT_NE(other, nullptr);
}

TEST_F(Decisions, AWaypointWithoutAnActionKeepsLevelFlight) {
    for (int32_t action : {-1, 999}) {
        SCOPED_TRACE(action);
        SetWaypoint(0, action, 0, {90000.0f, 0.0f, -10000.0f}, 1.0f);
        pilot->AIState = 1;
        // The first index is the input and the second the state, so this favours patrol, state 0.
        // Level flight still has to win, because a waypoint without a usable action overrides the
        // vote.
        pilot->StateWeights[0][0] = 100.0f;
        Decide();
        EXPECT_EQ(pilot->WaypointAction, 11);
        EXPECT_EQ(pilot->AIState, 11);
    }
}

TEST_F(Decisions, AnActionsParametersGoWhereItsManoeuvreReadsThem) {
    CPlaneObject* lead = Plane(2, 0);
    Vessel(3, {});
    // Calls the loading directly, without a decision step. Parameters beyond the given list keep
    // the values of the load before, so the short lists below still carry earlier numbers in their
    // later places.
    auto load = [&](int32_t action, std::initializer_list<double> params) {
        pilot->WaypointIndex = 4;
        pilot->WaypointAction = action;
        int i = 0;
        for (double p : params) pilot->Waypoints[4].params[i++] = p;
        Link(pilot);
        pilot->LoadActionParams();
    };

    load(0, {1, 2, 3, 4, 5, 6, 7, 8});
    // Each parameter's value is its place counted from 1, so this table shows the reordering: the
    // sixth goes to slot 3, and the fourth and fifth move up to slots 4 and 5.
    const float patrol[8] = {1, 2, 3, 6, 4, 5, 7, 8};  // centre, speed, axis, load factor, circuit time
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(pilot->PatrolParams[i], patrol[i]) << i;

    // The vehicle index comes as a double and loses its fraction, so 2.9 means vehicle 2; the
    // offset starts at the second parameter, which makes y the third.
    load(6, {2.9, 10, 20, 30});
    EXPECT_EQ(pilot->FormationIndex, 2);
    EXPECT_EQ(pilot->FormationLeader, lead);
    EXPECT_FLOAT_EQ(pilot->FormationOffset.y, 20.0f);
    // The range has to be checked on the double itself, since converting 1e30 to a 32-bit integer
    // is undefined.
    for (double index : {40.0, -1.0, 3.0, 9.0, 1e30}) {  // outside the table, a vessel, an empty slot
        SCOPED_TRACE(index);
        load(6, {index});
        EXPECT_EQ(pilot->FormationLeader, nullptr);
    }

    // This order sets the leader on the aircraft, not the pilot's FormationLeader. Naming the
    // vessel in slot 3 clears the leader instead of keeping the earlier one.
    load(7, {2, 1});
    EXPECT_EQ(me->leader, lead);
    EXPECT_EQ(me->formationMode, 1);
    load(7, {3, 2});
    EXPECT_EQ(me->leader, nullptr);

    load(9, {1, 2, 3, 4, 5, 6, 4.7});
    EXPECT_FLOAT_EQ(pilot->HomeParams[5], 6.0f);
    EXPECT_EQ(pilot->HomeKind, 4);

    // The fuel margin must be above zero for AttackPasses to change: at 0 it stays 0, at 1 it ends
    // at 3, the value put here.
    me->homeRunwayWord = 3;
    pilot->AttackPasses = 0;
    me->fuelMargin = 0.0f;
    load(12, {100, 200, 300, 1, 0, 0});
    EXPECT_FLOAT_EQ(pilot->AttackPoint.z, 300.0f);
    EXPECT_FLOAT_EQ(pilot->AttackDir.x, 1.0f);
    EXPECT_EQ(pilot->ManoeuvreTimer, 360);
    EXPECT_EQ(pilot->AttackPasses, 0);
    me->fuelMargin = 1.0f;
    load(12, {100, 200, 300});
    EXPECT_EQ(pilot->AttackPasses, 3);
}

TEST_F(Decisions, TheBestHostileTakesOverOnlyWhenMuchNearerThanTheAssignedTarget) {
    CPlaneObject* assigned = Plane(6, 1, {9000.0f, 0.0f, -10000.0f});
    CPlaneObject* near = Plane(7, 1, {4000.0f, 0.0f, -10000.0f});
    pilot->AssignedTarget = assigned;
    Decide();
    EXPECT_EQ(pilot->BestHostile, near);
    EXPECT_EQ(pilot->Target, near);

    // Being nearer is not enough: against an assigned target at 9000 ft, a hostile at 4000 ft took
    // over, but one at 5000 ft does not.
    near->position = {5000.0f, 0.0f, -10000.0f};
    Decide();
    EXPECT_EQ(pilot->Target, assigned);

    // A target past its damage limit is dropped from the assignment itself, so the hostile wins at
    // the same 5000 ft that was too far a moment ago.
    assigned->damage = assigned->damageLimit + 0.5f;
    Decide();
    EXPECT_EQ(pilot->AssignedTarget, nullptr);
    EXPECT_EQ(pilot->Target, near);
}

TEST_F(Decisions, ABoatAsAssignedTargetIsJudgedByItsOwnDamageAndGivesNoEnergyInput) {
    auto* boat = new CBoatObject(&k.world, &k.executeList, &k.postOffice, scene, kStoresModel);
    boat->position = {5000.0f, 0.0f, 0.0f};
    vehicles[3] = boat;
    pilot->AssignedTarget = boat;
    SetWaypoint(0, 0, 0, {500000.0f, 0.0f, -10000.0f}, 1.0f);
    pilot->WaypointAction = 0;
    // An attack wins through input 9 unless input 3 (the energy advantage) counts.
    pilot->StateWeights[9][1] = 5.0f;
    pilot->StateWeights[3][1] = -100.0f;
    pilot->StateWeights[0][0] = 1.0f;
    Decide();
    EXPECT_EQ(pilot->Target, boat);
    EXPECT_EQ(pilot->AIState, 1);
    // A boat keeps its damage in fields of its own, apart from an aircraft's. Once it is dropped
    // there is no target, the attack is ruled out, and patrol wins on its weight of 1.
    boat->Damage = boat->DamageLimit + 1.0f;
    Decide();
    EXPECT_EQ(pilot->AssignedTarget, nullptr);
    EXPECT_EQ(pilot->Target, nullptr);
    EXPECT_EQ(pilot->AIState, 0);
}

TEST_F(Decisions, LowFuelSendsTheAircraftHomeWhateverTheWeights) {
    SetWaypoint(0, 0, 0, {90000.0f, 0.0f, -10000.0f}, 1.0f);
    SetWaypoint(9, 9, 0, {0.0f, 90000.0f, 0.0f}, 1.0f);
    pilot->StateWeights[0][0] = 1000.0f;
    pilot->FuelReserve = 500.0f;
    // Internal and external fuel come to 450 against a reserve of 500, so the pilot skips to
    // waypoint 9, whose order is the flight home, past a patrol score of 1000.
    me->internalFuel = 300.0f;
    me->externalFuel = 150.0f;
    Decide();
    EXPECT_EQ(pilot->WaypointIndex, 9);
    EXPECT_EQ(pilot->AIState, 9);
}

// Waypoint 0 is too far away to be reached and its action is already the current one, so a step
// neither moves on nor loads parameters, and the state shows the vote alone.
struct Vote : Decisions {
    void SetUp() override {
        Decisions::SetUp();
        SetWaypoint(0, 0, 0, {500000.0f, 0.0f, -10000.0f}, 1.0f);
        pilot->WaypointAction = 0;
    }
};

TEST_F(Vote, CombatNeedsATargetWithinTheEngageRangeOrAnAlert) {
    pilot->StateWeights[9][1] = 0.999f;  // wins over patrol only when x9 is 1
    pilot->StateWeights[0][0] = 0.998f;
    // Far beyond the 26400-ft engage range, so being the target is not enough by itself to allow
    // combat.
    CPlaneObject* far = Plane(8, 1, {100000.0f, 0.0f, -10000.0f});
    Decide();
    EXPECT_EQ(pilot->AIState, 0) << "no target";
    pilot->AssignedTarget = far;
    Decide();
    EXPECT_EQ(pilot->Target, far);
    EXPECT_EQ(pilot->AIState, 0) << "beyond the engage range";
    // The target manager's alert: the shooter becomes the target at any range.
    me->EngageShooter(far);
    Decide();
    EXPECT_EQ(pilot->AIState, 1);
}

TEST_F(Vote, FormationAndGuidanceNeedTheirVehiclesAndTheWaypointsOrder) {
    pilot->StateWeights[0][6] = 5000.0f;
    pilot->StateWeights[0][7] = 5000.0f;
    me->leader = Plane(2, 0);
    Decide();
    EXPECT_EQ(pilot->AIState, 0) << "off the waypoint's order";
    SetWaypoint(0, 7, 0, {500000.0f, 0.0f, -10000.0f}, 1.0f);
    Decide();
    EXPECT_EQ(pilot->AIState, 7);
    // Order 7 is already loaded, so the next step does not load its parameters again and the
    // leader stays null.
    me->leader = nullptr;
    Decide();
    EXPECT_EQ(pilot->AIState, 10) << "no leader: the first state without a veto or an order";

    // Formation depends on the pilot's FormationLeader, found from the first parameter, and not on
    // the aircraft's leader: that one is still null when state 6 wins at the end.
    SetWaypoint(0, 6, 0, {500000.0f, 0.0f, -10000.0f}, 1.0f);
    pilot->Waypoints[0].params[0] = 40.0;  // no such vehicle
    Decide();
    EXPECT_EQ(pilot->FormationLeader, nullptr);
    EXPECT_EQ(pilot->AIState, 10);
    pilot->Waypoints[0].params[0] = 2.0;
    pilot->WaypointAction = 0;  // a change of action loads its parameters
    Decide();
    EXPECT_NE(pilot->FormationLeader, nullptr);
    EXPECT_EQ(pilot->AIState, 6);
}

TEST_F(Vote, EqualScoresGoToTheLowerStateAndTheWaypointStatesFollowTheOrder) {
    // With no weights set all scores are equal, and a later state needs a higher score to replace
    // an earlier one.
    Decide();
    EXPECT_EQ(pilot->AIState, 0);
    // Order 12 admits state 13 as well as 12. State 12 has no weight and scores 0, so the weight
    // of 1 on input 7 decides for 13.
    SetWaypoint(0, 12, 0, {500000.0f, 0.0f, -10000.0f}, 1.0f);
    pilot->StateWeights[7][13] = 1.0f;  // x7 is set for the climb-out too under a ground attack
    Decide();
    EXPECT_EQ(pilot->AIState, 13);
}

}  // namespace
