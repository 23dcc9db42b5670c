#include "frontend/career/mission_booking.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <span>

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "frontend/career/career_results.h"

namespace {

constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::min();

// A medal rule: it holds when every figure reaches its limit. The net worth is the pilot's
// before the booking, the kill credits the mission's, the kills the pilot's after this
// mission's were counted.
struct MedalRule {
    int32_t mail = 0;
    int32_t medal = 0;
    int32_t worth = 0;
    int32_t killCredits = kNoLimit;
    int32_t kills = kNoLimit;
    int32_t medalsBelow = CPlayerData::kMedals + 1;
    int32_t medalsAtLeast = 0;
};

constexpr MedalRule kFirstMedal{.mail = 2, .medal = 0, .worth = 15000, .killCredits = 13000, .medalsBelow = 1};
constexpr MedalRule kSecondMedal{.mail = 3, .medal = 1, .worth = 35000, .killCredits = 10000, .medalsBelow = 2};
constexpr MedalRule kThirdMedal{.mail = 4, .medal = 2, .worth = 60000, .killCredits = 30000, .medalsBelow = 3};
constexpr MedalRule kFourthMedal{.mail = 5, .medal = 3, .worth = 85000, .killCredits = 30000};
constexpr MedalRule kFifthMedal{.mail = 6, .medal = 4, .worth = 150000, .kills = 75, .medalsAtLeast = 3};

// The last rule of a mission's list asks nothing of the medals already held.
constexpr MedalRule AnyMedals(MedalRule rule) {
    rule.medalsBelow = CPlayerData::kMedals + 1;
    return rule;
}

constexpr MedalRule kCampaign2Rules[] = {kFirstMedal};
constexpr MedalRule kCampaign3Rules[] = {kFirstMedal, AnyMedals(kSecondMedal)};
constexpr MedalRule kCampaign6Rules[] = {kFirstMedal, kSecondMedal, AnyMedals(kThirdMedal)};
constexpr MedalRule kCampaign7Rules[] = {kFirstMedal, kSecondMedal, kThirdMedal, kFourthMedal};
constexpr MedalRule kCampaign8Rules[] = {kFifthMedal};

// The missions that award a medal, by campaign and mission within it; at most one award a
// mission, the first rule of the list that holds.
struct MedalMission {
    int32_t campaign;
    int32_t mission;
    std::span<const MedalRule> rules;
};
constexpr MedalMission kMedalMissions[] = {
    {2, 1, kCampaign2Rules}, {3, 3, kCampaign3Rules}, {6, 3, kCampaign6Rules},
    {7, 3, kCampaign7Rules}, {8, 2, kCampaign8Rules},
};

// Promotions, the first that holds: rank below `rankBelow` rises by one.
struct PromotionRule {
    int32_t kills;
    int32_t credits;
    int32_t campaign;
    int32_t rankBelow;
    int32_t mail;
};
constexpr PromotionRule kPromotions[] = {
    {10, 35000, 2, 1, 8},
    {20, 60000, 4, 2, 9},
    {40, 85000, 6, 3, 10},
    {60, 110000, 7, 4, 11},
};

// The ribbons at the end of a campaign: the credits and campaign kills to pass.
struct CampaignRibbons {
    int32_t creditsAbove;
    int32_t campaignKillsAbove;
};
CampaignRibbons RibbonsOf(int32_t campaign) {
    switch (campaign) {
        case 4: return {30000, 210};
        case CPlayerData::kLastCampaign: return {10000, 5};
        default: return {30000, 20};
    }
}

// A weapon system leaves the pilot: out of the inventory and off the first set.
void Drop(CPlayerData& pilot, int32_t weapon) {
    if (weapon == 0) return;
    pilot.ClearInventoryWeapon(weapon);
    pilot.DeselectWeapon(weapon);
}

int64_t Repairs(CPlayerData& pilot, const CareerResults& results) {
    if (results.DamageFlag(0)) {
        // A lost aircraft is replaced by the first class and takes its weapons with it; its
        // damaged systems cost nothing more.
        pilot.SetAircraft(0);
        Drop(pilot, pilot.firstWeaponSet.wingStoreType);
        Drop(pilot, pilot.firstWeaponSet.centerStoreType);
        return kRepairCost[0];
    }
    int64_t repairs = 0;
    for (int i = 1; i < CareerResults::kDamageFlags; ++i)
        if (results.DamageFlag(i)) repairs += kRepairCost[i];
    return repairs;
}

void AwardMedal(CPlayerData& pilot, int32_t worth, const CareerResults& results) {
    const int32_t medals = pilot.CountMedals();
    for (const MedalMission& m : kMedalMissions) {
        if (m.campaign != pilot.campaignNumber || m.mission != pilot.missionNumber) continue;
        for (const MedalRule& rule : m.rules) {
            if (medals >= rule.medalsBelow || medals < rule.medalsAtLeast || worth < rule.worth ||
                results.PilotKillCredits() < rule.killCredits || pilot.num_kills < rule.kills)
                continue;
            pilot.PushMail(rule.mail);
            pilot.AwardMedal(rule.medal);
            return;
        }
    }
}

void Promote(CPlayerData& pilot) {
    for (const PromotionRule& rule : kPromotions) {
        if (pilot.num_kills < rule.kills || pilot.Credits < rule.credits || pilot.campaignNumber < rule.campaign ||
            pilot.rank >= rule.rankBelow)
            continue;
        pilot.PushMail(rule.mail);
        pilot.PromoteRank();
        return;
    }
}

void EndCampaign(CPlayerData& pilot) {
    const int32_t campaign = pilot.campaignNumber;
    // Campaign 10 and beyond is a finished career: there is no campaign left to end.
    if (campaign < 1 || campaign > CPlayerData::kLastCampaign) return;
    if (pilot.missionNumber != pilot.GetCampaignMissionCount(campaign)) return;
    const CampaignRibbons ribbons = RibbonsOf(campaign);
    if (pilot.Credits > ribbons.creditsAbove) pilot.SetCreditDevice(campaign);
    if (pilot.CmpKills > ribbons.campaignKillsAbove) pilot.SetKillDevice(campaign);
    pilot.PushMail(11 + campaign);
    if (campaign == CPlayerData::kLastCampaign) pilot.SetRetired();
}

}  // namespace

int32_t ApplyMissionResults(CGameWorld* world, int32_t /*flag*/) {
    if (!world || !world->currentPilot) return 1;
    CPlayerData& pilot = *world->currentPilot;
    const CareerResults results(world->missionResults);

    const int64_t credits = pilot.Credits;
    const int32_t worth = pilot.GetNetWorth();
    const int64_t repairs = Repairs(pilot, results);
    if (!results.WingWeaponAtEnd()) Drop(pilot, pilot.firstWeaponSet.wingStoreType);
    if (!results.CenterWeaponAtEnd()) Drop(pilot, pilot.firstWeaponSet.centerStoreType);

    // Taken wide: a damaged block may hold any words.
    const int64_t balance = credits + results.CreditsEarned() - results.TotalFines() - repairs;
    pilot.Credits = int32_t(std::clamp<int64_t>(balance, std::numeric_limits<int32_t>::min(), kCreditCap));

    for (int c = 0; c < CareerResults::kClasses; ++c) {
        const int32_t n = results.KillsByClass(c);
        if (pilot.AddKillsByClass(c, n) != 0) pilot.AddKills(n);
    }
    AwardMedal(pilot, worth, results);
    Promote(pilot);
    EndCampaign(pilot);
    pilot.AdvanceMission();
    return 1;
}
