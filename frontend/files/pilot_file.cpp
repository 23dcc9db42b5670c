/*
 * Keeps the pilots in one file of equal-sized records, one for each slot, a free slot being a new
 * pilot with an empty name. A change to one pilot reads the whole file, replaces his record and
 * writes everything back; SaveData and alterPlayer share WriteSlot for this. PlayerFile picks a
 * few roster fields out of the records, while LoadData decodes one record in full and notes its
 * slot in the pilot, where SaveData later finds it. LoadData, SaveData and alterPlayer report a
 * failure and return 0; PlayerFile returns its roster either way.
 */
#include "frontend/files/pilot_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/kernel/player_data.h"
#include "app/report/message_report.h"
#include "frontend/files/file_bytes.h"
#include "frontend/files/pilot_record.h"
#include "platform/base/atomic_file.h"
#include "platform/base/byte_reader.h"
#include "platform/base/paths.h"

namespace {

// Offsets inside a record, used to pick out roster fields without decoding it; they must match the
// layout EncodePilotRecord writes.
constexpr int kRosterMissionAt = 24;
constexpr int kRosterRetiredAt = 2200;

std::string DiskPath() { return platform::ResolveGamePath(kPilotFilePath); }

bool ReadPilotFile(std::vector<uint8_t>& bytes) { return ReadFileBytes(DiskPath(), bytes); }

std::vector<uint8_t> NewPilotRecord(const char* name) {
    CPlayerData fresh;
    fresh.SetPilotName(name);
    return EncodePilotRecord(fresh);
}

enum class WriteResult { Written, NotOpened, NotWritten };

WriteResult WritePilotFile(const std::vector<uint8_t>& bytes) {
    platform::AtomicFile file(DiskPath());
    if (!file.ok()) return WriteResult::NotOpened;
    // Commit is reached only after a complete Write, so a partly written file is not committed.
    return file.Write(bytes.data(), bytes.size()) && file.Commit() ? WriteResult::Written : WriteResult::NotWritten;
}

// Puts `record` into `slot` of the file, leaving every other byte as it was; slots the file
// does not hold whole become empty ones.
WriteResult WriteSlot(int32_t slot, const std::vector<uint8_t>& record) {
    std::vector<uint8_t> bytes;
    if (!ReadPilotFile(bytes)) {
        // A file that is there but cannot be read stops the write; going on would replace the
        // other pilots with empty ones.
        if (platform::FileExists(DiskPath())) return WriteResult::NotOpened;
        bytes.clear();
    }
    // A file of two and a half records keeps the first two; the half is dropped and the slots from
    // 2 on become empty.
    const size_t whole = bytes.size() / kPilotRecordSize;
    if (bytes.size() < size_t(kPilotFileSize)) {
        bytes.resize(whole * kPilotRecordSize);
        const std::vector<uint8_t> empty = NewPilotRecord("");
        while (bytes.size() < size_t(kPilotFileSize)) bytes.insert(bytes.end(), empty.begin(), empty.end());
    }
    // The slot must be valid and the record exactly kPilotRecordSize bytes, or the copy would run
    // into the next pilot; both callers check the slot first.
    std::copy(record.begin(), record.end(), bytes.begin() + ptrdiff_t(slot) * kPilotRecordSize);
    return WritePilotFile(bytes);
}

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kPilotSlots; }

// Reads the roster rows of the file; false when it ends before the eighth record does.
bool ScanRoster(const std::vector<uint8_t>& bytes, PilotRoster& roster) {
    platform::ByteReader in(bytes.data(), bytes.size());
    for (int i = 0; i < kPilotSlots; ++i) {
        const size_t start = size_t(i) * kPilotRecordSize;
        char name[kPilotNameSize];
        if (!in.Bytes(name, sizeof name)) return false;
        name[kPilotNameSize - 1] = 0;
        std::memcpy(roster.names[i], name, sizeof name);
        in.Seek(start + kRosterMissionAt);
        // Read into locals and stored once both reads succeed, so a file that ends early does not
        // put failed reads into the roster.
        const int32_t mission = in.I32(), total = in.I32();
        if (!in.ok()) return false;
        roster.missionNumber[i] = mission, roster.totalMissionNumber[i] = total;
        in.Seek(start + kRosterRetiredAt);
        const int32_t retired = in.I32();
        if (!in.ok()) return false;
        roster.retired[i] = retired;
        in.Seek(start + kMissionBlockSize);
        const int32_t aircraft = in.I32(), rank = in.I32();
        if (!in.ok()) return false;
        roster.aircraft[i] = aircraft, roster.rank[i] = rank;
        // Moves on to the next record; after the last one it still proves that the file holds that
        // record whole.
        if (!in.Seek(start + kPilotRecordSize)) return false;
    }
    return true;
}

}  // namespace

PilotRoster* PlayerFile(PilotRoster* roster, int32_t create) {
    if (create != 1 || !roster) return roster;
    std::vector<uint8_t> bytes;
    if (!ReadPilotFile(bytes)) {
        // Only a missing file is made anew: one that is there but unreadable is kept.
        if (platform::FileExists(DiskPath()) || !CreatePlayerFile(roster->names) || !ReadPilotFile(bytes)) {
            MessageReport("220-PlayerFile: Could not create initial player data file");
            return roster;
        }
    }
    // After a failed scan the rows read before the break stay in the roster.
    if (!ScanRoster(bytes, *roster)) MessageReport("221-an error occured during read of USAplayerdata.dat");
    return roster;
}

int32_t LoadData(CPlayerData& pilot, int32_t slot) {
    std::vector<uint8_t> bytes;
    if (!ReadPilotFile(bytes)) {
        MessageReport("201- usaplayerdata.dat failed to open for write of new player");
        return 0;
    }
    // An invalid slot is placed at the end of the file, so the size below is 0 and the decoder
    // gets null and no bytes.
    const size_t start = ValidSlot(slot) ? size_t(slot) * kPilotRecordSize : bytes.size();
    // Decoding works on a copy, so a failure part-way leaves the caller's pilot as he was.
    CPlayerData loaded = pilot;
    std::string failed;
    const size_t size = start < bytes.size() ? bytes.size() - start : 0;
    if (!DecodePilotRecord(size ? bytes.data() + start : nullptr, size, loaded, failed)) {
        MessageReport("%s", failed.c_str());
        return 0;
    }
    HoldLoadedPilot(loaded);
    loaded.RecordIndex = slot;
    loaded.SetAircraftPriceIndex();
    pilot = loaded;
    return 1;
}

int32_t SaveData(const CPlayerData& pilot) {
    // A pilot without a valid slot counts as saved: the result is 1 and nothing is written.
    if (!ValidSlot(pilot.RecordIndex)) return 1;
    switch (WriteSlot(pilot.RecordIndex, EncodePilotRecord(pilot))) {
        case WriteResult::Written: return 1;
        case WriteResult::NotOpened:
            MessageReport("208-usaplayerdata.dat failed to open for write of new player");
            break;
        case WriteResult::NotWritten: MessageReport("290-SaveData: Error writing to usaplayerdata..Name"); break;
    }
    return 0;
}

int32_t alterPlayer(char (*names)[kPilotNameSize], int32_t flag, int32_t slot) {
    if (flag != 1 || !names || !ValidSlot(slot)) return 1;
    char name[kPilotNameSize];
    std::memcpy(name, names[slot], sizeof name);
    name[kPilotNameSize - 1] = 0;
    // The pilot the slot held is replaced entirely; of the old entry nothing but the name given in
    // the roster goes into the new record.
    switch (WriteSlot(slot, NewPilotRecord(name))) {
        case WriteResult::Written: return 1;
        case WriteResult::NotOpened:
            MessageReport("226-usaplayerdata.dat failed to open for write of new player");
            break;
        case WriteResult::NotWritten:
            MessageReport("243-alterPlayer: Error writing to USAplayerdata..Name[index: %d]", slot);
            break;
    }
    return 0;
}

int32_t CreatePlayerFile(char (*names)[kPilotNameSize]) {
    std::vector<uint8_t> bytes;
    const std::vector<uint8_t> empty = NewPilotRecord("");
    for (int i = 0; i < kPilotSlots; ++i) bytes.insert(bytes.end(), empty.begin(), empty.end());
    // This replaces a file already there, so PlayerFile first makes sure that none exists. The
    // names are cleared only after the write succeeds.
    if (WritePilotFile(bytes) != WriteResult::Written) return 0;
    if (names) std::memset(names, 0, sizeof(char[kPilotSlots][kPilotNameSize]));
    return 1;
}
