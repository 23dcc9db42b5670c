#pragma once
// The two members of "SkyrendData\StoresData.hrk", one token a line:
// - IntStoreData.txt, the internal-store table: a title, then per munition kind 0 to 5 its row
//   label, its name, and a label before each of the refire interval (s) and the fuel cost per
//   round (lb); 37 tokens;
// - ExtStoreData.txt, the external-store table: a title, then per store type 0 to 7 its row
//   label, its name, and a label before each of the external fuel (lb), the rounds per
//   hardpoint, the rounds per release, the release interval (s), the launch speed (ft/s) and the
//   store weight (lb); 113 tokens.
#include <cstdint>
#include <string>

struct KitGunKind {
    std::string name = "None";
    float refireInterval = 0.0f;  // s between two rounds of one station
    float fuelCost = 0.0f;        // lb of internal fuel per round
};

struct KitStoreType {
    std::string name = "None";
    float externalFuel = 0.0f;  // lb, carried by a wing type only
    int32_t rounds = 0;         // per hardpoint
    int32_t roundsPerRelease = 0;
    float releaseInterval = 0.0f;  // s
    float launchSpeed = 0.0f;      // ft/s along the launch direction
    float weight = 0.0f;           // lb, empty store
};

struct KitStoresData {
    KitGunKind kinds[6];    // munition kinds 0 to 5
    KitStoreType types[8];  // store types 0 to 7
};

// The members' texts. Refuse values that are not finite, negative values, and names that are empty or hold a
// tab or a line break (they would split into more tokens).
bool BuildIntStoreText(const KitStoresData& data, std::string& out, std::string& error);
bool BuildExtStoreText(const KitStoresData& data, std::string& out, std::string& error);

// Reads the kit's source of the store tables (data/Aircraft/stores_data.txt, a text format of ours), one
// statement a line, '#' to the end of a line a comment:
//
//   kind K INTERVAL FUELCOST NAME...          munition kind K (0 to 5)
//   store T FUEL ROUNDS PERRELEASE INTERVAL SPEED WEIGHT NAME...
//                                             store type T (0 to 7)
//
// NAME is the rest of the line. Rows not given keep "None" and zeros. Refuses unknown statements, wrong
// counts of numbers, rows outside the tables and a row given twice, naming the line.
bool ParseStoresSource(const std::string& source, KitStoresData& out, std::string& error);
