/*
 * Drives the mission director with posted messages and checks its tallies, its outcome and the
 * results block it writes to the world. DirectorKit is the common set-up: Post and Kill put
 * messages in the director's queue, and nothing happens to them until Step sets the clock and runs
 * the director. The player's aircraft is found by the first run, so tests step once before they
 * post events about the player. Recording processes stand in for the launcher and the sound
 * manager, and Drain hands over what they received.
 */
#include "sim/director/mission_director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/kernel/mission_event.h"
#include "app/report/message_report.h"
#include "platform/base/clock.h"
#include "render/scene/scene_object.h"
#include "render/scene/world_object.h"
#include "sim/director/director_aircraft.h"
#include "sim/mission/mission_data.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

constexpr int32_t kPlayer = 0;

// An aircraft of the scene (category 1) as the director reads it.
class FakeAircraft : public CWorldObject, public DirectorAircraft {
public:
    // The CWorldObject base puts the aircraft in the scene's lists under its category; the
    // DirectorAircraft base answers the director's questions. Category 512 makes the same class
    // serve as a boat.
    FakeAircraft(Kernel& k, CSceneObject* inScene, int32_t id, bool human, uint32_t category = 1)
        : CWorldObject(&k.world, &k.executeList, &k.postOffice, inScene, category, 0, kListWorldObjects, 0),
          id_(id),
          human_(human) {}

    bool IsHumanPlane() const override { return human_; }
    int32_t ObjectId() const override { return id_; }
    int32_t WingStoreType() const override { return wingStore; }
    int32_t CenterStoreType() const override { return centerStore; }
    float InternalFuel() const override { return internalFuel; }
    float ExternalFuel() const override { return externalFuel; }

    // Plain members, so a test can change them before or after the director has found the
    // aircraft. The two stores differ so that a mix-up shows.
    int32_t wingStore = 3, centerStore = 5;
    float internalFuel = 1000.0f, externalFuel = 0.0f;

private:
    int32_t id_;
    bool human_;
};

// In these tests side 1 is the enemy and side 0 a friend. Levels 1 to 3 have a tally each and
// other levels share one. The caller owns the record until it is posted.
std::unique_ptr<MissionEvent> Vehicle(int32_t kind, int32_t side, int32_t value, int32_t level) {
    auto e = std::make_unique<MissionEvent>();
    e->vehicleKind = kind, e->side = side, e->value = value, e->level = level;
    return e;
}

// Sets no vehicle kind, which is what tells an object's record from a vehicle's.
std::unique_ptr<MissionEvent> Object(int32_t objectClass, int32_t side, int32_t value) {
    auto e = std::make_unique<MissionEvent>();
    e->objectClass = objectClass, e->side = side, e->value = value;
    return e;
}

// A director with a scene (without a device: it says it has no sun light) holding the player's
// aircraft (object id 0) behind a player's boat and a wingman, a stand-in launcher and the
// sound manager's groups. The director has not run yet.
struct DirectorKit {
    // Members are built in this order and destroyed in reverse. The capture therefore hears all
    // that the set-up reports and outlives the kernel, and the director is made last, when the
    // scene and its aircraft are in place.
    MessageReportCapture reports;
    Kernel k;
    CSceneObject* scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
    RecordingProcess launcher{k, kTypeWorldObject, "launcher", nullptr, kGroupLauncher};
    RecordingProcess sounds{k, kTypeWorldObject, "sounds", nullptr, kGroupSoundControl | kGroupSound};
    FakeAircraft* boat = new FakeAircraft(k, scene, 9, true, 512);
    FakeAircraft* wingman = new FakeAircraft(k, scene, 1, false);
    FakeAircraft* player = new FakeAircraft(k, scene, kPlayer, true);
    CMissionDirObj* director = new CMissionDirObj(&k.world, &k.executeList, &k.postOffice);

    // The index travels as the bits of a float in the second parameter. The group can be changed
    // to try messages that are not meant for the director alone.
    void Post(uint32_t id, int32_t p1, float index, uint32_t group = kGroupMissionDirector) {
        k.postOffice.Deliver(group, id, static_cast<uint32_t>(p1), FloatWord(index), 0);
    }
    // Ownership of the record passes to PostMissionEvent. A null record is allowed and stands for
    // a kill without details.
    void Kill(int32_t shooter, float index, std::unique_ptr<MissionEvent> e) {
        PostMissionEvent(k.postOffice, shooter, index, std::move(e));
    }
    // Steps the director at `t` seconds.
    void Step(float t) {
        // Sets the clock by hand, so a test picks the exact second the director sees. A failed
        // ASSERT returns from Step only, and the test goes on.
        k.executeList.clock = t;
        ASSERT_EQ(director->Run(), 1);
    }
    // Ends the flight without an outcome, so the results are written as they stand.
    const MissionResults& End(float t = 1.0f) {
        // An end request from the player ends the flight in the same step and sets no outcome. The
        // reference returned is to the world's own block, so a later director changes what it
        // shows.
        Post(kDirectorEndNow, kPlayer, 0.0f);
        Step(t);
        return k.world.missionResults;
    }
    bool Ended() const { return k.world.missionResults.MissionEnded == 1; }
};

// Fixture and kit in one, so tests use the kit's members directly. A test that needs a second
// fresh flight creates another DirectorKit, which has its own kernel.
struct Director : ::testing::Test, DirectorKit {};

TEST_F(Director, FindsThePlayersAircraftAndItsStores) {
    EXPECT_EQ(director->playerId, -1);
    Step(0.0f);
    // Not the boat, though it says it is the player's: only aircraft are asked.
    EXPECT_EQ(director->player, static_cast<DirectorAircraft*>(player));
    EXPECT_EQ(director->playerId, kPlayer);
    player->wingStore = 9;  // taken once, when found
    const MissionResults& r = End();
    EXPECT_EQ(r.WingStoreKept, 3);
    EXPECT_EQ(r.CenterStoreKept, 5);
}

// A flight without a player's aircraft counts nothing for the player and ends only by event.
TEST(DirectorAlone, WithoutThePlayersAircraftNothingIsThePlayers) {
    MessageReportCapture reports;
    Kernel k;
    CMissionDirObj director(&k.world, &k.executeList, &k.postOffice);
    ASSERT_EQ(director.Run(), 1);
    EXPECT_EQ(director.FindHumanPlane(), 0) << "no scene";
    // Now there is a scene but no aircraft in it, the second way for the search to fail.
    new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
    EXPECT_EQ(director.FindHumanPlane(), 0) << "no aircraft";
    // With no aircraft found the player's id stays at -1, and these events use -1 as shooter or
    // index on purpose. They must not match it: the enemy's losses go up, but no kill is credited
    // and no outcome is set.
    PostMissionEvent(k.postOffice, -1, 5.0f, Vehicle(11, 1, 500, 3));
    PostMissionEvent(k.postOffice, -1, -1.0f, Object(3, 1, 500));
    k.postOffice.Deliver(kGroupMissionDirector, kDirectorEndNow, 0xFFFFFFFFu, FloatWord(-1.0f), 0);
    k.postOffice.Deliver(kGroupMissionDirector, kDirectorLanding, 0xFFFFFFFFu, FloatWord(1.0f), 0);
    ASSERT_EQ(director.Run(), 1);
    EXPECT_EQ(director.enemyVehiclesKilled, 0);
    EXPECT_EQ(director.enemyVehiclesLost, 1);
    EXPECT_EQ(director.enemyObjectsLost, 1);
    EXPECT_EQ(director.outcome, kOutcomeNone);
    EXPECT_EQ(k.world.missionResults.MissionEnded, 0);
    // This event ends the flight without comparing any id, so it works where the end request and
    // the landing above did nothing.
    k.postOffice.Deliver(kGroupMissionDirector, kDirectorWindowsKey, 0, 0, 0);
    ASSERT_EQ(director.Run(), 1);
    EXPECT_EQ(k.world.missionResults.MissionEnded, 1);
}

// Each event on its own, from a fresh director whose player has been found.
TEST(DirectorEvents, TableOfEvents) {
    struct Case {
        const char* what;
        uint32_t id;
        int32_t p1;
        float index;
        bool ends;        // the flight ends in the same step
        int32_t outcome;  // afterwards
        int32_t flightLost;
        uint32_t page;
    } cases[] = {
        {"4 other", kDirectorPlayerSeen, 0, 3.0f, false, kOutcomeNone, 0, 0},
        {"6 player", kDirectorEndNow, kPlayer, 0.0f, true, kOutcomeNone, 0, 0},
        {"6 other", kDirectorEndNow, 1, 0.0f, false, kOutcomeNone, 0, 0},
        {"11 player", kDirectorEjectedAtBase, kPlayer, 0.0f, true, kOutcomeEjectedAtBase, 1, kDebriefingPage},
        {"11 other", kDirectorEjectedAtBase, 2, 0.0f, false, kOutcomeNone, 1, 0},
        {"12 player", kDirectorMissionLost, kPlayer, 0.0f, true, kOutcomeMissionEvent, 1, kDebriefingPage},
        {"13 player", kDirectorEjectedAway, kPlayer, 0.0f, true, kOutcomeEjectedAway, 1, kDebriefingPage},
        {"13 other", kDirectorEjectedAway, 5, 0.0f, false, kOutcomeNone, 1, 0},
        {"25 any", kDirectorWindowsKey, 17, -3.0f, true, kOutcomePlayerLost, 1, kDebriefingPage},
        {"unknown id", 7, kPlayer, 0.0f, false, kOutcomeNone, 0, 0},
    };
    // A new kit for each row, since an outcome or an ended flight would carry over. The first step
    // finds the player, the second handles the one event.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirectorKit d;
        d.Step(0.0f);
        d.Post(c.id, c.p1, c.index);
        d.Step(0.0f);
        EXPECT_EQ(d.Ended(), c.ends);
        EXPECT_EQ(d.director->outcome, c.outcome);
        EXPECT_EQ(d.director->flightLost, c.flightLost);
        EXPECT_EQ(d.k.world.currentPage, c.page);
        // Ending posts two messages to the launcher, the return to the menus and the request to
        // delete the director; a flight that goes on posts none.
        EXPECT_EQ(d.launcher.Drain().size(), c.ends ? 2u : 0u);
    }
}

TEST_F(Director, PlayerEventsChangeOnlyThePlayersState) {
    Step(0.0f);
    // Entries are kind, subject, actor, required and current. The mark posted below has actor 1
    // and subject 3, so it fits the first entry and not the second, whose actor is 2.
    director->goalsC.Append({4, 3, 1, 1, 0});
    director->goalsC.Append({4, 3, 2, 1, 0});
    Post(kDirectorPlayerSeen, 9, 1.0f);  // another vehicle
    Post(kDirectorMarkGoal, 1, 3.0f);
    // The first parameter is the system and the index is the vehicle. There are seven systems, 0
    // to 6, so the 9 posted below falls outside the table and must be ignored.
    Post(kDirectorSystemDamage, 2, float(kPlayer));
    Post(kDirectorSystemDamage, 4, 1.0f);  // another vehicle's damage
    Post(kDirectorSystemDamage, 9, float(kPlayer));
    // The index decides whose store was released. This one names the player and clears the wing
    // store; the next names vehicle 1, so the centre store stays 5.
    Post(kDirectorWingStoreReleased, kPlayer, float(kPlayer));
    Post(kDirectorCenterStoreReleased, kPlayer, 1.0f);
    Post(kDirectorEjectedAway, 4, 0.0f);               // someone else: the flight is marked lost all the same
    // Had the director taken this message for its own, the player's ejection would have ended the
    // flight, which the last check of the test rules out.
    Post(kDirectorEjectedAway, kPlayer, 0.0f, 0x600);  // a group that merely shares the director's bit
    Step(0.5f);
    EXPECT_EQ(director->event4Seen, 0);
    EXPECT_EQ(director->goalsC.entries[0].current, 1);
    EXPECT_EQ(director->goalsC.entries[1].current, 0);
    EXPECT_EQ(director->systemDamage[2], 1);
    EXPECT_EQ(director->systemDamage[4], 0);
    EXPECT_EQ(director->wingStoreType, 0);
    EXPECT_EQ(director->centerStoreType, 5);
    EXPECT_EQ(director->flightLost, 1);
    Post(kDirectorPlayerSeen, 9, float(kPlayer));
    Post(kDirectorSystemDamage, 6, float(kPlayer));
    Step(0.6f);
    EXPECT_EQ(director->event4Seen, 1);
    // After the two events of this step the earlier damage mark and the mark of a lost flight are
    // both back at 0.
    EXPECT_EQ(director->systemDamage[2], 0);
    EXPECT_EQ(director->flightLost, 0);
    EXPECT_FALSE(Ended());
}

TEST_F(Director, KillsAndLossesAreCountedByShooterSideAndClass) {
    Step(0.0f);
    // Shooter 0 is the player and shooter 4 another vehicle. Losses count whoever fired, while
    // kills, scores and fines need the player as the shooter.
    Kill(kPlayer, 5.0f, Vehicle(11, 1, 500, 3));
    Kill(kPlayer, 6.0f, Vehicle(14, 1, 250, 1));
    Kill(kPlayer, 6.0f, Vehicle(14, 1, 250, 1));  // the same vehicle again: counted once
    Kill(kPlayer, 7.0f, Vehicle(3, 0, 900, 2));
    Kill(kPlayer, 8.0f, Vehicle(26, 1, 100, 0));  // a kind past the table still scores
    Kill(4, 9.0f, Vehicle(11, 1, 500, 2));
    Kill(4, 10.0f, Vehicle(1, 0, 500, 2));
    Kill(kPlayer, 40.0f, Object(3, 1, 150));
    Kill(kPlayer, 41.0f, Object(7, 1, 150));
    Kill(kPlayer, 42.0f, Object(3, 0, 150));
    Kill(kPlayer, 43.0f, Object(0, 1, 150));  // class 0 counts for nothing
    Kill(4, 44.0f, Object(2, 1, 150));
    Kill(4, 45.0f, Object(2, 0, 150));
    Kill(4, 46.0f, Object(2, 2, 150));
    Kill(kPlayer, 47.0f, nullptr);
    Kill(kPlayer, 11.0f, Vehicle(-1, 1, 300, 0));  // a mission vehicle reported as an object
    const MissionResults& r = End();
    // The player's enemy vehicles are 5, 6 and 8; the repeat of 6 is dropped. Vehicle 9, shot by
    // number 4, adds to the losses only and makes them four.
    EXPECT_EQ(r.EnemyVehicleKills, 3);
    EXPECT_EQ(r.EnemyVehiclesLost, 4);
    EXPECT_EQ(r.FriendlyVehicleKills, 1);
    EXPECT_EQ(r.FriendlyVehiclesLost, 2);
    // 500 + 250 + 100: the friend worth 900 scores nothing, and the repeated 250 is left out.
    EXPECT_EQ(r.VehicleScore, 850);
    EXPECT_EQ(r.KillsLevel3, 1);
    EXPECT_EQ(r.KillsLevel1, 1);
    EXPECT_EQ(r.KillsOtherLevel, 1);
    // The level 2 vehicles were a friend, the other shooter's kill and another friend, so none
    // reaches the player's levels.
    EXPECT_EQ(r.KillsLevel2, 0);
    EXPECT_EQ(r.KillsByType[11], 1);
    EXPECT_EQ(r.KillsByType[14], 1);
    EXPECT_EQ(r.EnemyObjectKills, 1);
    // Objects 40 and 44. Class 7 and class 0 are not counted, though both were on the enemy's
    // side.
    EXPECT_EQ(r.EnemyObjectsLost, 2);
    // Objects 42, 45 and 46. The last has side 2, so a side other than 1 counts as friendly here.
    EXPECT_EQ(r.FriendlyObjectsLost, 3);
    EXPECT_EQ(r.ObjectScore, 150);
    EXPECT_EQ(r.resultFlags[2], 1);
    EXPECT_EQ(r.ObjectFines, 14000);
    EXPECT_EQ(r.FriendlyVehicleFines, 3000);
    // The earned sum is 850 for vehicles plus 150 for objects; the fines are 14000 for one
    // friendly object plus 3000 for one friendly vehicle. The two sums are kept apart, not set off
    // against each other.
    EXPECT_EQ(r.CreditsEarned, 1000);
    EXPECT_EQ(r.CreditsFined, 17000);
    EXPECT_EQ(r.FriendlyKillCount, 1);
    EXPECT_EQ(r.FriendlyObjectKillCount, 1);
    EXPECT_EQ(r.MissionSuccess, 0) << "the player killed a friend";
}

// An index outside 0 to 31 once indexed the destroyed flags, and a kind below -1 the kills by
// kind, out of their bounds.
TEST_F(Director, IndicesAndKindsOutsideTheTablesAreNotVehicles) {
    Step(0.0f);
    // A goal about vehicle 0. If a bad index were turned into 0, this entry would change and give
    // it away.
    director->goalsA.Append({16, 0, -1, 1, 0});
    Kill(kPlayer, -5.0f, Vehicle(11, 1, 500, 3));  // from a mission file's message
    Kill(kPlayer, -2000000.0f, Vehicle(11, 1, 500, 3));
    // In C++ the conversion of NaN or 1e30 to int32_t is undefined, so the range has to be checked
    // before the index is made an integer.
    Kill(kPlayer, std::nanf(""), Vehicle(11, 1, 500, 3));
    Kill(kPlayer, 1e30f, Vehicle(11, 1, 500, 3));
    Kill(kPlayer, 3.0f, Vehicle(-7, 1, 200, 0));
    Kill(kPlayer, 4.0f, Vehicle(24, 1, 200, 0));
    Step(0.1f);
    // The two kills at indices 3 and 4 count, though their kinds, -7 and 24, have no place in the
    // table of 24 kinds. The four with bad indices do not.
    EXPECT_EQ(director->enemyVehiclesKilled, 2);
    EXPECT_EQ(director->enemyObjectsDestroyed, 0) << "vehicle records, class 0, as objects: nothing";
    for (int32_t kills : director->killsByKind) EXPECT_EQ(kills, 0);
    EXPECT_EQ(director->goalsA.entries[0].current, 0) << "no vehicle index among them but 3 and 4, both killed";
}

TEST_F(Director, TheFlightEndsSixSecondsAfterThePlayerIsLostOrAtOnceFor999) {
    Step(10.0f);
    Kill(7, float(kPlayer), Vehicle(3, 0, 0, 1));
    Step(10.5f);
    EXPECT_EQ(director->outcome, kOutcomePlayerLost);
    // The loss is read at 10.5 and the outcome time is set two seconds later. The flight ends once
    // four more seconds have passed, after 16.5, so the steps at 16.4 and 16.6 lie on either side.
    EXPECT_FLOAT_EQ(director->outcomeTime, 12.5f);
    EXPECT_EQ(director->flightLost, 1);
    Step(16.4f);
    EXPECT_FALSE(Ended());
    Step(16.6f);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(k.world.missionResults.OutcomeDestroyed, 1);
    EXPECT_EQ(k.world.missionResults.MissionSuccess, 0);
    EXPECT_EQ(k.world.currentPage, kDebriefingPage);
    const std::vector<PostedMessage> posts = launcher.Drain();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].id, kLauncherReturnToMenus);
    EXPECT_EQ(posts[1].id, kLauncherDelete);
    // The delete request carries the director's address as a CProcess pointer. The cast makes the
    // comparison use the same base class.
    EXPECT_EQ(WordPtr<CProcess>(posts[1].p3), static_cast<CProcess*>(director));
    bool stopped = false;
    // Looks through all messages, since the sound groups may get others besides the stop.
    for (const PostedMessage& m : sounds.Drain()) stopped = stopped || m.id == kSoundStopFlight;
    EXPECT_TRUE(stopped);
    // Ended once: until the launcher deletes it, the director leaves the results as they are.
    Step(30.0f);
    EXPECT_TRUE(Ended());
    // The launcher's queue was emptied above, so anything in it now would mean that the flight had
    // ended a second time.
    EXPECT_TRUE(launcher.Drain().empty());

    DirectorKit other;
    other.Step(0.0f);
    // Shooter 999 ends the flight in the step that reads the kill, without the six seconds, and
    // needs no record.
    other.Kill(999, float(kPlayer), nullptr);
    other.Step(0.0f);
    EXPECT_EQ(other.k.world.missionResults.OutcomeDestroyed, 1);
}

TEST(DirectorLanding, BonusIsFuelInWholeHundredsHalvesUp) {
    struct Case {
        // The bonus is (fuel + 200) x 5, rounded to hundreds, so even empty tanks give 1000. A NaN
        // counts as no fuel and gives the same.
        float internal, external;
        int32_t bonus;
    } cases[] = {
        {1000.0f, 0.0f, 6000},   // (1000 + 200) x 5
        {1001.9f, 0.0f, 6000},   // 6005: a remainder below 50 rounds down
        {1010.0f, 0.0f, 6100},   // 6050: half rounds up
        {700.5f, 309.7f, 6100},  // the sum is truncated, 1010
        {0.0f, 0.0f, 1000},     {std::nanf(""), 0.0f, 1000},
    };
    for (const Case& c : cases) {
        DirectorKit d;
        // The fuel is set before the first step, so the test does not depend on when the director
        // asks for it.
        d.player->internalFuel = c.internal, d.player->externalFuel = c.external;
        d.Step(0.0f);
        d.Post(kDirectorLanding, kPlayer, 1.0f);
        d.Step(0.0f);
        EXPECT_EQ(d.director->landingBonus, c.bonus) << c.internal << " + " << c.external;
        EXPECT_EQ(d.director->creditsEarned, c.bonus);
    }
}

TEST_F(Director, OneLandingBonusAndNoneAfterTheLoss) {
    Step(0.0f);
    Post(kDirectorLanding, kPlayer, 1.0f);
    Post(kDirectorLanding, kPlayer, 1.0f);
    Post(kDirectorLanding, 1, 1.0f);  // the wingman
    Step(1.0f);
    EXPECT_EQ(director->landingBonus, 6000);
    // The second landing adds nothing: (1000 + 200) x 5 = 6000 is earned once.
    EXPECT_EQ(director->creditsEarned, 6000);
    EXPECT_EQ(director->outcome, kOutcomeLanded);
    // A landing read at 1.0 sets the outcome time four seconds on, twice the delay of a loss.
    EXPECT_FLOAT_EQ(director->outcomeTime, 5.0f);

    DirectorKit lost;
    lost.Step(0.0f);
    // The loss and the landing are read in one step in the order posted. The loss comes first and
    // fixes the outcome, so the landing can neither pay nor replace it.
    lost.Kill(3, float(kPlayer), Vehicle(2, 0, 0, 0));
    lost.Post(kDirectorLanding, kPlayer, 1.0f);
    lost.Step(0.0f);
    EXPECT_EQ(lost.director->landingBonus, 0);
    EXPECT_EQ(lost.director->outcome, kOutcomePlayerLost);

    // An aircraft the scene no longer lists is not asked for its fuel.
    DirectorKit gone;
    gone.Step(0.0f);
    // Deleting the aircraft after it was found leaves the director with an old pointer. It must
    // look in the scene again before it calls the aircraft; with no fuel to read the bonus is 200
    // x 5.
    delete gone.player;
    gone.Post(kDirectorLanding, kPlayer, 1.0f);
    gone.Step(0.0f);
    EXPECT_EQ(gone.director->landingBonus, 1000);

    // An auto-land (value 0) gives no bonus but lands.
    DirectorKit autoLand;
    autoLand.Step(0.0f);
    autoLand.Post(kDirectorLanding, kPlayer, 0.0f);
    autoLand.Step(0.0f);
    EXPECT_EQ(autoLand.director->landingBonus, 0);
    EXPECT_EQ(autoLand.director->outcome, kOutcomeLanded);
}

TEST_F(Director, GoalsAreMarkedByKindAndDecideSuccess) {
    auto doc = std::make_unique<CMissionData>();
    CMissionGoals& g = doc->goals;
    const int32_t goals[][5] = {
        // kind, subject, actor, list 0 flag, list 4 flag
        {1, 5, -1, 2, 1},  {1, 6, 1, 2, 1},    {15, 1, kPlayer, 2, 1},
        {16, 0, -1, 0, 2}, {21, -3, -1, 1, 2}, {1, 8, kPlayer, 1, 2},
    };
    for (int i = 0; i < 6; ++i) {
        // Flag 1 keeps a goal out of a list, 0 enters it with nothing required, and 2 enters it as
        // required. List 0 becomes goalsA, list 2 goalsB and list 4 goalsC, so the first four rows
        // go to A and the last three, with row 4 in both, split as the counts below show.
        g.GoalKind[i] = goals[i][0], g.GoalSubject[i] = goals[i][1], g.GoalActor[i] = goals[i][2];
        g.GoalList[0][i] = goals[i][3], g.GoalList[4][i] = goals[i][4];
    }
    g.GoalList[2][0] = 0;
    g.GoalList[0][7] = 2;  // kind -1: unused whatever its flags
    director->LoadFromMission(*doc);
    ASSERT_EQ(director->goalsA.count, 4);
    ASSERT_EQ(director->goalsB.count, 1);
    ASSERT_EQ(director->goalsC.count, 3);
    EXPECT_EQ(director->goalsA.entries[0].required, 1) << "2 is stored as 1";
    EXPECT_EQ(director->goalsA.entries[3].required, 0);
    EXPECT_EQ(director->goalsB.entries[0].required, 0);

    Step(0.0f);
    // Actor -1 accepts any shooter, so this kill meets the first goal.
    Kill(kPlayer, 5.0f, Vehicle(11, 1, 100, 0));
    Kill(kPlayer, 6.0f, Vehicle(11, 1, 100, 0));  // the goal wants vehicle 1 as the shooter
    Kill(kPlayer, 8.0f, Vehicle(11, 1, 100, 0));
    Kill(kPlayer, 12.0f, Vehicle(11, 1, 100, 0));  // kind 16 is never met by the kill that marks its vehicle
    Kill(2, 40.0f, Object(3, 1, 10));              // kind 21: an index past 32
    // The landing's value of 1 fits the subject of the goal of kind 15, and its sender the actor.
    Post(kDirectorLanding, kPlayer, 1.0f);
    Step(1.0f);
    const DirectorGoalList& a = director->goalsA;
    EXPECT_EQ(a.entries[0].current, 1);
    EXPECT_EQ(a.entries[1].current, 0);
    EXPECT_EQ(a.entries[2].current, 1);
    EXPECT_EQ(a.entries[3].current, 0);
    EXPECT_EQ(director->goalsC.entries[0].current, 0) << "kind 16 in list C";
    EXPECT_EQ(director->goalsC.entries[1].current, 1);
    EXPECT_EQ(director->goalsC.entries[2].current, 1);
    // The landing was read at 1.0, so the outcome time is 5.0 and the flight may end after 9.0.
    Step(9.5f);
    EXPECT_TRUE(Ended()) << "four seconds after the landing's outcome time";
    EXPECT_EQ(k.world.missionResults.MissionSuccess, 0) << "goal 1 is not met";
    EXPECT_EQ(k.world.missionResults.SecondaryGoalsMet, 0);
}

TEST(DirectorSuccess, EmptyListsAndTheOutcomeDecide) {
    struct Case {
        const char* what;
        uint32_t id;
        int32_t success;
    } cases[] = {
        {"landing", kDirectorLanding, 1},
        {"end without outcome", kDirectorEndNow, 1},
        {"ejected at a base", kDirectorEjectedAtBase, 0},
        {"ejected away", kDirectorEjectedAway, 0},
        {"mission event 12", kDirectorMissionLost, 0},
        {"player lost", kDirectorWindowsKey, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirectorKit d;
        d.Step(0.0f);
        // The value 1 matters to the landing; the other events go by the player's id or by none.
        d.Post(c.id, kPlayer, 1.0f);
        // A landing ends the flight later, an end request at once; either way it ends once.
        d.Step(20.0f);
        // A landing read at 20 has its outcome time at 24 and ends after 28, so this step is the
        // one that closes it. The other flights ended at 20 and must not change now.
        d.Step(30.0f);
        ASSERT_TRUE(d.Ended());
        EXPECT_EQ(d.k.world.missionResults.MissionSuccess, c.success);
    }
}

TEST_F(Director, TimedMessagesAreDueOneAStepAndVoicesFiveSecondsApart) {
    auto doc = std::make_unique<CMissionData>();
    CMissionTimedMessages& t = doc->timedMessages;
    const struct {
        float time;
        int32_t group, id;
    } messages[] = {{1.0f, kGroupSound, 1001},
                    {2.0f, kGroupSound, 1002},
                    {2.5f, kGroupSoundControl, 85},
                    {3.0f, -1, 0},
                    {4.0f, kGroupSoundControl, 86}};
    for (int i = 0; i < 5; ++i) {
        t.MessageTime[i] = messages[i].time, t.MessageGroup[i] = messages[i].group, t.MessageId[i] = messages[i].id;
        // Each message gets different words, although this test compares times and ids only.
        t.MessageP1[i] = 40 + i, t.MessageP2[i] = 0xABCD0000u + uint32_t(i);
    }
    director->LoadFromMission(*doc);
    std::vector<std::pair<float, uint32_t>> heard;
    // A quarter of a second is exact in a float, so the sums carry no rounding error and the times
    // can be compared for equality.
    for (float now = 100.0f; now < 120.0f; now += 0.25f) {
        Step(now);
        for (const PostedMessage& m : sounds.Drain()) heard.push_back({now - 100.0f, m.id});
    }
    // The first step starts the clock; a voice waits until five seconds after the last message.
    const std::vector<std::pair<float, uint32_t>> expected = {{5.25f, 1001}, {10.5f, 1002}, {10.75f, 85}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(director->nextMessage, 3) << "a negative group stops the list";
}

TEST_F(Director, TimedMessagesKeepTheirWords) {
    auto doc = std::make_unique<CMissionData>();
    doc->timedMessages.MessageTime[0] = 0.5f;
    doc->timedMessages.MessageGroup[0] = kGroupSoundControl;
    doc->timedMessages.MessageId[0] = 85;
    doc->timedMessages.MessageP1[0] = -2;
    // The word must travel as an integer. Passing it through float arithmetic or a conversion
    // could change the bits.
    doc->timedMessages.MessageP2[0] = 0xFFC00001u;  // a NaN's bits, passed on as they are
    director->LoadFromMission(*doc);
    // The first step starts the mission's clock, so the message due at 0.5 goes out in the second.
    Step(0.0f);
    Step(1.0f);
    const std::vector<PostedMessage> got = sounds.Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(uint32_t(got[0].p1), 0xFFFFFFFEu);
    EXPECT_EQ(got[0].p2, 0xFFC00001u);
    EXPECT_EQ(got[0].p3, 0u);
}

TEST_F(Director, ResultsBlockIsWrittenInTheWorldsOrder) {
    Step(0.0f);
    CMissionDirObj& d = *director;
    // Fills the fields with 100, 101 and so on in the order the block should have, so a swapped or
    // missing word shows at its place.
    int32_t v = 100;
    for (int32_t& f : d.resultFlags) f = v++;
    for (int32_t* f : {&d.enemyVehiclesKilled, &d.enemyObjectsDestroyed, &d.friendlyVehiclesKilled}) *f = v++;
    for (int32_t* f : {&d.killsLevel3, &d.killsLevel2, &d.killsLevel1, &d.killsOtherLevel, &d.enemyVehiclesLost,
                       &d.friendlyVehiclesLost, &d.enemyObjectsLost, &d.friendlyObjectsLost})
        *f = v++;
    for (int32_t& f : d.killsByKind) f = v++;
    for (int32_t* f : {&d.objectScore, &d.vehicleScore, &d.landingBonus, &d.friendlyVehicleFines, &d.objectFines,
                       &d.creditsEarned, &d.creditsFined, &d.wingStoreType, &d.centerStoreType})
        *f = v++;
    for (int32_t& f : d.systemDamage) f = v++;
    for (int32_t* f : {&d.flightLost, &d.friendlyKillCount, &d.friendlyObjectKillCount, &d.event4Seen}) *f = v++;
    d.goalsC.Append({4, 0, 0, 0, 0});  // met: list C counts
    d.outcome = kOutcomeEjectedAtBase;
    // Set directly instead of through an event, so no handler changes the numbers just filled in.
    d.endNow = 1;
    // A mark in the one word the director does not write with its results; it must still be there
    // afterwards.
    k.world.missionResults.clearedWord = 77;
    Step(1.0f);

    int32_t words[72];
    std::memcpy(words, &k.world.missionResults, sizeof words);
    std::vector<int32_t> expected;
    for (int32_t i = 100; i < 109; ++i) expected.push_back(i);  // flags and the player's tallies
    expected.push_back(77);                                     // cleared only, by the constructor
    // The numbers 109 to 159: eight tallies, 24 kinds, nine scores, fines and stores, seven
    // systems and three marks. Success comes between them and event 4, which breaks the row.
    for (int32_t i = 109; i < 117 + 24 + 9 + 7 + 3; ++i) expected.push_back(i);
    expected.push_back(0);    // success: the player ejected at a base
    expected.push_back(160);  // event 4
    expected.insert(expected.end(), {1, 0, 0, 0, 0, 0, 1, 0, 1});
    ASSERT_EQ(expected.size(), 72u);
    EXPECT_EQ(std::vector<int32_t>(words, words + 72), expected);
}

// The world's results flag says the block holds this flight's results: raised when they are
// written, and cleared with the block by the next mission's director.
TEST_F(Director, TheResultsFlagIsRaisedByTheResultsAndClearedByTheNextMission) {
    k.world.missionResultsReady = 1;
    // The old director goes before the new one is made, because two at once would raise a report.
    delete director;
    director = new CMissionDirObj(&k.world, &k.executeList, &k.postOffice);
    EXPECT_EQ(k.world.missionResultsReady, 0u);
    Step(0.0f);
    EXPECT_EQ(k.world.missionResultsReady, 0u) << "a flight under way has no results";
    // The flag goes up here, with the results, and not when the flight starts.
    End();
    EXPECT_EQ(k.world.missionResultsReady, 1u);
    delete director;
    director = new CMissionDirObj(&k.world, &k.executeList, &k.postOffice);
    EXPECT_EQ(k.world.missionResultsReady, 0u);
    EXPECT_EQ(k.world.missionResults.MissionEnded, 0);
}

TEST(DirectorCount, ASecondDirectorIsReportedOnce) {
    Kernel k;
    MessageReportCapture capture;
    auto* first = new CMissionDirObj(&k.world, &k.executeList, &k.postOffice);
    EXPECT_EQ(CMissionDirObj::Count(), 1);
    EXPECT_TRUE(capture.Texts().empty());
    // A mark left in the results between the two constructors, to see that the second one clears
    // them as well.
    k.world.missionResults.KillsLevel1 = 4;
    auto* second = new CMissionDirObj(&k.world, &k.executeList, &k.postOffice);
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_NE(capture.Texts()[0].find("More than 1 mission director"), std::string::npos);
    EXPECT_EQ(k.world.missionResults.KillsLevel1, 0) << "each clears the results";
    delete second;
    delete first;
    EXPECT_EQ(CMissionDirObj::Count(), 0);
    // Still the one report: deleting the directors adds none, and the count is back at 0.
    EXPECT_EQ(capture.Texts().size(), 1u);
}

// Run under the leak checker: a record nobody receives, or that waits in the queue of a
// director being deleted, is freed.
TEST(DirectorRecords, AreFreedWhenNoDirectorTakesThem) {
    Kernel k;
    // With no director subscribed there is no queue to hold the record. The call still returns 1,
    // and the record has to be freed on the way.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PostMissionEvent(k.postOffice, 1, 2.0f, Vehicle(1, 1, 1, 1)), 1);
    auto* director = new CMissionDirObj(&k.world, &k.executeList, &k.postOffice);
    PostMissionEvent(k.postOffice, 1, 2.0f, Vehicle(1, 1, 1, 1));
    PostMissionEvent(k.postOffice, 1, 40.0f, Object(3, 1, 1));
    // The director is never run, so both records are still waiting when it is deleted, and its
    // queue has to release them.
    EXPECT_EQ(director->QueuedMessages(), 2u);
    delete director;
    EXPECT_FALSE(k.postOffice.HasSubscriber(kGroupMissionDirector));
    // The deleted director has left its group, so this record takes the path without a receiver
    // again.
    EXPECT_EQ(PostMissionEvent(k.postOffice, 1, 2.0f, Vehicle(1, 1, 1, 1)), 1);
}

// The whole flight on the real execute list and its clock: a kill, a friendly kill and a
// landing, then the end 8 s after the landing.
TEST(DirectorFlight, RunsOnTheExecuteListAndEndsEightSecondsAfterTheLanding) {
    // The manual clock is set before the kit is built, so the execute list starts at 0 and the
    // times below can be counted exactly.
    platform::SetManualClock(0);
    {
        DirectorKit d;
        Kernel& k = d.k;
        RecordingProcess& launcher = d.launcher;
        d.player->internalFuel = 2321.0f;
        auto frame = [&](uint32_t ms) {
            platform::AdvanceManualClock(ms);
            ASSERT_EQ(k.executeList.RunFrame(), 1);
        };
        // The first frame, at 0.1 s, lets the director find the player before any event is posted.
        frame(100);
        PostMissionEvent(k.postOffice, kPlayer, 4.0f, Vehicle(11, 1, 1500, 3));
        frame(1000);
        PostMissionEvent(k.postOffice, kPlayer, 2.0f, Vehicle(3, 0, 800, 1));
        frame(1000);
        k.postOffice.Deliver(kGroupMissionDirector, kDirectorLanding, kPlayer, FloatWord(1.0f), 0);
        frame(100);  // the landing is read at 2.2 s
        // Seventy-nine frames of 0.1 s lead from 2.2 to 10.1. The landing put the outcome time at
        // 6.2, and the end comes after four more seconds, at 10.2, so the flight must still be
        // open.
        for (int i = 0; i < 79; ++i) frame(100);
        EXPECT_EQ(k.world.missionResults.MissionEnded, 0) << "at 10.1 s";
        EXPECT_TRUE(launcher.Drain().empty());
        frame(200);
        const MissionResults& r = k.world.missionResults;
        EXPECT_EQ(r.MissionEnded, 1) << "at 10.3 s";
        // Bonus: (2321 + 200) x 5 = 12605, in whole hundreds 12600.
        EXPECT_EQ(r.VehicleScore, 1500);
        EXPECT_EQ(r.LandingBonus, 12600);
        // 1500 for the kill plus the bonus of 12600. The fine of 3000 is listed on its own and not
        // taken off.
        EXPECT_EQ(r.CreditsEarned, 14100);
        EXPECT_EQ(r.FriendlyVehicleFines, 3000);
        EXPECT_EQ(r.CreditsFined, 3000);
        EXPECT_EQ(r.EnemyVehicleKills, 1);
        EXPECT_EQ(r.FriendlyVehicleKills, 1);
        EXPECT_EQ(r.KillsLevel3, 1);
        EXPECT_EQ(r.KillsByType[11], 1);
        // The player landed, but the friendly kill rules out success.
        EXPECT_EQ(r.MissionSuccess, 0);
        EXPECT_EQ(r.OutcomeDestroyed, 0);
        EXPECT_EQ(k.world.currentPage, kDebriefingPage);
        EXPECT_EQ(launcher.Drain().size(), 2u);
    }
    // Called after the inner block, so the kit is gone before the clock changes under it. The
    // setting would otherwise stay for the tests that run later in the same process.
    platform::UseRealClock();
}

}  // namespace
