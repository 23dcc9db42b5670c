/*
 * Turns a pilot into the bytes of one file record and back, and bounds what came out of the file.
 * Encoding and decoding both hand WalkRecord a pair of callbacks, so the order of its calls is the
 * file format: moving, adding or dropping a call shifts the later fields in both directions.
 * Decoding stores the words as it finds them; HoldLoadedPilot is a separate step for after a
 * successful decode, before the values serve as counts or picture frames. A failed decode hands
 * its report text back and shows nothing itself.
 */
#include "frontend/files/pilot_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/kernel/player_data.h"
#include "frontend/files/pilot_file.h"
#include "platform/base/byte_reader.h"

namespace {

// Calls `word(value, report, index)` for every word of the record in file order (index -1 for
// a single word) and `name(bytes)` for the name. The reports are the loading texts, an array's
// without the index that follows them.
template <class Name, class Word>
void WalkRecord(CPlayerData& p, Name&& name, Word&& word) {
    // The name takes 20 bytes and each word 4, so Credits lies at byte 20, NumMail at 36 and
    // MailQue[0] at 40.
    name(p.Name);
    word(p.Credits, "280-Error reading from usaplayerdata... Credits ", -1);
    word(p.missionNumber, "280-Error reading from usaplayerdata... CurMsnNum ", -1);
    word(p.totalMissionNumber, "280-Error reading from usaplayerdata... Total Mission Num", -1);
    word(p.campaignNumber, "280-Error reading from usaplayerdata... CurCampaignNum", -1);
    word(p.NumMail, "281-Error reading from usaplayerdata... NumMail ", -1);
    for (int i = 0; i < CPlayerData::kMailSlots; ++i)
        word(p.MailQue[i], "282-Error reading from usaplayerdata... MailQue", i);
    word(p.NumDisciplineAct, "283-Error reading from usaplayerdata... NumDisciplineAct", -1);
    word(p.num_SucessMsns, "284-Error reading from usaplayerdata... num_SucessMsns", -1);
    word(p.num_CompleteMsns, "285-Error reading from usaplayerdata... num_CompleteMsns", -1);
    word(p.num_kills, "286-Error reading from usaplayerdata... num_kills ", -1);
    for (int i = 0; i < CPlayerData::kFilms; ++i)
        word(p.MsnFilmAvl[i], "287-Error reading from usaplayerdata... MsnFilmAvl", i);
    for (int i = 0; i < CPlayerData::kObjectWords; ++i)
        word(p.ObjDestroyed[i], "288-Error reading from usaplayerdata... ObjDestroyed", i);
    word(p.TrainingStatus, "289-Error reading from usaplayerdata... TrainingStatus", -1);
    word(p.Retired, "289-Error reading from usaplayerdata... Retirement status", -1);
    word(p.NumInv, "290a-Error reading from usaplayerdata... NumInv", -1);
    // The inventory is stored as two runs, the weapons of all slots and then their availability,
    // not slot by slot.
    for (int i = 0; i < CPlayerData::kInventorySlots; ++i)
        word(p.InvList[i].weapon, "290b-Error reading from usaplayerdata... InvList weapons ", i);
    for (int i = 0; i < CPlayerData::kInventorySlots; ++i)
        word(p.InvList[i].available, "290b-Error reading from usaplayerdata... InvList weapons avl", i);
    // The file keeps the weapon systems as count, centre, centre flag, wing, wing flag.
    CPlayerData::WeaponSet& set = p.firstWeaponSet;
    word(set.NumAvl, "290a-Error reading from usaplayerdata... Wpn System..NumAvl", -1);
    word(set.centerStoreType, "290a-Error reading from usaplayerdata... Wpn System..center", -1);
    word(set.centerAvl, "290a-Error reading from usaplayerdata... Wpn System..centerAvl", -1);
    word(set.wingStoreType, "290a-Error reading from usaplayerdata... Wpn System..Wings", -1);
    word(set.WingsAvl, "290a-Error reading from usaplayerdata... Wpn System..WingsAvl", -1);

    word(p.aircraft, " 202- Error reading from usaplayerdata... aircraft ", -1);
    word(p.rank, " 203 -Error reading from usaplayerdata... rank ", -1);
    // Unlike the inventory, medals alternate: earnedMedal[0], medalDevices[0], earnedMedal[1] and
    // so on. Splitting this loop in two would change the format.
    for (int i = 0; i < CPlayerData::kMedals; ++i) {
        word(p.earnedMedal[i], "204-Error reading from usaplayerdata... earnedMedal", i);
        word(p.medalDevices[i], "205-Error reading from usaplayerdata... medalDevices", i);
    }
    word(p.wings, "206-Error reading from usaplayerdata... wings", -1);
    for (int i = 0; i < CPlayerData::kEnemySlots; ++i)
        word(p.EnemyACKills[i], "208-Error reading from usaplayerdata... Enemy AC Kills", i);
    word(p.CmpKills, "206-Error reading from usaplayerdata... CmpKills", -1);
    for (int i = 0; i < CPlayerData::kCampaignSlots; ++i)
        word(p.CreditDevice[i], "208-Error reading from usaplayerdata... CreditDevice", i);
    for (int i = 0; i < CPlayerData::kCampaignSlots; ++i)
        word(p.KillDevice[i], "208-Error reading from usaplayerdata... KillDevice", i);
}

// The report of a field: its text, and the index of an array's entry.
std::string FieldReport(const char* text, int index) {
    // Entry 3 of the mail queue, for example, gives "282-Error reading from usaplayerdata...
    // MailQue[3]".
    return index < 0 ? std::string(text) : std::string(text) + "[" + std::to_string(index) + "]";
}

void PutWord(std::vector<uint8_t>& out, int32_t v) {
    // Least significant byte first, whatever the machine's own order; -2 goes out as FE FF FF FF.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

int32_t Within(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }
// Reduces a nonzero value, negative ones included, to exactly 1, which the bitwise & and the
// NumAvl sum below rely on: 2 & 1 would be 0.
int32_t Flag(int32_t v) { return v != 0 ? 1 : 0; }

}  // namespace

std::vector<uint8_t> EncodePilotRecord(const CPlayerData& pilot) {
    // WalkRecord takes a pilot it may change, as decoding needs, so a const pilot is walked
    // through a copy.
    CPlayerData p = pilot;
    std::vector<uint8_t> out;
    out.reserve(kPilotRecordSize);
    WalkRecord(
        p, [&](const char* name) { out.insert(out.end(), name, name + kPilotNameSize); },
        [&](int32_t& v, const char*, int) { PutWord(out, v); });
    return out;
}

// The walk cannot be stopped midway, so the first failure clears `ok` and the remaining callbacks
// do nothing. Fields before the failure are already stored, so the caller must pass a pilot it can
// discard. With 30 bytes, the name, Credits and missionNumber are filled, and totalMissionNumber,
// which needs bytes 28 to 31, is the one reported.
bool DecodePilotRecord(const uint8_t* bytes, size_t size, CPlayerData& pilot, std::string& failedField) {
    platform::ByteReader in(bytes, size);
    bool ok = true;
    WalkRecord(
        pilot,
        [&](char* name) {
            ok = in.Bytes(name, kPilotNameSize);
            if (!ok) failedField = "279-Error reading from usaplayerdata... Name ";
        },
        [&](int32_t& v, const char* report, int index) {
            if (!ok) return;
            const int32_t read = in.I32();
            // Tested before the store, so the field that fails keeps the value it had.
            if (!in.ok()) {
                ok = false;
                failedField = FieldReport(report, index);
                return;
            }
            v = read;
        });
    return ok;
}

void HoldLoadedPilot(CPlayerData& p) {
    p.Name[kPilotNameSize - 1] = 0;
    // One past the last campaign is a legal value: it marks a pilot with no campaign left to fly,
    // whom CanLaunch turns away.
    p.campaignNumber = Within(p.campaignNumber, 1, CPlayerData::kLastCampaign + 1);
    // The upper bound is the largest mission count of all campaigns, not the count of the pilot's
    // own. The table is not part of the record, so it must be filled before this runs.
    p.missionNumber = Within(p.missionNumber, 1,
                             *std::max_element(std::begin(p.MissionsPerCampaign), std::end(p.MissionsPerCampaign)));
    p.totalMissionNumber = Within(p.totalMissionNumber, 1, 28);
    p.NumMail = Within(p.NumMail, 0, CPlayerData::kMailSlots);
    // Needs NumMail already bounded. With NumMail 2, entries 2 and up are cleared, and so is a
    // counted entry whose id is outside 1 to 20.
    for (int i = 0; i < CPlayerData::kMailSlots; ++i)
        if (i >= p.NumMail || p.MailQue[i] < 1 || p.MailQue[i] > 20) p.MailQue[i] = 0;
    p.rank = Within(p.rank, 0, CPlayerData::kMaxRank);
    p.aircraft = Within(p.aircraft, 0, 6);
    for (int i = 0; i < CPlayerData::kMedals; ++i) {
        p.earnedMedal[i] = Flag(p.earnedMedal[i]);
        p.medalDevices[i] = Within(p.medalDevices[i], 0, 22);
    }
    // Inventory slot w holds weapon w or nothing.
    for (int w = 0; w < CPlayerData::kInventorySlots; ++w) {
        CPlayerData::InventorySlot& slot = p.InvList[w];
        if (slot.weapon != w) slot.weapon = 0;
        slot.available = Flag(slot.available);
    }
    CPlayerData::WeaponSet& set = p.firstWeaponSet;
    if (!CPlayerData::IsCenterWeapon(set.centerStoreType)) set.centerStoreType = 0;
    // The range test comes first, so IsCenterWeapon is asked only about 0 to 7; a centre weapon on
    // the wings is dropped as well.
    if (set.wingStoreType < 0 || set.wingStoreType > 7 || CPlayerData::IsCenterWeapon(set.wingStoreType))
        set.wingStoreType = 0;
    // A station without a weapon cannot be available, so both types must be settled before this
    // line.
    set.centerAvl = Flag(set.centerAvl) & Flag(set.centerStoreType);
    set.WingsAvl = Flag(set.WingsAvl) & Flag(set.wingStoreType);
    // The stored count is replaced by one derived from the flags: 0 for none, 1 for centre, 2 for
    // wings, 3 for both.
    set.NumAvl = set.centerAvl + 2 * set.WingsAvl;
}
