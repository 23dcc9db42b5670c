#pragma once
// The results block of a flight as the career reads it. The mission director writes
// `MissionResults` in the world's order under the flight's names; the career and the
// debriefing know its words by these (career name = block name):
//   DebriefComments[6]      resultFlags
//   PlayerACKills           EnemyVehicleKills
//   PlayerGroundKills       EnemyObjectKills
//   DaduzACKillAdjust       FriendlyVehicleKills
//   DaduzGroundKillAdjust   clearedWord
//   ImperialWarriorKills    KillsLevel3
//   DaduzClass1Kills        KillsLevel2
//   DaduzClass2Kills        KillsLevel1
//   DaduzClass3Kills        KillsOtherLevel
//   USACKillTotal           EnemyVehiclesLost
//   DaduzACKillTotal        FriendlyVehiclesLost
//   USGroundKillTotal       EnemyObjectsLost
//   DaduzGroundKillTotal    FriendlyObjectsLost
//   KillsByClass[24]        KillsByType
//   GroundKillCredits       ObjectScore
//   PilotKillCredits        VehicleScore
//   BonusPoints             LandingBonus
//   ACFines                 FriendlyVehicleFines
//   GroundFines             ObjectFines
//   CreditsEarned           CreditsEarned
//   TotalFines              CreditsFined
//   WingWeaponAtEnd         WingStoreKept (only zero or not counts)
//   CenterWeaponAtEnd       CenterStoreKept (likewise)
//   DamageFlags[7]          SystemDamage (0 the aircraft lost, 1 to 6 a damaged system)
//   ACViolations            FriendlyKillCount
//   GroundViolations        FriendlyObjectKillCount
//   OutcomeFlag3            OutcomeDestroyed
//   OutcomeFlag4            OutcomeEjectedAway
//   OutcomeFlag6            OutcomeEjectedAtBase
//   OutcomeFlag7            OutcomeSeven
#include <cstdint>

#include "app/kernel/mission_results.h"

// Reads the words of a results block by their career names.
class CareerResults {
public:
    static constexpr int kClasses = 24;
    static constexpr int kDamageFlags = 7;

    explicit CareerResults(const MissionResults& block) : r_(block) {}

    int32_t CreditsEarned() const { return r_.CreditsEarned; }
    int32_t TotalFines() const { return r_.CreditsFined; }
    int32_t PilotKillCredits() const { return r_.VehicleScore; }
    int32_t KillsByClass(int c) const { return c >= 0 && c < kClasses ? r_.KillsByType[c] : 0; }
    bool WingWeaponAtEnd() const { return r_.WingStoreKept != 0; }
    bool CenterWeaponAtEnd() const { return r_.CenterStoreKept != 0; }
    bool DamageFlag(int i) const { return i >= 0 && i < kDamageFlags && r_.SystemDamage[i] != 0; }

    // What the debriefing shows.
    static constexpr int kComments = 6;
    bool DebriefComment(int k) const { return k >= 0 && k < kComments && r_.resultFlags[k] != 0; }
    int32_t BonusPoints() const { return r_.LandingBonus; }
    int32_t PlayerACKills() const { return r_.EnemyVehicleKills; }
    int32_t PlayerGroundKills() const { return r_.EnemyObjectKills; }
    int32_t DaduzACKillAdjust() const { return r_.FriendlyVehicleKills; }
    int32_t DaduzGroundKillAdjust() const { return r_.clearedWord; }
    int32_t ImperialWarriorKills() const { return r_.KillsLevel3; }
    int32_t DaduzClass1Kills() const { return r_.KillsLevel2; }
    int32_t DaduzClass2Kills() const { return r_.KillsLevel1; }
    int32_t DaduzClass3Kills() const { return r_.KillsOtherLevel; }
    int32_t USACKillTotal() const { return r_.EnemyVehiclesLost; }
    int32_t DaduzACKillTotal() const { return r_.FriendlyVehiclesLost; }
    int32_t USGroundKillTotal() const { return r_.EnemyObjectsLost; }
    int32_t DaduzGroundKillTotal() const { return r_.FriendlyObjectsLost; }
    int32_t GroundKillCredits() const { return r_.ObjectScore; }
    int32_t ACFines() const { return r_.FriendlyVehicleFines; }
    int32_t GroundFines() const { return r_.ObjectFines; }
    int32_t ACViolations() const { return r_.FriendlyKillCount; }
    int32_t GroundViolations() const { return r_.FriendlyObjectKillCount; }
    bool OutcomeFlag3() const { return r_.OutcomeDestroyed != 0; }
    bool OutcomeFlag4() const { return r_.OutcomeEjectedAway != 0; }
    bool OutcomeFlag6() const { return r_.OutcomeEjectedAtBase != 0; }
    bool OutcomeFlag7() const { return r_.OutcomeSeven != 0; }

private:
    const MissionResults& r_;
};
