#pragma once
// The mission director keeps the score of a flight and ends it. Every frame it posts the
// mission's timed messages that are due, drains the events others post to group 0x200, counts
// kills, losses, score and fines, marks the goals and decides the outcome; at the end it writes
// the results and the debriefing page into the world and asks to return to the menus.
#include <cstdint>

#include "app/kernel/process.h"

class CMissionData;
class CSceneObject;
class CWorldObject;
class DirectorAircraft;
struct PostedMessage;

inline constexpr int kDirectorGoalEntries = 50;

// One goal of a list: met when its current state equals its required state.
struct DirectorGoal {
    int32_t kind = -1;
    int32_t subject = -1;
    int32_t actor = -1;  // -1 anyone
    int32_t required = -1;
    int32_t current = 0;
};

struct DirectorGoalList {
    DirectorGoal entries[kDirectorGoalEntries];
    int32_t count = 0;

    void Append(const DirectorGoal& goal);
};

// How the flight ended.
enum DirectorOutcome : int32_t {
    kOutcomeNone = -1,
    kOutcomeLanded = 1,
    kOutcomePlayerLost = 3,
    kOutcomeEjectedAway = 4,
    kOutcomeEjectedAtBase = 6,
    kOutcomeMissionEvent = 7,
};

inline constexpr uint32_t kDebriefingPage = 36;

class CMissionDirObj : public CProcess {
public:
    // Clears the world's results block; a second director alive at once is reported.
    CMissionDirObj(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    // Frees the event records still queued for it.
    ~CMissionDirObj() override;

    // One step; always 1.
    int Run() override;

    // The player's aircraft: the first of the scene's aircraft that says it is flown by the
    // player. 1 when found (now or before).
    int FindHumanPlane();
    // Drains the queue and carries out every event; 1.
    int ReadEvents();

    // The mission loading hands over the timed messages and the goals: every goal in use goes
    // into list A, B or C when its flag of list 0, 2 or 4 says it belongs there.
    void LoadFromMission(const CMissionData& mission);

    // The number of directors alive.
    static int32_t Count();

    // State, in the order of the record it keeps.
    CWorldObject* playerObject = nullptr;
    DirectorAircraft* player = nullptr;
    int32_t playerFound = 0;

    float messageStartTime = -9999999.0f;
    int32_t nextMessage = 0;
    float lastMessageTime = 0.0f;

    int32_t enemyVehiclesKilled = 0;
    int32_t enemyObjectsDestroyed = 0;
    int32_t friendlyVehiclesKilled = 0;
    int32_t killsLevel3 = 0, killsLevel2 = 0, killsLevel1 = 0, killsOtherLevel = 0;
    int32_t killsByKind[24] = {};

    int32_t objectScore = 0;
    int32_t vehicleScore = 0;
    int32_t friendlyVehicleFines = 0;
    int32_t objectFines = 0;
    int32_t creditsEarned = 0;
    int32_t creditsFined = 0;
    int32_t landingBonus = 0;

    int32_t enemyVehiclesLost = 0;
    int32_t friendlyVehiclesLost = 0;
    int32_t enemyObjectsLost = 0;
    int32_t friendlyObjectsLost = 0;

    int32_t wingStoreType = 0;
    int32_t centerStoreType = 0;

    int32_t systemDamage[7] = {};
    int32_t flightLost = 0;
    int32_t friendlyKillCount = 0;
    int32_t friendlyObjectKillCount = 0;
    int32_t event4Seen = 0;

    int32_t playerId = -1;
    int32_t endNow = 0;
    int32_t outcome = kOutcomeNone;
    int32_t resultFlags[6] = {};

    float now = 0.0f;
    float outcomeTime = -1.0f;

    float messageTime[10];
    int32_t messageGroup[10];
    int32_t messageId[10];
    int32_t messageP1[10];
    uint32_t messageP2[10];

    int32_t destroyed[32] = {};
    DirectorGoalList goalsA, goalsB, goalsC;

private:
    CSceneObject* Scene() const;
    bool IsPlayer(int32_t objectId) const;
    void PostTimedMessage();
    void Event(const PostedMessage& m);
    void VehicleOrObjectDestroyed(const PostedMessage& m);
    void Landing(const PostedMessage& m);
    int32_t LandingBonusNow() const;
    void EndFlight();
    void WriteResults(int32_t success, int32_t listCMet);

    // Set once the flight was ended: the director only waits for its deletion then.
    bool ended_ = false;
};
