#pragma once
#include <cstdint>

// The pilot career record. The world creates a default one at start-up and the shut-down
// deletes it without saving; the front end gives it its contents.
class CPlayerData {
public:
    CPlayerData() = default;

    // What the flight reads of the career: the mission file of a campaign flight is picked by
    // the campaign and mission numbers, and its player flies the pilot's aircraft (a visual
    // type). The total mission number counts the pilot's missions over the whole campaign
    // (1 to 27).
    int32_t campaignNumber = 1;
    int32_t missionNumber = 1;
    int32_t aircraft = 0;
    int32_t totalMissionNumber = 1;

    // The store types of a loadout: the first set flies campaign and free flight, the second
    // the training missions.
    struct WeaponSet {
        int32_t wingStoreType = 0;
        int32_t centerStoreType = 0;
    };
    WeaponSet firstWeaponSet;
    WeaponSet secondWeaponSet;
};
