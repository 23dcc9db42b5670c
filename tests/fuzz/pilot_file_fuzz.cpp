// The pilot file: the roster scan and the load of every slot stay inside the file, and what a
// load takes is held to the ranges the career indexes with.
#include <cstring>

#include "app/kernel/player_data.h"
#include "frontend/files/pilot_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool folder = [] {
        platform::Settings::Get().Set(platform::kSettingPlayerData, fuzz::Folder() + "/PlayerData");
        return true;
    }();
    (void)folder;
    fuzz::WriteInput(data, size, "PlayerData/usaplayerdata.dat");
    PilotRoster roster;
    PlayerFile(&roster, 1);
    for (const auto& name : roster.names) fuzz::Require(strnlen(name, kPilotNameSize) < size_t(kPilotNameSize));
    for (int32_t slot = 0; slot < kPilotSlots; ++slot) {
        CPlayerData p;
        if (!LoadData(p, slot)) continue;
        fuzz::Require(p.campaignNumber >= 1 && p.campaignNumber <= 10);
        fuzz::Require(p.NumMail >= 0 && p.NumMail <= 25 && p.rank >= 0 && p.rank <= 5);
        fuzz::Require(p.aircraft >= 0 && p.aircraft <= 6 && p.RecordIndex == slot);
        fuzz::Require(p.firstWeaponSet.NumAvl >= 0 && p.firstWeaponSet.NumAvl <= 3);
        p.PushMail(5), p.PopMail(), p.AdvanceMission(), p.DeselectWeapon(4), p.DeselectWeapon(3);
    }
    return 0;
}
