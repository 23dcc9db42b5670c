#pragma once
#include <cstdint>

// The pilot career record. The world creates a default one at start-up and the shut-down
// deletes it without saving; the front end gives it its contents.
class CPlayerData {
public:
    CPlayerData() = default;

    // The store types of a loadout: the first set flies campaign and free flight, the second
    // the training missions.
    struct WeaponSet {
        int32_t wingStoreType = 0;
        int32_t centerStoreType = 0;
    };
    WeaponSet firstWeaponSet;
    WeaponSet secondWeaponSet;
};
