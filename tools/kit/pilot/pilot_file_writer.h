#pragma once
// The pilot file ("playerdata//usaplayerdata.dat"): records of 2448 bytes, a mission block of
// 2268 and a career block of 180, 32-bit little-endian words in the file's own order.
#include <cstdint>
#include <string>
#include <vector>

struct PilotFileRecord {
    // Mission block.
    std::string name;  // at most 20 bytes; one of 20 has no terminator
    int32_t credits = 5000;
    int32_t missionNumber = 1;
    int32_t totalMissionNumber = 1;
    int32_t campaignNumber = 1;
    int32_t mailCount = 1;
    int32_t mail[25] = {1};
    int32_t disciplineActs = 0;
    int32_t successfulMissions = 0;
    int32_t completeMissions = 0;
    int32_t kills = 0;
    int32_t films[10] = {};
    int32_t objectsDestroyed[500] = {};
    int32_t trainingStatus = 0;
    int32_t retired = 0;
    int32_t inventoryCount = 1;
    int32_t inventoryWeapons[5] = {};
    int32_t inventoryAvailable[5] = {};
    int32_t weaponSystems = 0;
    int32_t centerWeapon = 0;
    int32_t centerTaken = 0;
    int32_t wingWeapon = 0;
    int32_t wingTaken = 0;
    // Career block.
    int32_t aircraft = 0;
    int32_t rank = 0;
    int32_t medals[5] = {};
    int32_t medalDevices[5] = {};
    int32_t wingsBadge = 0;
    int32_t enemyKills[11] = {};
    int32_t campaignKills = 0;
    int32_t creditRibbons[10] = {};
    int32_t killRibbons[10] = {};
};

// The record's 2448 bytes; false for a name longer than its field.
bool BuildPilotRecord(const PilotFileRecord& record, std::vector<uint8_t>& out, std::string& error);
// The records one after another (a whole file holds eight).
bool BuildPilotFile(const std::vector<PilotFileRecord>& records, std::vector<uint8_t>& out, std::string& error);
