/*
 * Turns the messages queued for the director into counters, met goals and a single outcome, and
 * copies them into the world's results when the flight ends. A step reads the clock, posts a due
 * timed message, looks for the player's aircraft, handles the queued events and only then tests
 * for the end. The event handlers never finish the flight themselves: they set an outcome with
 * either `endNow` for this step or `outcomeTime` for a delayed end, and `EndFlight` acts on both.
 * The player search has to come before the events, because until it succeeds no id counts as the
 * player's.
 */
#include "sim/director/mission_director.h"

#include <memory>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_event.h"
#include "app/report/message_report.h"
#include "platform/base/float_convert.h"
#include "render/scene/object_node_list.h"
#include "render/scene/scene_object.h"
#include "render/scene/world_object.h"
#include "sim/director/director_aircraft.h"
#include "sim/mission/mission_data.h"

namespace {

int32_t g_directors = 0;

constexpr float kMessageClockReset = 3600.0f;  // seconds; a clock further off restarts the messages
constexpr float kVoiceSpacing = 5.0f;          // seconds between two timed sounds or voices
// This and the landing delay add to `kEndDelay`: a loss at clock 100 sets `outcomeTime` to 102,
// and the flight ends in the first step after 106. A landing at 100 ends it after 108.
constexpr float kLossDelay = 2.0f;
constexpr float kLandingDelay = 4.0f;
constexpr float kEndDelay = 4.0f;
constexpr int32_t kFriendlyVehicleFine = 3000;
constexpr int32_t kObjectFine = 7000;
constexpr int32_t kFinedObjectClass = 7;  // an enemy object whose loss is fined all the same
// A value sent in place of the shooter's id, not a time. For the player's aircraft it ends the
// flight in the same step.
constexpr int32_t kCrashWithoutDelay = 999;
constexpr uint32_t kCategoryAircraft = 1;

// Going through 32 unsigned bits keeps the low half of a wider word, so an id sent as 0xFFFFFFFF
// comes back as -1.
int32_t Word(MsgWord w) { return static_cast<int32_t>(static_cast<uint32_t>(w)); }

// The index senders put in p2 as a float; one that is no number or does not fit is -1.
int32_t Index(MsgWord p2) { return platform::TruncateOr<int32_t>(WordFloat(p2), -1); }

// The bound is the size of `destroyed`; test an index here before using it there.
bool IsMissionVehicle(int32_t index) { return index >= 0 && index < 32; }

bool ActorMatches(const DirectorGoal& g, int32_t p1) { return g.actor == p1 || g.actor == -1; }

// An empty list counts as met, so a mission without list A goals does not fail for lack of them.
// `EndFlight` asks for a count above 0 where an empty list must not pass.
bool AllMet(const DirectorGoalList& list) {
    for (int32_t i = 0; i < list.count; ++i)
        if (list.entries[i].current != list.entries[i].required) return false;
    return true;
}

}  // namespace

// Goals past the capacity of 50 are dropped without a report.
void DirectorGoalList::Append(const DirectorGoal& goal) {
    if (count < kDirectorGoalEntries) entries[count++] = goal;
}

// The message table gets the defaults first, so `Run` finds defined values even before a mission
// is loaded.
CMissionDirObj::CMissionDirObj(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeMissionDirector, 0, kGroupMissionDirector) {
    if (++g_directors > 1) MessageReport("CMissionDirObj: More than 1 mission director object was created!");
    const CMissionTimedMessages defaults;
    for (int i = 0; i < 10; ++i) {
        messageTime[i] = defaults.MessageTime[i];
        messageGroup[i] = defaults.MessageGroup[i];
        messageId[i] = defaults.MessageId[i];
        messageP1[i] = defaults.MessageP1[i];
        messageP2[i] = defaults.MessageP2[i];
    }
    // Wipes what an earlier flight left. The ready flag goes back to 1 only in `WriteResults`.
    World()->missionResults = MissionResults{};
    World()->missionResultsReady = 0;
}

CMissionDirObj::~CMissionDirObj() {
    // Events that came after the last step still hold their records.
    for (PostedMessage m; GetMessage(m), m.group != 0;)
        if (m.group == kGroupMissionDirector && m.id == kDirectorDestroyed) delete WordPtr<MissionEvent>(m.p3);
    if (--g_directors < 0) MessageReport("~CMissionDirObj Error: NumMissionDirObj < 0");
}

int32_t CMissionDirObj::Count() { return g_directors; }

// The message table is overwritten but the goals are appended, so a second call on the same
// director would enter each goal twice.
void CMissionDirObj::LoadFromMission(const CMissionData& mission) {
    const CMissionTimedMessages& t = mission.timedMessages;
    for (int i = 0; i < 10; ++i) {
        messageTime[i] = t.MessageTime[i];
        messageGroup[i] = t.MessageGroup[i];
        messageId[i] = t.MessageId[i];
        messageP1[i] = t.MessageP1[i];
        messageP2[i] = t.MessageP2[i];
    }
    const CMissionGoals& g = mission.goals;
    DirectorGoalList* lists[3] = {&goalsA, &goalsB, &goalsC};
    const int listFlags[3] = {0, 2, 4};
    for (int i = 0; i < kMissionGoals; ++i) {
        if (g.GoalKind[i] == -1) continue;
        for (int l = 0; l < 3; ++l) {
            const int32_t flag = g.GoalList[listFlags[l]][i];
            // Flag 1 keeps the goal out of this list. Flag 2 is stored as required state 1, which
            // an event has to bring about; flag 0 is stored as 0, so the goal is met from the
            // start and fails once an event marks it. One goal can enter several lists, each with
            // its own state.
            if (flag == 1) continue;
            lists[l]->Append({g.GoalKind[i], g.GoalSubject[i], g.GoalActor[i], flag == 2 ? 1 : flag, 0});
        }
    }
}

// The `playerFound` test matters because `playerId` starts at -1, the same value `Index` gives for
// an unreadable number.
bool CMissionDirObj::IsPlayer(int32_t objectId) const { return playerFound && objectId == playerId; }

int CMissionDirObj::Run() {
    // The director goes on being stepped until its deletion is carried out; without this it could
    // write the results and send the closing messages again.
    if (ended_) return 1;
    World()->missionResults.MissionEnded = 0;
    now = ExecuteList()->clock;
    PostTimedMessage();
    if (!playerFound) FindHumanPlane();
    ReadEvents();
    // `outcomeTime` starts at -1, so a value above 0 means that a delayed end has been set. The
    // test follows `ReadEvents` so that an event's `endNow` takes effect in the same step.
    if (outcomeTime > 0.0f && outcomeTime + kEndDelay < now) endNow = 1;
    if (endNow) EndFlight();
    return 1;
}

// Posts at most one message a step, strictly in table order: with times 10 and 5, the second entry
// still waits for the first. Times count from `messageStartTime`, whose far-off starting value
// makes the first step with an ordinary clock set the start and post nothing.
void CMissionDirObj::PostTimedMessage() {
    const float t = now - messageStartTime;
    if (t > kMessageClockReset || t < -kMessageClockReset) {
        messageStartTime = now;
        return;
    }
    const int i = nextMessage;
    // `nextMessage` does not move past an entry with a negative group, so such an entry also holds
    // back everything after it.
    if (i >= 10 || !(messageTime[i] < t) || messageGroup[i] < 0) return;
    // A sound waits for the spacing after the last message of any group: if that went out at 12, a
    // sound due at 14 is sent once t passes 17. Other groups skip this wait.
    if (static_cast<uint32_t>(messageGroup[i]) == kGroupSound && !(t - lastMessageTime > kVoiceSpacing)) return;
    SendMessage(static_cast<uint32_t>(messageGroup[i]), static_cast<uint32_t>(messageId[i]),
                static_cast<uint32_t>(messageP1[i]), messageP2[i], 0);
    nextMessage = i + 1;
    lastMessageTime = t;
}

// Looked up when needed rather than kept, so that the director never holds a scene that the
// return to the menus deleted before it.
CSceneObject* CMissionDirObj::Scene() const {
    return dynamic_cast<CSceneObject*>(World()->FindObjectByType(kTypeScene));
}

int CMissionDirObj::FindHumanPlane() {
    if (playerFound) return 1;
    CSceneObject* scene = Scene();
    if (!scene) return 0;
    ObjectNode* aircraftList = scene->CollectObjectsByMask(kCategoryAircraft);
    for (ObjectNode* node = aircraftList; node; node = node->next) {
        // The cast gives null for a scene object that does not offer the director's interface;
        // such objects are passed over.
        auto* aircraft = dynamic_cast<DirectorAircraft*>(node->object);
        if (!aircraft || !aircraft->IsHumanPlane()) continue;
        // Two pointers to one aircraft: `playerObject` is compared with the scene's list, `player`
        // is what gets called. Neither proves that the aircraft still exists.
        playerObject = node->object;
        player = aircraft;
        playerId = aircraft->ObjectId();
        // The stores are read once, here. Later the release events set them to 0, and the results
        // report what is left.
        wingStoreType = aircraft->WingStoreType();
        centerStoreType = aircraft->CenterStoreType();
        playerFound = 1;
        break;
    }
    FreePtrNodeList(&aircraftList);
    return playerFound;
}

int CMissionDirObj::ReadEvents() {
    // Group 0 marks the empty queue. Messages of other groups are taken out too, and dropped.
    for (PostedMessage m; GetMessage(m), m.group != 0;)
        if (m.group == kGroupMissionDirector) Event(m);
    return 1;
}

void CMissionDirObj::Event(const PostedMessage& m) {
    // Events differ in where they name the aircraft: the end, ejection and mission-lost events use
    // p1, while the sighting, damage and store events use p2 as a float.
    const int32_t p1 = Word(m.p1);
    const int32_t index = Index(m.p2);
    switch (m.id) {
        case kDirectorDestroyed: VehicleOrObjectDestroyed(m); break;
        case kDirectorPlayerSeen:
            if (IsPlayer(index)) event4Seen = 1;
            break;
        case kDirectorMarkGoal:
            for (int32_t i = 0; i < goalsC.count; ++i) {
                DirectorGoal& g = goalsC.entries[i];
                // The actor must match exactly here; -1 does not stand for anyone as it does in
                // `ActorMatches`.
                if (g.kind == 4 && g.subject == index && g.actor == p1) g.current = 1;
            }
            break;
        case kDirectorEndNow:
            if (IsPlayer(p1)) endNow = 1;
            break;
        case kDirectorEjectedAtBase:
        case kDirectorMissionLost:
        case kDirectorEjectedAway:
            if (IsPlayer(p1)) {
                endNow = 1;
                outcome = m.id == kDirectorEjectedAtBase ? kOutcomeEjectedAtBase
                          : m.id == kDirectorMissionLost ? kOutcomeMissionEvent
                                                         : kOutcomeEjectedAway;
            }
            flightLost = 1;
            break;
        case kDirectorLanding: Landing(m); break;
        case kDirectorSystemDamage:
            if (!IsPlayer(index)) break;
            // The value 6 is a reset, not a system: it clears the whole array and takes back
            // `flightLost`.
            if (p1 == 6) {
                for (int32_t& flag : systemDamage) flag = 0;
                flightLost = 0;
            } else if (p1 >= 0 && p1 <= 5) {
                systemDamage[p1] = 1;
            }
            break;
        case kDirectorWingStoreReleased:
            if (IsPlayer(index)) wingStoreType = 0;
            break;
        case kDirectorCenterStoreReleased:
            if (IsPlayer(index)) centerStoreType = 0;
            break;
        case kDirectorWindowsKey:
            flightLost = 1;
            endNow = 1;
            outcome = kOutcomePlayerLost;
            break;
        default: break;
    }
}

void CMissionDirObj::VehicleOrObjectDestroyed(const PostedMessage& m) {
    const int32_t shooter = Word(m.p1);
    const int32_t index = Index(m.p2);
    // The director owns the record from here on, and it is freed on every path out. It may be
    // null, in which case only the goals and the player's own loss are handled.
    const std::unique_ptr<MissionEvent> record(WordPtr<MissionEvent>(m.p3));
    if (record && IsMissionVehicle(index) && record->vehicleKind != -1) {
        // A vehicle counts once, however many reports of its destruction arrive.
        if (!destroyed[index]) {
            destroyed[index] = 1;
            if (IsPlayer(index)) {
                flightLost = 1;
                outcomeTime = now + kLossDelay;
                outcome = kOutcomePlayerLost;
            }
            if (IsPlayer(shooter) && record->side == 1) {
                ++enemyVehiclesKilled;
                ++enemyVehiclesLost;
                vehicleScore += record->value;
                creditsEarned += record->value;
                int32_t& byLevel = record->level == 3   ? killsLevel3
                                   : record->level == 2 ? killsLevel2
                                   : record->level == 1 ? killsLevel1
                                                        : killsOtherLevel;
                ++byLevel;
                // Kinds outside the 24 counters are left out of this table only; the kill is
                // already in the totals.
                if (record->vehicleKind >= 0 && record->vehicleKind <= 23) ++killsByKind[record->vehicleKind];
            } else if (IsPlayer(shooter) && record->side == 0) {
                ++friendlyVehiclesKilled;
                ++friendlyVehiclesLost;
                friendlyVehicleFines += kFriendlyVehicleFine;
                creditsFined += kFriendlyVehicleFine;
                ++friendlyKillCount;
            } else if (!IsPlayer(shooter)) {
                // Kills by anyone but the player change the loss counts, never score or fines.
                ++(record->side == 1 ? enemyVehiclesLost : friendlyVehiclesLost);
            }
        }
    } else if (record && record->objectClass != 0) {
        // Tested before the general enemy case, which would otherwise pay credits for this class
        // instead of fining it.
        if (IsPlayer(shooter) && record->side == 1 && record->objectClass == kFinedObjectClass) {
            resultFlags[2] = 1;
            objectFines += kObjectFine;
            creditsFined += kObjectFine;
        } else if (IsPlayer(shooter) && record->side == 1) {
            ++enemyObjectsLost;
            ++enemyObjectsDestroyed;
            objectScore += record->value;
            creditsEarned += record->value;
        } else if (IsPlayer(shooter)) {
            ++friendlyObjectsLost;
            objectFines += kObjectFine;
            creditsFined += kObjectFine;
            ++friendlyObjectKillCount;
        } else {
            ++(record->side == 1 ? enemyObjectsLost : friendlyObjectsLost);
        }
    }

    // Goals, with or without a record. Kinds 16 and 21 compare their subject with nothing the
    // flight changes, so only a subject of 0 or less is ever met.
    auto markDestroyGoals = [&](DirectorGoal& g, bool actorMatches) {
        if (g.kind == 16 && IsMissionVehicle(index) && actorMatches && !destroyed[index] && g.subject <= 0)
            g.current = 1;
        if (g.kind == 21 && index > 32 && actorMatches && g.subject <= 0) g.current = 1;
    };
    for (int32_t i = 0; i < goalsA.count; ++i) {
        DirectorGoal& g = goalsA.entries[i];
        if (g.kind == 1 && g.subject == index && ActorMatches(g, shooter)) g.current = 1;
        markDestroyGoals(g, ActorMatches(g, shooter));
    }
    // Stands outside the record branches, so the player's loss decides the outcome even when no
    // record came.
    if (IsPlayer(index)) {
        if (shooter != kCrashWithoutDelay)
            outcomeTime = now + kLossDelay;
        else
            endNow = 1;
        outcome = kOutcomePlayerLost;
    }
    for (int32_t i = 0; i < goalsC.count; ++i) {
        DirectorGoal& g = goalsC.entries[i];
        // List C asks for the player as shooter, whatever actor the goal names; list A goes by the
        // goal's actor.
        if (g.kind == 1 && g.subject == index && IsPlayer(shooter)) g.current = 1;
        markDestroyGoals(g, ActorMatches(g, shooter));
    }
}

void CMissionDirObj::Landing(const PostedMessage& m) {
    const int32_t lander = Word(m.p1);
    const int32_t value = Index(m.p2);
    for (int32_t i = 0; i < goalsA.count; ++i) {
        DirectorGoal& g = goalsA.entries[i];
        if (g.kind == 15 && g.subject == value && ActorMatches(g, lander)) g.current = 1;
    }
    // Goals above are marked for any lander, but only the player's first landing goes further, and
    // none after another outcome was set.
    if (!IsPlayer(lander) || outcome != kOutcomeNone) return;
    // Tests the float itself, not the truncated `value`: 0.5 still earns the bonus. At 0 or below
    // the landing counts without one.
    if (WordFloat(m.p2) > 0.0f) {
        landingBonus = LandingBonusNow();
        creditsEarned += landingBonus;
    }
    outcomeTime = now + kLandingDelay;
    outcome = kOutcomeLanded;
}

int32_t CMissionDirObj::LandingBonusNow() const {
    // The aircraft may be gone by now; it is asked only while the scene still lists it.
    const DirectorAircraft* aircraft = nullptr;
    if (const CSceneObject* scene = Scene())
        for (const CWorldObject* object : scene->worldObjects)
            if (object == playerObject) aircraft = player;
    const float fuel = aircraft ? aircraft->InternalFuel() + aircraft->ExternalFuel() : 0.0f;
    // Five credits for every pound and 200 more, in whole hundreds, halves up; the clamp keeps
    // the sum within 32 bits.
    const int32_t x = platform::TruncateClamped<int32_t>(fuel, -100000000, 100000000, 0) + 200;
    const int32_t y = 5 * x;
    // The double modulo keeps the remainder within 0 to 99 even for a negative sum. Fuel 1234.6
    // gives 1434, then 7170, remainder 70, and a bonus of 7200; without an aircraft the bonus is
    // 1000.
    const int32_t remainder = ((y % 100) + 100) % 100;
    return y - remainder + (remainder >= 50 ? 100 : 0);
}

void CMissionDirObj::EndFlight() {
    endNow = 0;
    MissionResults& r = World()->missionResults;
    switch (outcome) {
        case kOutcomePlayerLost: r.OutcomeDestroyed = 1; break;
        case kOutcomeEjectedAway: r.OutcomeEjectedAway = 1; break;
        case kOutcomeEjectedAtBase: r.OutcomeEjectedAtBase = 1; break;
        case kOutcomeMissionEvent: r.OutcomeSeven = 1; break;
        default: break;
    }
    // An end without an outcome, as `kDirectorEndNow` can cause, leaves the page as it is.
    switch (outcome) {
        case kOutcomeLanded:
        case kOutcomePlayerLost:
        case kOutcomeEjectedAway:
        case kOutcomeEjectedAtBase:
        case kOutcomeMissionEvent: World()->currentPage = kDebriefingPage; break;
        default: break;
    }
    int32_t success = 0, listCMet = 0;
    // A lost player gets neither result, even with all goals met. List C is judged apart from
    // `success`, so an ejected player can still have it.
    if (outcome != kOutcomePlayerLost) {
        success = AllMet(goalsA) && friendlyKillCount == 0 && friendlyObjectKillCount == 0 &&
                  outcome != kOutcomeEjectedAway && outcome != kOutcomeEjectedAtBase && outcome != kOutcomeMissionEvent;
        listCMet = goalsC.count > 0 && AllMet(goalsC);
    }
    WriteResults(success, listCMet);
    SendMessage(kGroupLauncher, kLauncherReturnToMenus, 0, 0, 0);
    // The pointer travels as a bare word, so it is converted to the `CProcess` base first; for the
    // receiver the type is lost.
    SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(static_cast<CProcess*>(this)));
    SendMessage(kGroupSoundControl, kSoundStopFlight, 0, 0, 0);
    ended_ = true;
}

void CMissionDirObj::WriteResults(int32_t success, int32_t listCMet) {
    MissionResults& r = World()->missionResults;
    r.MissionEnded = 1;
    r.MissionSuccess = success;
    for (int i = 0; i < 6; ++i) r.resultFlags[i] = resultFlags[i];
    r.EnemyVehicleKills = enemyVehiclesKilled;
    r.EnemyObjectKills = enemyObjectsDestroyed;
    r.FriendlyVehicleKills = friendlyVehiclesKilled;
    r.KillsLevel3 = killsLevel3;
    r.KillsLevel2 = killsLevel2;
    r.KillsLevel1 = killsLevel1;
    r.KillsOtherLevel = killsOtherLevel;
    r.EnemyVehiclesLost = enemyVehiclesLost;
    r.FriendlyVehiclesLost = friendlyVehiclesLost;
    r.EnemyObjectsLost = enemyObjectsLost;
    r.FriendlyObjectsLost = friendlyObjectsLost;
    for (int i = 0; i < 24; ++i) r.KillsByType[i] = killsByKind[i];
    r.ObjectScore = objectScore;
    r.VehicleScore = vehicleScore;
    r.LandingBonus = landingBonus;
    r.FriendlyVehicleFines = friendlyVehicleFines;
    r.ObjectFines = objectFines;
    r.CreditsEarned = creditsEarned;
    r.CreditsFined = creditsFined;
    r.WingStoreKept = wingStoreType;
    r.CenterStoreKept = centerStoreType;
    for (int i = 0; i < 7; ++i) r.SystemDamage[i] = systemDamage[i];
    r.FlightLost = flightLost;
    r.FriendlyKillCount = friendlyKillCount;
    r.FriendlyObjectKillCount = friendlyObjectKillCount;
    r.Event4Seen = event4Seen;
    r.SecondaryGoalsMet = listCMet;
    r.ThirdGoalsMet = 0;
    // Set last, after every field above is filled in.
    World()->missionResultsReady = 1;
}
