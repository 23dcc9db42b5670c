/*
 * Applies career events to the pilot record in place. Kills are kept in separate tallies, by enemy
 * slot, for the career and for the campaign, and AddKills feeds only the last two, so the enemy
 * slot has to be booked by its own call. The aircraft class and its price index are separate
 * fields as well; the operations that change the aircraft during a career set both. Both weapon
 * sets are filled through Select, while releasing a weapon and copying the loaded ones work on the
 * first set alone.
 */
#include "app/kernel/player_data.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "app/kernel/game_world.h"

namespace {

// Counters may come from a damaged pilot file or results block: sums are taken wide and held
// to the 32-bit range rather than wrapping.
int32_t Held(int64_t v) {
    // A counter at 2147483647 plus 1 is 2147483648 in 64 bits and comes back as 2147483647.
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool InRange(int32_t i, int32_t size) { return i >= 0 && i < size; }

// The mail count as the queue can hold it.
int32_t MailsHeld(int32_t numMail) { return std::clamp<int32_t>(numMail, 0, CPlayerData::kMailSlots); }

// Enemy slot of a target class, -1 for a class without one.
int32_t EnemySlotOfClass(int32_t targetClass) {
    // Slots do not follow the order of the class numbers: class 15 has slot 2 and class 13 slot 3,
    // while 16 and 17 have none. The slot numbers are stored positions in EnemyACKills, so
    // changing one would move kills already booked to another type.
    switch (targetClass) {
        case 11: return 0;
        case 12: return 1;
        case 15: return 2;
        case 13: return 3;
        case 10: return 4;
        case 14: return 5;
        case 20: return 6;
        case 22: return 7;
        case 21: return 8;
        case 18: return 9;
        case 19: return 10;
        default: return -1;
    }
}

}  // namespace

// A partial reset: name, credits, kills by enemy type, campaign kills, ribbons, the retired flag,
// weapons, inventory and price index keep their values.
void CPlayerData::ResetCareer() {
    aircraft = 0;
    MaxMedalDevices = 10;
    std::fill(std::begin(earnedMedal), std::end(earnedMedal), 0);
    std::fill(std::begin(medalDevices), std::end(medalDevices), 0);
    num_kills = num_SucessMsns = num_CompleteMsns = NumMail = 0;
    rank = 0;
    wings = 0;
    missionNumber = totalMissionNumber = campaignNumber = 1;
    NumDisciplineAct = 0;
    TrainingStatus = 0;
    std::fill(std::begin(MailQue), std::end(MailQue), 0);
    std::fill(std::begin(MsnFilmAvl), std::end(MsnFilmAvl), 0);
    std::fill(std::begin(ObjDestroyed), std::end(ObjDestroyed), 0);
}

void CPlayerData::AdvanceMission() {
    // Past the last campaign there is no mission count to compare with: the career is over.
    if (campaignNumber > kLastCampaign) return;
    // Campaign 1 has 3 missions, so mission 3 leads to mission 1 of campaign 2. After the single
    // mission of campaign 9 the number becomes 10, and the test above then stops further calls.
    if (missionNumber >= GetCampaignMissionCount(campaignNumber)) {
        missionNumber = 1;
        ++campaignNumber;
    } else {
        ++missionNumber;
    }
    totalMissionNumber = Held(int64_t(totalMissionNumber) + 1);
}

int32_t CPlayerData::GetCampaignMissionCount(int32_t campaign) const {
    return InRange(campaign, kCampaignSlots) ? MissionsPerCampaign[campaign] : 0;
}

int32_t CPlayerData::SetRetired() {
    Retired = 1;
    return Retired;
}

void CPlayerData::SetPilotName(const char* text) {
    // At most 19 characters are copied over 20 zeroed bytes, so a longer name is cut and still
    // ends in a zero. A null text leaves the name empty.
    std::memset(Name, 0, sizeof Name);
    if (text) std::strncpy(Name, text, kNameSize - 1);
}

bool CPlayerData::IsFilmAvailable(int32_t film) const {
    // Films count from 1 and the array from 0: film 10 is entry 9.
    return film >= 1 && film <= kFilms && MsnFilmAvl[film - 1] != 0;
}

int32_t CPlayerData::GetObjDestroyed(int32_t i) const { return InRange(i, kObjectWords) ? ObjDestroyed[i] : 0; }

int32_t CPlayerData::AddKillsByClass(int32_t targetClass, int32_t n) {
    const int32_t slot = EnemySlotOfClass(targetClass);
    if (slot < 0) return 0;
    EnemyACKills[slot] = Held(int64_t(EnemyACKills[slot]) + n);
    return EnemyACKills[slot];
}

int32_t CPlayerData::GetEnemyKills(int32_t slot) const { return InRange(slot, kEnemySlots) ? EnemyACKills[slot] : 0; }

void CPlayerData::AddEnemyKills(int32_t slot, int32_t n) {
    // The cap is tested before the addition, so a slot at 998 given 5 reaches 1003 and takes no
    // more after that.
    if (InRange(slot, kEnemySlots) && EnemyACKills[slot] < KillCap)
        EnemyACKills[slot] = Held(int64_t(EnemyACKills[slot]) + n);
}

int32_t CPlayerData::AddKills(int32_t n) {
    // Here the sum is tested, and a batch that would reach the cap is refused whole: 990 plus 9
    // stays at 990. The campaign tally takes the kills either way.
    if (int64_t(num_kills) + n < KillCap) num_kills = Held(int64_t(num_kills) + n);
    return AddCampaignKills(n);
}

int32_t CPlayerData::AddCampaignKills(int32_t n) {
    CmpKills = Held(int64_t(CmpKills) + n);
    return CmpKills;
}

void CPlayerData::PromoteRank() {
    if (rank < kMaxRank) ++rank;
}

bool CPlayerData::HasMedal(int32_t medal) const { return InRange(medal, kMedals) && earnedMedal[medal] != 0; }

int32_t CPlayerData::CountMedals() const {
    return int32_t(std::count_if(std::begin(earnedMedal), std::end(earnedMedal), [](int32_t m) { return m != 0; }));
}

int32_t CPlayerData::GetMedalDevices(int32_t medal) const { return HasMedal(medal) ? medalDevices[medal] : 0; }

void CPlayerData::AwardMedal(int32_t medal) {
    if (!InRange(medal, kMedals)) return;
    // The first award sets the flag and a repeat adds a device. AwardCount rises in both cases,
    // even when the medal can take no further device.
    if (earnedMedal[medal] == 0)
        earnedMedal[medal] = 1;
    else
        AddMedalDevice(medal);
    ++AwardCount;
}

void CPlayerData::AddMedalDevice(int32_t medal) {
    // Medal 1 takes no devices; medal 0 may carry more than the others, up to 22.
    constexpr int32_t kFirstMedalDevices = 22;
    if (!InRange(medal, kMedals) || medal == 1) return;
    int32_t& devices = medalDevices[medal];
    if (devices < MaxMedalDevices || (medal == 0 && devices < kFirstMedalDevices)) ++devices;
}

void CPlayerData::SetCreditDevice(int32_t campaign) {
    if (InRange(campaign, kCampaignSlots)) CreditDevice[campaign] = 1;
}

void CPlayerData::SetKillDevice(int32_t campaign) {
    if (InRange(campaign, kCampaignSlots)) KillDevice[campaign] = 1;
}

void CPlayerData::PushMail(int32_t id) {
    constexpr int32_t kFirstMail = 1, kLastMail = 20;
    if (id < kFirstMail || id > kLastMail) return;
    // The stored count is brought into 0 to 25 before it serves as an index, so a damaged one
    // cannot write outside the queue.
    int32_t count = MailsHeld(NumMail);
    if (count == kMailSlots) {
        // With 25 mails held, entries 1 to 24 move down one, the new id goes into entry 24 and the
        // count is 25 again.
        std::copy(MailQue + 1, MailQue + kMailSlots, MailQue);
        --count;
    }
    MailQue[count] = id;
    NumMail = count + 1;
}

void CPlayerData::PopMail() {
    // An empty queue is recognised by its first entry, not by the count.
    if (MailQue[0] == 0) return;
    std::copy(MailQue + 1, MailQue + kMailSlots, MailQue);
    // The shift leaves a copy of the last id behind; clearing it keeps the entries past the count
    // at 0.
    MailQue[kMailSlots - 1] = 0;
    NumMail = NumMail > 0 ? NumMail - 1 : 0;
}

int32_t CPlayerData::GetFirstMail() const { return NumMail != 0 ? MailQue[0] : 0; }

int32_t CPlayerData::GetMail(int32_t i) const { return InRange(i, kMailSlots) && i <= NumMail ? MailQue[i] : 0; }

int32_t CPlayerData::SetPriceIndex(int32_t p) {
    PriceIndex = PriceIndexCopy = p;
    return p;
}

// Classes 5 and 6, and a class out of range, share index 5.
void CPlayerData::SetAircraftPriceIndex() { SetPriceIndex(aircraft >= 0 && aircraft <= 4 ? aircraft : 5); }

void CPlayerData::SetAircraft(int32_t a) {
    aircraft = a;
    SetPriceIndex(a);
}

void CPlayerData::NextAircraft() {
    if (aircraft < 6) ++aircraft;
    SetPriceIndex(aircraft);
}

void CPlayerData::UpgradeAircraft() {
    missionNumber = 1;
    // Classes 0 to 4 move up one and the others go back to 0. The class must change before the
    // next call, which derives the price index from it.
    aircraft = aircraft >= 0 && aircraft <= 4 ? aircraft + 1 : 0;
    SetAircraftPriceIndex();
}

void CPlayerData::SetPendingAircraftIndex(int32_t p) {
    if (InRange(p, kPrices)) PendingPriceIndex = p;
}

void CPlayerData::ApplyPendingAircraftIndex() {
    // PriceIndexCopy is left alone, so IsAircraftIndex goes on answering for the index last given
    // to SetPriceIndex.
    PrevPriceIndex = PriceIndex;
    PriceIndex = PendingPriceIndex;
}

int32_t CPlayerData::GetNetWorthPlus(int32_t x) const {
    // The trade-in entries start at 11, so a price index past 10 (the pending 12, say) finds
    // no entry and the aircraft is worth nothing.
    constexpr int32_t kTradeIn = 11;
    // Price index 2 gives entry 13, a trade-in of 10000; with 5000 credits the net worth is 15000.
    // The sum is 64-bit because PriceIndex is set without a range check.
    const int64_t entry = int64_t(kTradeIn) + PriceIndex;
    const int32_t tradeIn = entry >= 0 && entry < kPrices ? ItemPrice[entry] : 0;
    return Held(int64_t(tradeIn) + x);
}

void CPlayerData::SetInventoryWeapon(int32_t w) {
    // Slot 0 holds weapon id 0 whether owned or cleared, so ownership has to be read from the
    // available word.
    if (InRange(w, kInventorySlots)) InvList[w] = {w, 1};
}

void CPlayerData::ClearInventoryWeapon(int32_t w) {
    if (InRange(w, kInventorySlots)) InvList[w] = {};
}

int32_t CPlayerData::GetInventoryWeapon(int32_t w) const { return InRange(w, kInventorySlots) ? InvList[w].weapon : 0; }

int32_t CPlayerData::GetInventoryAvailable(int32_t w) const {
    return InRange(w, kInventorySlots) ? InvList[w].available : 0;
}

void CPlayerData::Select(WeaponSet& set, int32_t w) {
    if (w < 1 || w > 7) return;
    // The count rises only when a slot was free: choosing 4 gives 1, adding 2 gives 3, and
    // changing 4 for 7 leaves 3.
    if (IsCenterWeapon(w)) {
        set.centerStoreType = w;
        if (set.centerAvl == 0) {
            set.centerAvl = 1;
            set.NumAvl = Held(int64_t(set.NumAvl) + 1);
        }
    } else {
        set.wingStoreType = w;
        if (set.WingsAvl == 0) {
            set.WingsAvl = 1;
            set.NumAvl = Held(int64_t(set.NumAvl) + 2);
        }
    }
}

void CPlayerData::DeselectWeapon(int32_t w) {
    // Only a taken slot is counted down, so the count never goes below what is carried.
    WeaponSet& set = firstWeaponSet;
    if (w == 0) return;
    // The id only picks the slot, so deselecting 4 also releases a 7 carried there.
    if (IsCenterWeapon(w)) {
        if (set.centerAvl == 0) return;
        set.centerStoreType = set.centerAvl = 0;
        set.NumAvl = Held(int64_t(set.NumAvl) - 1);
    } else {
        if (set.WingsAvl == 0) return;
        set.wingStoreType = set.WingsAvl = 0;
        set.NumAvl = Held(int64_t(set.NumAvl) - 2);
    }
}

void CPlayerData::CopyWeaponSystems() {
    LoadedCenter = firstWeaponSet.centerStoreType;
    LoadedWing = firstWeaponSet.wingStoreType;
}

bool IsCurrentPilotRetired(const CGameWorld& world) { return world.currentPilot && world.currentPilot->Retired != 0; }
