/*
 * Reads and writes the file of eight pilot slots, each a record of 2448 bytes, and checks both the
 * loaded fields and the bytes left on disk. PlayerFile scans the file into a roster, LoadData and
 * SaveData move one slot to and from a CPlayerData, and alterPlayer and CreatePlayerFile put new
 * pilots in. The loaded pilot remembers its slot in RecordIndex, which is where a later SaveData
 * writes. The tests also cover short, damaged and blocked files and a process killed during a
 * save.
 */
#include "frontend/files/pilot_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/kernel/player_data.h"
#include "app/report/message_report.h"
#include "platform/base/settings.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/fixtures/pilot_file_fixture.h"
#include "tests/fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixtures::FreshPilot;
using fixtures::FullPilot;
using fixtures::PilotFileBytes;
using fixtures::WholePilotFile;

// A player-data folder of the test's own.
struct PilotFile : ::testing::Test {
    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path()};
    MessageReportCapture reports;
    // Built from the folder's path, so dir has to be declared before it.
    std::string path = dir.Path() + "/usaplayerdata.dat";

    void Write(const std::vector<uint8_t>& bytes) const { dir.Write("usaplayerdata.dat", bytes); }
    std::vector<uint8_t> Read() const {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The file cannot be read or replaced: a folder stands in its place.
    void Block() const { fs::create_directories(path + "/inside"); }
};

TEST_F(PilotFile, WithoutAFileTheScanMakesEightEmptySlotsQuietly) {
    PilotRoster roster;
    // Old content in the roster, to show that the scan overwrites a name with the empty one from
    // the file.
    std::strcpy(roster.names[2], "left over");
    EXPECT_EQ(PlayerFile(&roster, 0), &roster);
    EXPECT_FALSE(fs::exists(path)) << "only flag 1 scans";

    EXPECT_EQ(PlayerFile(&roster, 1), &roster);
    const std::vector<uint8_t> bytes = Read();
    // 8 slots of 2448 bytes.
    EXPECT_EQ(bytes.size(), 19584u);
    EXPECT_TRUE(bytes == WholePilotFile({})) << "eight new pilots with empty names";
    for (int i = 0; i < kPilotSlots; ++i) {
        EXPECT_STREQ(roster.names[i], "") << i;
        // Three fields in one number: mission 1, total mission 1 and not retired give 110.
        EXPECT_EQ(roster.missionNumber[i] * 100 + roster.totalMissionNumber[i] * 10 + roster.retired[i], 110);
        EXPECT_EQ(roster.aircraft[i] + roster.rank[i], 0);
    }
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(PilotFile, TheScanReadsEachRowsFieldsAndReportsAShortFileOnce) {
    PilotFileRecord retired = fixtures::RetiredPilot();
    Write(WholePilotFile({FreshPilot("Ann"), FullPilot(), retired}));
    PilotRoster roster;
    PlayerFile(&roster, 1);
    EXPECT_TRUE(reports.Texts().empty());
    EXPECT_STREQ(roster.names[1], "Full Pilot");
    EXPECT_EQ(roster.aircraft[1], 4);
    EXPECT_EQ(roster.rank[1], 3);
    EXPECT_EQ(roster.missionNumber[1], 2);
    EXPECT_EQ(roster.totalMissionNumber[1], 14);
    EXPECT_EQ(roster.retired[2], 1);
    EXPECT_STREQ(roster.names[2], "Old Hand");

    // Three records and half of a fourth: the rows read are kept, the rest stay as they were.
    std::vector<uint8_t> bytes = PilotFileBytes({FreshPilot("A"), FreshPilot("B"), FreshPilot("C"), FullPilot()});
    // Leaves 7444 bytes: records 0 to 2 whole and 100 bytes of record 3. That is enough for its
    // name, but the rank lies far behind the cut, beyond offset 2268.
    bytes.resize(3 * 2448 + 100);
    Write(bytes);
    PilotRoster shorter;
    // Marks every slot, so that a row the scan did not reach can be told from one it read as
    // empty.
    for (auto& name : shorter.names) std::strcpy(name, "old");
    PlayerFile(&shorter, 1);
    ASSERT_EQ(reports.Texts(), std::vector<std::string>{"221-an error occured during read of USAplayerdata.dat\r\n"});
    EXPECT_STREQ(shorter.names[2], "C");
    EXPECT_STREQ(shorter.names[3], "Full Pilot") << "the name was there whole";
    EXPECT_EQ(shorter.rank[3], 0) << "the rank was not";
    EXPECT_STREQ(shorter.names[4], "old");
    EXPECT_EQ(Read().size(), bytes.size()) << "a short file is not made anew";
}

TEST_F(PilotFile, APilotLoadedSavedAfterChangesAndLoadedAgainKeepsEveryField) {
    const std::vector<uint8_t> original = WholePilotFile({FreshPilot("Ann"), FreshPilot("Bob"), FullPilot()});
    Write(original);
    CPlayerData pilot;
    // The price is not part of the record, so a load must leave it alone; it is checked again
    // after the other fields.
    pilot.ItemPrice[0] = 1;  // memory-only words keep their values
    ASSERT_EQ(LoadData(pilot, 2), 1);
    EXPECT_TRUE(reports.Texts().empty());
    EXPECT_STREQ(pilot.Name, "Full Pilot");
    EXPECT_EQ(pilot.RecordIndex, 2);
    EXPECT_EQ(pilot.Credits, 123456);
    // Mission 2 of campaign 5: 2 * 100 + 5 * 10 = 250.
    EXPECT_EQ(pilot.missionNumber * 100 + pilot.campaignNumber * 10, 250);
    EXPECT_EQ(pilot.totalMissionNumber, 14);
    EXPECT_EQ(pilot.GetMailCount(), 3);
    EXPECT_EQ(pilot.GetMail(2), 13);
    EXPECT_EQ(pilot.num_kills, 55);
    EXPECT_TRUE(pilot.IsFilmAvailable(10));
    EXPECT_EQ(pilot.GetObjDestroyed(499), 1498);
    EXPECT_EQ(pilot.TrainingStatus, 3);
    EXPECT_TRUE(pilot.IsInventoryAvailable(3));
    EXPECT_EQ(pilot.GetInventoryWeapon(4), 4);
    EXPECT_EQ(pilot.firstWeaponSet.NumAvl, 3);
    EXPECT_EQ(pilot.firstWeaponSet.centerStoreType, 4);
    EXPECT_EQ(pilot.firstWeaponSet.wingStoreType, 3);
    EXPECT_EQ(pilot.aircraft, 4);
    EXPECT_EQ(pilot.PriceIndex, 4) << "the price index follows the aircraft";
    EXPECT_EQ(pilot.rank, 3);
    EXPECT_EQ(pilot.GetMedalDevices(0), 5);
    EXPECT_EQ(pilot.CountMedals(), 3);
    EXPECT_EQ(pilot.wings, 1);
    EXPECT_EQ(pilot.GetEnemyKills(10), 110);
    EXPECT_EQ(pilot.CmpKills, 40);
    EXPECT_EQ(pilot.CreditDevice[4] * 10 + pilot.KillDevice[5], 11);
    EXPECT_EQ(pilot.ItemPrice[0], 1);

    ASSERT_EQ(SaveData(pilot), 1);
    // The check that no field is dropped, moved or rounded on the way: a load and a save give back
    // the file byte for byte.
    EXPECT_TRUE(Read() == original) << "a pilot saved unchanged writes the same bytes";

    pilot.Credits = -2000, pilot.rank = 4;
    // The queue gains one mail and loses one, so its count stays 3 while its content changes.
    // Taking weapon 3 out lowers NumAvl from 3 to 1, since the wing store counts for two.
    pilot.AwardMedal(4), pilot.PushMail(20), pilot.PopMail(), pilot.DeselectWeapon(3);
    pilot.ObjDestroyed[7] = -9, pilot.SetPilotName("Renamed"), pilot.SetKillDevice(9), pilot.SetRetired();
    pilot.AdvanceMission();
    ASSERT_EQ(SaveData(pilot), 1);
    // A second pilot object, so that the values checked come from the file and not from what was
    // just set in memory.
    CPlayerData again;
    ASSERT_EQ(LoadData(again, 2), 1);
    EXPECT_STREQ(again.Name, "Renamed");
    EXPECT_EQ(again.Credits, -2000);
    EXPECT_EQ(again.rank, 4);
    EXPECT_TRUE(again.HasMedal4());
    // Compares the whole array of 25 and not only the queued mails, so the unused places have to
    // survive as well.
    EXPECT_EQ(std::vector<int32_t>(again.MailQue, again.MailQue + 25),
              std::vector<int32_t>(pilot.MailQue, pilot.MailQue + 25));
    EXPECT_EQ(again.GetMailCount(), 3);
    EXPECT_EQ(again.firstWeaponSet.NumAvl, 1);
    EXPECT_EQ(again.firstWeaponSet.wingStoreType, 0);
    EXPECT_EQ(again.GetObjDestroyed(7), -9);
    EXPECT_EQ(again.KillDevice[9], 1);
    EXPECT_EQ(again.Retired, 1);
    EXPECT_EQ(again.missionNumber * 100 + again.campaignNumber * 10, 350);
    EXPECT_EQ(again.totalMissionNumber, 15);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(PilotFile, ASaveChangesOnlyItsSlotAndAPilotWithoutOneSavesNothing) {
    CPlayerData generic;
    // A pilot that was not loaded from a slot has nowhere to be saved. The call still returns 1
    // and does not create the file.
    EXPECT_EQ(SaveData(generic), 1);
    EXPECT_FALSE(fs::exists(path));

    std::vector<PilotFileRecord> records;
    for (const char* name : {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7"}) records.push_back(FullPilot(name));
    const std::vector<uint8_t> before = PilotFileBytes(records);
    Write(before);
    EXPECT_EQ(SaveData(generic), 1);
    EXPECT_TRUE(Read() == before);

    CPlayerData pilot;
    ASSERT_EQ(LoadData(pilot, 3), 1);
    // Touches the first field of the record and its last word, so the range of changed bytes spans
    // the slot from end to end.
    pilot.Credits = 1, pilot.SetPilotName("Changed"), pilot.KillDevice[9] = 1, pilot.ObjDestroyed[0] = 0;
    ASSERT_EQ(SaveData(pilot), 1);
    const std::vector<uint8_t> after = Read();
    ASSERT_EQ(after.size(), before.size());
    size_t first = after.size(), last = 0;
    // Finds the first and the last byte that differ; a change in any other slot would push one of
    // them outside the record.
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) first = std::min(first, i), last = i;
    // Slot 3 covers bytes 3 * 2448 = 7344 to 7344 + 2447 = 9791.
    EXPECT_GE(first, 7344u);
    EXPECT_LE(last, 9791u);
    EXPECT_EQ(first, 7344u) << "the name changed";
    // The last word starts at offset 2444, and going from 0 to 1 changes only its lowest byte,
    // which is stored first.
    EXPECT_EQ(last, 7344u + 2444) << "the last ribbon word changed";
}

TEST_F(PilotFile, NewPilotsAndShortFiles) {
    char names[kPilotSlots][kPilotNameSize] = {};
    std::strcpy(names[4], "Newbie");
    Write(WholePilotFile({FullPilot("P0")}));
    const std::vector<uint8_t> before = Read();
    // With flag 0 the call reports success and leaves the file as it is.
    EXPECT_EQ(alterPlayer(names, 0, 4), 1);
    EXPECT_TRUE(Read() == before) << "only flag 1 writes";
    ASSERT_EQ(alterPlayer(names, 1, 4), 1);
    std::vector<uint8_t> want = before;
    const std::vector<uint8_t> record = PilotFileBytes({FreshPilot("Newbie")});
    // The expected file is the old one with only record 4, from byte 9792, replaced.
    std::copy(record.begin(), record.end(), want.begin() + 4 * 2448);
    EXPECT_TRUE(Read() == want);

    // Into a file of one record: the slots between are made empty, the first one kept.
    Write(PilotFileBytes({FullPilot("P0")}));
    // The result has its full eight slots again: the ones behind slot 4 are filled with empty
    // pilots too.
    ASSERT_EQ(alterPlayer(names, 1, 4), 1);
    EXPECT_TRUE(Read() == want);

    // A name in the caller's array, to show that CreatePlayerFile clears the array as well as the
    // file.
    std::strcpy(names[0], "x");
    ASSERT_EQ(CreatePlayerFile(names), 1);
    EXPECT_TRUE(Read() == WholePilotFile({}));
    for (const auto& name : names) EXPECT_STREQ(name, "");
    EXPECT_TRUE(reports.Texts().empty());
}

// A cut record is reported once, by its first missing field, and loads nothing.
TEST_F(PilotFile, ACutRecordIsReportedByItsFirstMissingFieldAndLoadsNothing) {
    std::vector<uint8_t> bytes = WholePilotFile({FreshPilot("Ann"), FullPilot("Bob"), FullPilot()});
    Write(bytes);
    CPlayerData pilot;
    ASSERT_EQ(LoadData(pilot, 1), 1);
    // ObjDestroyed starts at offset 196 of the record with 4 bytes an entry, so this cut in record
    // 2 leaves entries 0 to 122 whole and 2 bytes of entry 123, the one the report names.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 2 * 2448 + 196 + 4 * 123 + 2);
    Write(cut);
    const CPlayerData before = pilot;
    struct Case {
        int32_t slot;
        const char* report;
    } cases[] = {
        {2, "288-Error reading from usaplayerdata... ObjDestroyed[123]\r\n"},
        {3, "279-Error reading from usaplayerdata... Name \r\n"},
        {-1, "279-Error reading from usaplayerdata... Name \r\n"},
        {8, "279-Error reading from usaplayerdata... Name \r\n"},
    };
    // Slot 3 begins behind the cut, and -1 and 8 are no slots. These three fail at the first
    // field, the name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        reports.Clear();
        EXPECT_EQ(LoadData(pilot, c.slot), 0);
        EXPECT_EQ(reports.Texts(), std::vector<std::string>{c.report});
        // Compares the pilot as a whole, including RecordIndex, so a failed load must not leave it
        // half filled or pointing at another slot.
        EXPECT_EQ(std::memcmp(&pilot, &before, sizeof pilot), 0) << "the pilot and its slot stand";
    }
    // The career block's own texts.
    Write(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2 * 2448 + 2268 + 6));
    // The cut is 6 bytes into the career block at offset 2268: its first word is there, but the
    // second, the rank, has only 2 of its 4 bytes.
    reports.Clear();
    EXPECT_EQ(LoadData(pilot, 2), 0);
    EXPECT_EQ(reports.Texts(), std::vector<std::string>{" 203 -Error reading from usaplayerdata... rank \r\n"});
}

TEST_F(PilotFile, LoadedWordsAreHeldToTheirRanges) {
    PilotFileRecord unterminated = FullPilot("");
    // 20 characters fill the name field and leave no room for a terminator. The load and the scan
    // both keep 19 and end the string themselves.
    unterminated.name = std::string(20, 'N');
    Write(WholePilotFile({fixtures::OutOfRangePilot(), unterminated}));
    CPlayerData p;
    ASSERT_EQ(LoadData(p, 0), 1);
    // The position is held to campaign 10, mission 1 and total mission 28, the values of a
    // finished career.
    EXPECT_EQ(p.campaignNumber, 10);
    EXPECT_EQ(p.missionNumber, 1);
    EXPECT_EQ(p.totalMissionNumber, 28);
    EXPECT_EQ(p.GetMailCount(), 25);
    EXPECT_EQ(p.GetMail(0), 0) << "mail 77 is no mail";
    EXPECT_EQ(p.rank, 5);
    EXPECT_EQ(p.aircraft, 0);
    EXPECT_EQ(p.PriceIndex, 0);
    // Medals and weapons follow different rules: an earned medal is held to 1 and its devices to
    // 22, while an inventory weapon that is out of range becomes 0.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.earnedMedal[i], 1) << i;
        EXPECT_EQ(p.medalDevices[i], 22) << i;
        EXPECT_EQ(p.GetInventoryWeapon(i), 0) << i;
        EXPECT_EQ(p.GetInventoryAvailable(i), 1) << i;
    }
    const CPlayerData::WeaponSet& set = p.firstWeaponSet;
    EXPECT_EQ(set.centerStoreType + set.centerAvl + set.wingStoreType + set.WingsAvl + set.NumAvl, 0);
    EXPECT_EQ(p.Credits, 123456) << "money is no index";

    ASSERT_EQ(LoadData(p, 1), 1);
    EXPECT_EQ(std::string(p.Name), std::string(19, 'N'));
    PilotRoster roster;
    PlayerFile(&roster, 1);
    EXPECT_EQ(std::string(roster.names[1]), std::string(19, 'N'));
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(PilotFile, FilesThatCannotBeOpenedAreReported) {
    Block();
    CPlayerData pilot;
    // Gives the pilot a slot. Without one SaveData would return 1 before it reached the blocked
    // file.
    pilot.RecordIndex = 2;
    char names[kPilotSlots][kPilotNameSize] = {{'k', 'e', 'p', 't'}};
    PilotRoster roster;
    std::strcpy(roster.names[0], "kept");
    struct Case {
        // Wraps the four calls so that 0 means failure for each. PlayerFile returns the roster
        // even when it fails, so the last lambda turns that pointer into 0.
        std::function<int32_t()> call;
        const char* report;
    } cases[] = {
        {[&] { return LoadData(pilot, 2); }, "201- usaplayerdata.dat failed to open for write of new player\r\n"},
        {[&] { return SaveData(pilot); }, "208-usaplayerdata.dat failed to open for write of new player\r\n"},
        {[&] { return alterPlayer(names, 1, 0); }, "226-usaplayerdata.dat failed to open for write of new player\r\n"},
        {[&] { return PlayerFile(&roster, 1) == &roster ? 0 : 1; },
         "220-PlayerFile: Could not create initial player data file\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        reports.Clear();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(reports.Texts(), std::vector<std::string>{c.report});
    }
    EXPECT_EQ(pilot.RecordIndex, 2);
    EXPECT_STREQ(roster.names[0], "kept");
    EXPECT_STREQ(names[0], "kept");
    EXPECT_TRUE(fs::is_directory(path + "/inside")) << "nothing was written over it";
    // Kept out of the table because only its result and the untouched names are checked here, not
    // a report text.
    EXPECT_EQ(CreatePlayerFile(names), 0);
    EXPECT_STREQ(names[0], "kept");
}

// Every cut and a few hundred corruptions of a whole file: the scan and the loads never read
// outside the file, and what they take is held to its ranges.
struct DamagedPilotFile : PilotFile {};

TEST_F(DamagedPilotFile, LoadsWithinItsRanges) {
    const std::vector<uint8_t> valid = WholePilotFile({FullPilot(), fixtures::RetiredPilot(), FreshPilot("Ann")});
    std::vector<size_t> cuts;
    // Cuts at 0, 97, 194 and so on up to 19497; the next line adds the file that lacks only its
    // last byte. The step keeps the sweep short and still lands at changing offsets within the
    // records.
    for (size_t n = 0; n <= valid.size(); n += 97) cuts.push_back(n);
    cuts.push_back(valid.size() - 1);
    fixtures::SweepCutsAndCorruptions(valid, cuts, 7, 300, [&](const std::vector<uint8_t>& bytes) {
        Write(bytes);
        reports.Clear();
        PilotRoster roster;
        PlayerFile(&roster, 1);
        for (const auto& name : roster.names) ASSERT_LT(strnlen(name, kPilotNameSize), size_t(kPilotNameSize));
        for (int32_t slot = 0; slot < kPilotSlots; ++slot) {
            CPlayerData p;
            // A load that fails is a valid outcome for a damaged file; only what was loaded is
            // held to the ranges.
            if (!LoadData(p, slot)) continue;
            ASSERT_GE(p.campaignNumber, 1);
            ASSERT_LE(p.campaignNumber, 10);
            ASSERT_LE(p.GetMailCount(), 25);
            ASSERT_LE(p.rank, 5);
            ASSERT_LE(p.aircraft, 6);
            ASSERT_LE(p.firstWeaponSet.NumAvl, 3);
            // The career's operations on what was loaded stay inside their arrays.
            p.PushMail(5), p.PopMail(), p.AdvanceMission(), p.DeselectWeapon(4), p.DeselectWeapon(3);
            // Both weapons were just taken out, whether they were selected or not, and the count
            // must not fall below 0.
            ASSERT_GE(p.firstWeaponSet.NumAvl, 0);
        }
        // One report for the scan and one for each of the eight loads at the most.
        ASSERT_LE(reports.Texts().size(), size_t(1 + kPilotSlots));
    });
}

// A save killed at any moment leaves the file it replaces or the new one, whole.
TEST_F(PilotFile, ASaveKilledAtAnyMomentLeavesAWholeFile) {
    Write(WholePilotFile({FullPilot("P0"), FullPilot("P1")}));
    CPlayerData a, b;
    ASSERT_EQ(LoadData(a, 1), 1);
    // The copy takes over RecordIndex 1, so a and b are saved to the same slot and the file
    // alternates between two known contents.
    b = a;
    b.Credits = 1, b.SetPilotName("Other");
    ASSERT_EQ(SaveData(b), 1);
    const std::vector<uint8_t> withB = Read();
    ASSERT_EQ(SaveData(a), 1);
    const std::vector<uint8_t> withA = Read();
    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) {
                SaveData(n % 2 ? a : b);
                // Signals the parent after 5, 6 or 7 saves and keeps saving, so the kill arrives
                // while the loop is running.
                if (n == 4 + round) (void)!write(ready[1], "x", 1);
            }
        }
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);  // the child is saving in a loop
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before the file is read, or a running save could still change it.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(ready[0]), close(ready[1]);
        const std::vector<uint8_t> left = Read();
        EXPECT_TRUE(left == withA || left == withB) << "round " << round;
    }
}

}  // namespace
