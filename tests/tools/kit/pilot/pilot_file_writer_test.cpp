/*
 * Checks the pilot record in two independent ways. One test gives each numeric field its own value
 * and looks for it at a fixed byte offset; the other lets the game load and save every slot of a
 * whole file and expects the file unchanged. The first finds misplaced fields by position, the
 * second shows that the game agrees with the kit on the content.
 */
#include "tools/kit/pilot/pilot_file_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/kernel/player_data.h"
#include "frontend/files/pilot_file.h"
#include "platform/base/settings.h"
#include "tests/fixtures/pilot_file_fixture.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Reads a word low byte first, independent of the machine; at() throws if the offset lies beyond
// the record.
int32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(bytes.at(at + size_t(i))) << (8 * i);
    return int32_t(v);
}

// The record's layout, checked by its offsets apart from the writer's order of fields.
TEST(PilotFileWriter, PutsEveryFieldAtItsOffset) {
    PilotFileRecord r;
    r.name = "Layout";
    // The counter runs on through all the fields, so no two words share a value and a swap or a
    // shift by one word shows up.
    int32_t v = 1000;
    for (int32_t* w : {&r.credits, &r.missionNumber, &r.totalMissionNumber, &r.campaignNumber, &r.mailCount}) *w = v++;
    for (int32_t& w : r.mail) w = v++;
    for (int32_t* w : {&r.disciplineActs, &r.successfulMissions, &r.completeMissions, &r.kills}) *w = v++;
    for (int32_t& w : r.films) w = v++;
    for (int32_t& w : r.objectsDestroyed) w = v++;
    for (int32_t* w : {&r.trainingStatus, &r.retired, &r.inventoryCount}) *w = v++;
    for (int32_t& w : r.inventoryWeapons) w = v++;
    for (int32_t& w : r.inventoryAvailable) w = v++;
    for (int32_t* w :
         {&r.weaponSystems, &r.centerWeapon, &r.centerTaken, &r.wingWeapon, &r.wingTaken, &r.aircraft, &r.rank})
        *w = v++;
    // Medals and their devices alternate in the record, eight bytes a pair: medal 4 is at 2276 + 4
    // * 8 = 2308 and its device at 2312.
    for (int i = 0; i < 5; ++i) r.medals[i] = v++, r.medalDevices[i] = v++;
    r.wingsBadge = v++;
    for (int32_t& w : r.enemyKills) w = v++;
    r.campaignKills = v++;
    for (int32_t& w : r.creditRibbons) w = v++;
    for (int32_t& w : r.killRibbons) w = v++;

    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildPilotRecord(r, bytes, error)) << error;
    ASSERT_EQ(bytes.size(), 2448u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "Layout");
    // For most arrays the first and last elements are listed, which pins down their length too:
    // mail starts at 40, its element 24 is at 40 + 24 * 4 = 136, and the next field follows at
    // 140.
    const struct {
        size_t offset;
        int32_t value;
    } fields[] = {
        {20, r.credits},
        {24, r.missionNumber},
        {28, r.totalMissionNumber},
        {32, r.campaignNumber},
        {36, r.mailCount},
        {40, r.mail[0]},
        {136, r.mail[24]},
        {140, r.disciplineActs},
        {144, r.successfulMissions},
        {148, r.completeMissions},
        {152, r.kills},
        {156, r.films[0]},
        {192, r.films[9]},
        {196, r.objectsDestroyed[0]},
        {2192, r.objectsDestroyed[499]},
        {2196, r.trainingStatus},
        {2200, r.retired},
        {2204, r.inventoryCount},
        {2208, r.inventoryWeapons[0]},
        {2228, r.inventoryAvailable[0]},
        {2244, r.inventoryAvailable[4]},
        {2248, r.weaponSystems},
        {2252, r.centerWeapon},
        {2256, r.centerTaken},
        {2260, r.wingWeapon},
        {2264, r.wingTaken},
        {2268, r.aircraft},
        {2272, r.rank},
        {2276, r.medals[0]},
        {2280, r.medalDevices[0]},
        {2308, r.medals[4]},
        {2312, r.medalDevices[4]},
        {2316, r.wingsBadge},
        {2320, r.enemyKills[0]},
        {2360, r.enemyKills[10]},
        {2364, r.campaignKills},
        {2368, r.creditRibbons[0]},
        {2404, r.creditRibbons[9]},
        {2408, r.killRibbons[0]},
        {2444, r.killRibbons[9]},
    };
    for (const auto& f : fields) EXPECT_EQ(WordAt(bytes, f.offset), f.value) << "offset " << f.offset;

    // The name has the 20 bytes before the credits, so 21 characters must be refused and not spill
    // into the next field.
    r.name = std::string(21, 'x');
    EXPECT_FALSE(BuildPilotRecord(r, bytes, error));
    EXPECT_NE(error.find("longer than 20 bytes"), std::string::npos) << error;
}

// The game reads what the kit writes and writes it back byte for byte.
TEST(PilotFileWriter, RoundTripsThroughTheGamesReaderAndWriter) {
    TempDir dir;
    ScopedSetting playerData(platform::kSettingPlayerData, dir.Path());
    // Four pilots are given but eight slots are walked below, so the slots after them must load
    // and save unchanged too.
    const std::vector<uint8_t> file = fixtures::WholePilotFile(
        {fixtures::FullPilot(), fixtures::RetiredPilot(), fixtures::FreshPilot("Ann"), fixtures::FullPilot("Z")});
    dir.Write("usaplayerdata.dat", file);
    for (int32_t slot = 0; slot < 8; ++slot) {
        // A new object for each slot keeps one pilot's data from leaking into the next. SaveData
        // is given no slot number, so each save has to follow its own load.
        CPlayerData pilot;
        ASSERT_EQ(LoadData(pilot, slot), 1) << slot;
        ASSERT_EQ(SaveData(pilot), 1) << slot;
    }
    std::ifstream in(dir.Path() + "/usaplayerdata.dat", std::ios::binary);
    const std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of both files.
    EXPECT_TRUE(back == file);
}

}  // namespace
