#pragma once
#include <cstdint>

class CGameWorld;

// The career record of one pilot: name, money, campaign position, mail, kills, medals and
// ribbons, rank, aircraft, owned weapons and the weapon systems chosen for the next flight.
// The world creates the current one at start-up with the generic pilot's values and deletes it
// without saving; the front end fills it from the pilot file, its pages change it through the
// operations below, and the booking of a flown mission writes into it. It stays in the kernel
// because the flight reads it too.
//
// Fields marked "stored" are the ones the pilot file keeps; the others live only in memory and
// start again from the constructor's values on every run. All numbers are 32-bit words, flags
// 0 or 1. The flight's fields keep the names the flight reads them by:
//   campaignNumber      CurCampaignNum       missionNumber   CurMsnNum
//   totalMissionNumber  TotalMsnNum          aircraft        aircraft
//   firstWeaponSet      NumAvl, centerAvl, WingsAvl, center (centerStoreType), Wings (wingStoreType)
//   secondWeaponSet     NumAvl2, centerAvl2, WingsAvl2, center2, Wings2
//
// Weapon ids: 1 to 7, 0 none. 4 and 7 are centre weapons (one system each); 1, 2, 3, 5 and 6
// are wing weapons (a pair, one under each wing: two systems). Only 0 to 4 have an inventory
// slot. Aircraft classes 0 to 6. Indexes given to the operations outside their arrays change
// nothing and read 0.
class CPlayerData {
public:
    static constexpr int kPrices = 22;
    static constexpr int kMedals = 5;
    static constexpr int kCampaignSlots = 10;  // campaigns 1 to 9; slot 0 is unused
    static constexpr int kEnemySlots = 11;
    static constexpr int kFilms = 10;
    static constexpr int kMailSlots = 25;
    static constexpr int kNameSize = 20;
    static constexpr int kObjectWords = 500;
    static constexpr int kInventorySlots = 5;
    static constexpr int kLastCampaign = 9;
    static constexpr int32_t kMaxRank = 5;

    // One set of weapon systems: the number of systems carried (a centre weapon counts 1, a
    // wing pair 2), whether each slot is taken, and the weapon ids.
    struct WeaponSet {
        int32_t NumAvl = 0;
        int32_t centerAvl = 0;
        int32_t WingsAvl = 0;
        int32_t centerStoreType = 0;
        int32_t wingStoreType = 0;
    };
    struct InventorySlot {
        int32_t weapon = 0;
        int32_t available = 0;
    };

    CPlayerData() = default;

    // Price table of the purchase catalogue, in credits: 0 to 5 aircraft classes 0 to 5, 6 to 9
    // the four weapons, 11 to 16 the trade-in values of aircraft classes 0 to 5.
    int32_t ItemPrice[kPrices] = {10000, 25000, 40000, 27500, 42500, 50000, 7500, 5000, 6000, 8000, 0,
                                  5000,  6000,  10000, 7000,  6000,  10000, 3000, 1500, 1000, 1500, 0};
    // The present aircraft's class as a price index: entry 11 + PriceIndex is its trade-in
    // value. Before the aircraft is first set, that of aircraft 0.
    int32_t PriceIndex = 0;
    int32_t PrevPriceIndex = 0;
    int32_t PendingPriceIndex = 12;
    int32_t LoadedCenter = 0;
    int32_t LoadedWing = 0;
    int32_t TrainingStatus = 0;    // stored
    int32_t TrainingExercise = 0;  // 1 landing, 2 air to ground, 3 air to air, 4 carrier
    int32_t MaxMedalDevices = 10;
    int32_t medalDevices[kMedals] = {};         // stored: repeat awards on each medal
    int32_t AwardCount = 0;                     // medals and devices awarded together
    int32_t earnedMedal[kMedals] = {};          // stored
    int32_t CreditDevice[kCampaignSlots] = {};  // stored: campaign ribbons, by campaign number
    int32_t KillDevice[kCampaignSlots] = {};    // stored
    // Stored: air victories by enemy type: 0 dragon, 1 mamba, 2 wolfbat, 3 serpent, 4 raider,
    // 5 swordfish, 6 lance, 7 leopard, 8 panther, 9 Vero, 10 jackal.
    int32_t EnemyACKills[kEnemySlots] = {};
    int32_t CmpKills = 0;      // stored: the kills the campaign ribbons count
    int32_t RecordIndex = -1;  // the pilot's slot in the pilot file, -1 none
    int32_t KillCap = 999;
    int32_t num_kills = 0;            // stored
    int32_t num_SucessMsns = 0;       // stored
    int32_t num_CompleteMsns = 0;     // stored
    int32_t NumMail = 1;              // stored
    int32_t missionNumber = 1;        // stored: within the campaign, from 1
    int32_t totalMissionNumber = 1;   // stored: over the whole career, 1 to 27
    int32_t Credits = 5000;           // stored
    int32_t NumDisciplineAct = 0;     // stored
    int32_t MsnFilmAvl[kFilms] = {};  // stored
    // Stored: mail ids 1 to 20 waiting to be read, oldest first; 0 at and beyond NumMail.
    int32_t MailQue[kMailSlots] = {1};
    char Name[kNameSize] = "GENERIC player";      // stored
    int32_t ObjDestroyed[kObjectWords] = {};      // stored
    int32_t Retired = 0;                          // stored
    WeaponSet firstWeaponSet;                     // stored: campaign and free flight
    WeaponSet secondWeaponSet;                    // stored: the training missions
    int32_t rank = 0;                             // stored: 0 to 5
    int32_t wings = 0;                            // stored: the wings badge
    int32_t aircraft = 0;                         // stored: class 0 to 6, flown as that visual type
    int32_t campaignNumber = 1;                   // stored: 1 to 9, 10 once the last is finished
    int32_t PriceIndexCopy = 0;                   // the price index as last set; the purchase pages test it
    InventorySlot InvList[kInventorySlots] = {};  // stored: slot w = {weapon w, available}
    int32_t NumInv = 1;                           // stored; nothing changes it
    int32_t MissionsPerCampaign[kCampaignSlots] = {0, 3, 4, 3, 2, 3, 3, 4, 4, 1};

    // Career position and retirement.
    void ResetCareer();
    // The next mission, or mission 1 of the next campaign; nothing once campaign 9 is finished.
    void AdvanceMission();
    int32_t GetCampaignMissionCount(int32_t campaign) const;
    int32_t SetRetired();
    void SetPilotName(const char* text);
    void SetCredits(int32_t n) { Credits = n; }
    void SetTrainingValue(int32_t n) { TrainingExercise = n; }
    bool IsFilmAvailable(int32_t film) const;  // films from 1
    int32_t GetObjDestroyed(int32_t i) const;

    // Kills. AddKillsByClass takes a target class and returns the slot's new total, or 0 for
    // a class that has no slot.
    int32_t AddKillsByClass(int32_t targetClass, int32_t n);
    int32_t GetEnemyKills(int32_t slot) const;
    void AddEnemyKills(int32_t slot, int32_t n);
    int32_t AddKills(int32_t n);  // returns the campaign kills
    int32_t AddCampaignKills(int32_t n);

    // Rank, medals and ribbons.
    void PromoteRank();
    int32_t GetRank() const { return rank; }
    bool HasMedal(int32_t medal) const;
    bool HasMedal4() const { return HasMedal(4); }
    int32_t CountMedals() const;
    int32_t GetMedalDevices(int32_t medal) const;
    void AwardMedal(int32_t medal);
    void AddMedalDevice(int32_t medal);
    void SetCreditDevice(int32_t campaign);
    void SetKillDevice(int32_t campaign);

    // Mail: a queue of at most 25 ids, the oldest dropped for a 26th.
    void PushMail(int32_t id);
    void PopMail();
    bool HasMail() const { return NumMail != 0; }
    int32_t GetMailCount() const { return NumMail; }
    int32_t GetFirstMail() const;
    int32_t GetMail(int32_t i) const;

    // Aircraft, price index and net worth.
    int32_t SetPriceIndex(int32_t p);
    void SetAircraftPriceIndex();
    void SetAircraft(int32_t a);
    void NextAircraft();
    void UpgradeAircraft();
    void SetPendingAircraftIndex(int32_t p);
    void ApplyPendingAircraftIndex();
    bool IsAircraftIndex(int32_t p) const { return PriceIndexCopy == p; }
    int32_t GetNetWorth() const { return GetNetWorthPlus(Credits); }
    int32_t GetNetWorthPlus(int32_t x) const;  // the present aircraft's trade-in value plus x

    // Inventory, by weapon id 0 to 4.
    void SetInventoryWeapon(int32_t w);
    void AddInventoryWeapon(int32_t w) { SetInventoryWeapon(w); }
    void ClearInventoryWeapon(int32_t w);
    int32_t GetInventoryWeapon(int32_t w) const;
    int32_t GetInventoryAvailable(int32_t w) const;
    bool IsInventoryAvailable(int32_t w) const { return GetInventoryAvailable(w) != 0; }
    int32_t GetInventoryCount() const { return NumInv; }

    // Weapon systems. Choosing another weapon for a taken slot replaces its id and keeps the
    // count; DeselectWeapon releases a taken slot of the first set.
    void SelectWeapon(int32_t w) { Select(firstWeaponSet, w); }
    void SelectWeapon2(int32_t w) { Select(secondWeaponSet, w); }
    void DeselectWeapon(int32_t w);
    void ClearWeaponSet1() { firstWeaponSet = WeaponSet{}; }
    void ClearWeaponSet2() { secondWeaponSet = WeaponSet{}; }
    void CopyWeaponSystems();

    static bool IsCenterWeapon(int32_t w) { return w == 4 || w == 7; }

private:
    static void Select(WeaponSet& set, int32_t w);
};

// The world's current pilot has ended the career (false without one).
bool IsCurrentPilotRetired(const CGameWorld& world);
