#pragma once
#include <cstdint>

// The results of a flight, written into the world by the mission director when it ends the
// flight and read by the debriefing and the booking into the pilot record. Credits are whole
// credits; the flags are 1 or 0.
struct MissionResults {
    int32_t resultFlags[6];  // flag 2: the player destroyed an enemy object of class 7
    int32_t EnemyVehicleKills;
    int32_t EnemyObjectKills;
    int32_t FriendlyVehicleKills;
    int32_t clearedWord;
    int32_t KillsLevel3;
    int32_t KillsLevel2;
    int32_t KillsLevel1;
    int32_t KillsOtherLevel;
    int32_t EnemyVehiclesLost;  // by anyone
    int32_t FriendlyVehiclesLost;
    int32_t EnemyObjectsLost;
    int32_t FriendlyObjectsLost;
    int32_t KillsByType[24];  // by visual type of the vehicle killed
    int32_t ObjectScore;
    int32_t VehicleScore;
    int32_t LandingBonus;
    int32_t FriendlyVehicleFines;
    int32_t ObjectFines;
    int32_t CreditsEarned;  // score and landing bonus
    int32_t CreditsFined;
    int32_t WingStoreKept;  // the store type still carried, 0 once released
    int32_t CenterStoreKept;
    int32_t SystemDamage[7];
    int32_t FlightLost;
    int32_t FriendlyKillCount;
    int32_t FriendlyObjectKillCount;
    int32_t MissionSuccess;
    int32_t Event4Seen;
    int32_t SecondaryGoalsMet;
    int32_t ThirdGoalsMet;  // always 0
    int32_t OutcomeDestroyed;
    int32_t OutcomeEjectedAway;
    int32_t clearedOutcomes[2];
    int32_t OutcomeEjectedAtBase;
    int32_t OutcomeSeven;
    int32_t MissionEnded;  // 0 at the start of each director step, 1 once the flight ended
};
static_assert(sizeof(MissionResults) == 72 * 4);
