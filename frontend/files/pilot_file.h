#pragma once
// The pilot file, "playerdata//usaplayerdata.dat" in the player-data folder: the careers of up
// to eight pilots, one fixed-size record a roster row of the logon page. A record is a mission
// block (bytes 0 to 2267) and a career block (2268 to 2447), 32-bit little-endian words.
//
// Every change rewrites the whole file through a temporary that replaces it only once written,
// so a crash leaves the old file or the new one; a slot's save changes only that slot's bytes.
// A load reads into a copy and takes it only whole: a cut or unreadable record is reported once,
// by its first failing field, and leaves the pilot as it was. Loaded values are held to the
// ranges the career uses them in.
#include <cstdint>

class CPlayerData;

inline constexpr int kPilotSlots = 8;
inline constexpr int kPilotNameSize = 20;
inline constexpr int kMissionBlockSize = 2268;
inline constexpr int kCareerBlockSize = 180;
inline constexpr int kPilotRecordSize = kMissionBlockSize + kCareerBlockSize;
inline constexpr int kPilotFileSize = kPilotSlots * kPilotRecordSize;
inline constexpr const char* kPilotFilePath = "playerdata//usaplayerdata.dat";

// What the logon page shows of each slot; an empty name is an empty slot.
struct PilotRoster {
    char names[kPilotSlots][kPilotNameSize] = {};
    int32_t aircraft[kPilotSlots] = {};
    int32_t rank[kPilotSlots] = {};
    int32_t missionNumber[kPilotSlots] = {};
    int32_t totalMissionNumber[kPilotSlots] = {};
    int32_t retired[kPilotSlots] = {};
};

// With `create` 1: makes the file with eight empty slots when there is none, then scans the
// eight records into the roster (a short file is reported, the rows read are kept). Any other
// flag: nothing. Returns the roster.
PilotRoster* PlayerFile(PilotRoster* roster, int32_t create);

// Loads slot `slot` into the pilot and makes it the pilot's slot; 1, or 0 after a report with
// the pilot unchanged.
int32_t LoadData(CPlayerData& pilot, int32_t slot);

// Writes the pilot into its slot; nothing for a pilot without one. 1, or 0 after a report.
int32_t SaveData(const CPlayerData& pilot);

// With `flag` 1: writes a new pilot, named by the roster's name of that slot, into the slot.
// Any other flag: nothing. 1, or 0 after a report.
int32_t alterPlayer(char (*names)[kPilotNameSize], int32_t flag, int32_t slot);

// Makes the file of eight new pilots with empty names and empties the roster's names; 1, or 0
// with nothing written when the file cannot be made.
int32_t CreatePlayerFile(char (*names)[kPilotNameSize]);
