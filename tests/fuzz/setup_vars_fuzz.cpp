// SetupVars.bin: the live settings it gives stay within their ranges, whatever the file holds.
#include <stdlib.h>

#include <cstring>

#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "frontend/files/option_files.h"
#include "tests/fuzz/fuzz_support.h"

// Puts the input in place as the settings file, applies it to a newly built state, world and post
// office, and checks the values that result. The folder settings are made once per process, before
// the first write.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool folder = [] {
        platform::Settings::Get().Set(platform::kSettingPlayerData, fuzz::Folder() + "/PlayerData");
        setenv("XDG_CONFIG_HOME", (fuzz::Folder() + "/config").c_str(), 1);  // the password's key
        return true;
    }();
    (void)folder;
    fuzz::WriteInput(data, size, "PlayerData/SetupVars.bin");
    AppState state;
    // With one driver in the table, 0 is the only valid index, which the requestedDriver check
    // relies on.
    state.driverCount = 1;
    std::strcpy(state.driverTable[0].name, "Soft");
    CGameWorld world;
    CPostOffice postOffice;
    ApplySetupVars(world, state, postOffice);
    fuzz::Require(state.detailDistance >= 26400 && state.detailDistance <= 132000);
    fuzz::Require(state.modelTextureQuality <= 3 && state.terrainTextureQuality <= 3);
    // A set, not a range: 3 and 5 fail.
    fuzz::Require(state.textureFilterWanted == 1 || state.textureFilterWanted == 2 || state.textureFilterWanted == 4 ||
                  state.textureFilterWanted == 6);
    // A NaN fails these comparisons too.
    fuzz::Require(world.enemySize >= 1.0f && world.enemySize <= 4.0f && world.deadZone <= 0.5f);
    fuzz::Require(state.requestedDriver == 0);
    // strnlen returns the full field size when it finds no terminator, so strictly less proves one
    // is inside.
    fuzz::Require(strnlen(world.loginName, sizeof world.loginName) < sizeof world.loginName);
    fuzz::Require(strnlen(world.loginPassword, sizeof world.loginPassword) < sizeof world.loginPassword);
    return 0;
}
