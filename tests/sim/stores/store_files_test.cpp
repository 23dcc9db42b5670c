// The store files: the external-store table's accessors, the internal-store table, what a missing archive or
// member leaves, the weapon record's layout, and both tables of the sample tree read without a report.
#include "sim/stores/store_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/kernel/process.h"
#include "platform/base/paths.h"
#include "sim/stores/ext_store_data.h"
#include "sim/stores/weapon_record.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/sim/type_data_fixture.h"
#include "tools/kit/stores/stores_data_writer.h"

namespace {

// The filled rows hold values that differ enough to show a swapped row or column, and rows 0 are
// filled on purpose: the internal table uses its own, the external one does not.
KitStoresData SampleTables() {
    KitStoresData d;
    d.kinds[0] = {"Empty", 9.0f, 9.0f};  // row 0 is read like the others
    d.kinds[1] = {"Light gun", 0.08f, 0.7f};
    d.kinds[5] = {"Rocket gun", 0.5f, 3.5f};
    d.types[0] = {"None", 11.0f, 12, 13, 14.0f, 15.0f, 16.0f};  // never consulted
    d.types[1] = {"External fuel pod", 200.0f, 0, 0, 1.0f, 0.0f, 120.0f};
    d.types[2] = {"Gun pod", 0.0f, 300, 1, 0.1f, 2800.0f, 420.0f};
    d.types[7] = {"Centre cannon", 0.5f, 40, 2, 0.2f, 2400.0f, 600.0f};
    return d;
}

struct StoreFiles : fixtures::TypeDataRoot {
    // Writes the archive with either member left out on request; with both flags false it exists
    // but is empty. A failed ASSERT here ends only this helper, and the calling test goes on.
    void WriteTables(const KitStoresData& d, bool withInt = true, bool withExt = true) {
        std::string intText, extText, error;
        ASSERT_TRUE(BuildIntStoreText(d, intText, error)) << error;
        ASSERT_TRUE(BuildExtStoreText(d, extText, error)) << error;
        std::vector<std::pair<std::string, std::string>> members;
        if (withInt) members.push_back({"IntStoreData.txt", intText});
        if (withExt) members.push_back({"ExtStoreData.txt", extText});
        WriteArchive("SkyrendData/StoresData.hrk", members);
    }
    CGameWorld world;
};

TEST_F(StoreFiles, TheAccessorsGiveTheRowOfTypes1To7AndZeroForEveryOtherType) {
    WriteTables(SampleTables());
    // The table is read in the constructor, so the archive has to be written before this line.
    CInitExtStoreData table(world);
    EXPECT_TRUE(Reports().empty());
    // The accessors A to F follow the order of the fields after the name: type 2 is {0, 300, 1,
    // 0.1, 2800, 420}, so B gives 300 and D gives 0.1.
    EXPECT_FLOAT_EQ(table.GetFloatA(1), 200.0f);
    EXPECT_EQ(table.GetIntB(2), 300);
    EXPECT_EQ(table.GetIntC(7), 2);
    EXPECT_FLOAT_EQ(table.GetFloatD(2), 0.1f);
    EXPECT_FLOAT_EQ(table.GetFloatE(7), 2400.0f);
    EXPECT_FLOAT_EQ(table.GetFloatF(1), 120.0f);
    EXPECT_FLOAT_EQ(table.GetFloatA(7), 0.5f);
    // Type 0 has a filled row in the sample (11, 12, 13 and so on), so its zeros show that the
    // accessors check the type and don't just find an empty row. 8 and -1 lie right outside the
    // table.
    for (int32_t type : {0, 8, -1}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(table.GetFloatA(type), 0.0f);
        EXPECT_EQ(table.GetIntB(type), 0);
        EXPECT_EQ(table.GetIntC(type), 0);
        EXPECT_EQ(table.GetFloatD(type), 0.0f);
        EXPECT_EQ(table.GetFloatE(type), 0.0f);
        EXPECT_EQ(table.GetFloatF(type), 0.0f);
    }
}

TEST_F(StoreFiles, TheInternalTableFillsRowKForKindK) {
    WriteTables(SampleTables());
    float interval[6] = {}, cost[6] = {};
    ASSERT_EQ(ReadInternalStoreTable(world, interval, cost), 1);
    EXPECT_TRUE(Reports().empty());
    // Kind 0 gets its 9.0 like any other row, unlike type 0 of the external table.
    EXPECT_FLOAT_EQ(interval[0], 9.0f);
    EXPECT_FLOAT_EQ(interval[1], 0.08f);
    EXPECT_FLOAT_EQ(cost[1], 0.7f);
    EXPECT_FLOAT_EQ(interval[5], 0.5f);
    EXPECT_FLOAT_EQ(cost[5], 3.5f);
}

TEST_F(StoreFiles, AMissingArchiveOrMemberIsReportedAndLeavesNoStoresNoFuelNoRounds) {
    // Filled with values other than zero, so that arrays left alone can be told from arrays that
    // were cleared.
    float interval[6] = {1, 1, 1, 1, 1, 1}, cost[6] = {2, 2, 2, 2, 2, 2};
    {
        // First case: no archive has been written in the test's data root. The constructor reports
        // first and the internal reader second, which fixes the order of the two texts.
        CInitExtStoreData table(world);
        EXPECT_EQ(table.GetIntB(2), 0);
        EXPECT_EQ(ReadInternalStoreTable(world, interval, cost), 0);
        ASSERT_EQ(Reports().size(), 2u);
        EXPECT_EQ(Reports()[0], "CInitExtStoreData:  Cannot find SkyrendData\\StoresData.hrk");
        EXPECT_EQ(Reports()[1], "CAero - Cannot find file StoresData.hrk!");
        EXPECT_FLOAT_EQ(interval[3], 1.0f);  // left as they were
    }
    reports.Clear();
    // Second case: the archive is there but holds neither member. The internal reader again
    // returns 0, and the external table again gives zeros.
    WriteTables(SampleTables(), false, false);
    CInitExtStoreData table(world);
    EXPECT_EQ(ReadInternalStoreTable(world, interval, cost), 0);
    EXPECT_EQ(table.GetFloatF(2), 0.0f);
    // The stream names each missing member.
    int intNamed = 0, extNamed = 0;
    // Counts the reports that name each member. The checks ask only for more than zero, so neither
    // the wording nor the number of reports is fixed.
    for (const std::string& text : Reports()) {
        intNamed += text.find("IntStoreData.txt") != std::string::npos ? 1 : 0;
        extNamed += text.find("ExtStoreData.txt") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(intNamed, 0);
    EXPECT_GT(extNamed, 0);
}

TEST_F(StoreFiles, ATokenThatIsNotANumberReadsAsZeroAndTheLaterValuesKeepTheirPlaces) {
    std::string text, error;
    ASSERT_TRUE(BuildExtStoreText(SampleTables(), text, error));
    // The rounds of type 2, the one value "300".
    const std::string marker = "\r\n300\r\n";
    // The line breaks in the marker keep it from matching 300 inside a longer number such as 2300.
    const size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos);
    // One line replaces one line, so the token count stays the same. The reader has to step over
    // the word as one value: B becomes 0, while C still reads 1 and E still reads 2800.
    text.replace(at, marker.size(), "\r\nmany\r\n");
    WriteArchive("SkyrendData/StoresData.hrk", {{"ExtStoreData.txt", text}});
    CInitExtStoreData table(world);
    EXPECT_EQ(table.GetIntB(2), 0);
    EXPECT_EQ(table.GetIntC(2), 1);
    EXPECT_FLOAT_EQ(table.GetFloatE(2), 2800.0f);
}

// A peer sender that keeps the last block it was handed.
struct CapturingSender : PeerSender {
    // The block is copied because the caller's buffer need not outlive the call. Returning true
    // tells the caller that the send worked.
    bool SendGuaranteed(uint32_t fromPlayer, uint32_t toPlayer, const uint8_t* data, size_t size) override {
        from = fromPlayer;
        to = toPlayer;
        bytes.assign(data, data + size);
        ++sent;
        return true;
    }
    uint32_t from = 0, to = 0;
    int sent = 0;
    std::vector<uint8_t> bytes;
};

// Reads a value at a byte offset by memcpy, which works at any alignment. The offset is not
// checked, so the caller has to make sure that offset plus size fits in the block.
template <typename T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(WeaponRecord, GoesToEveryPlayerAsNetId3WithItsFieldsAtTheirOffsets) {
    Kernel k;
    CapturingSender sender;
    k.world.dplayInfo->directPlay = &sender;
    k.world.dplayInfo->playerId = 0x4711;
    RecordingProcess process(k, kTypeWorldObject, "plane", nullptr);
    // Each of these values has an exact binary form, so the checks below can compare floats and
    // doubles with EXPECT_EQ.
    WeaponRecord record{37, 9, {120000.5f, -2500.25f, -3000.0f}, {900.0f, -12.5f, 3.0f}, 61.5f};
    ASSERT_EQ(SendWeaponRecord(process, record), 1);
    ASSERT_EQ(sender.sent, 1);
    // Has to be an ASSERT, since the reads below go up to byte 64 and At does not check its
    // bounds.
    ASSERT_EQ(sender.bytes.size(), 64u);
    // Player 0 as the receiver stands for all players.
    EXPECT_EQ(sender.to, 0u);
    EXPECT_EQ(sender.from, 0x4711u);
    EXPECT_EQ(At<uint32_t>(sender.bytes, 0), 3u);
    EXPECT_EQ(At<uint32_t>(sender.bytes, 4), 0u);
    // The sender's id is in the block itself as well as in the send call.
    EXPECT_EQ(At<uint32_t>(sender.bytes, 8), 0x4711u);
    EXPECT_EQ(At<int32_t>(sender.bytes, 12), 37);
    EXPECT_EQ(At<int32_t>(sender.bytes, 16), 9);
    // The two ints end at byte 20, and the doubles need a multiple of 8, so four bytes of padding
    // follow. They are expected to be zero, not leftover memory.
    EXPECT_EQ(At<uint32_t>(sender.bytes, 20), 0u);
    // The first two parts of the position travel as doubles and the third as a float, so the
    // velocity starts at 44 and not at 48.
    EXPECT_EQ(At<double>(sender.bytes, 24), 120000.5);
    EXPECT_EQ(At<double>(sender.bytes, 32), -2500.25);
    EXPECT_EQ(At<float>(sender.bytes, 40), -3000.0f);
    EXPECT_EQ(At<float>(sender.bytes, 44), 900.0f);
    EXPECT_EQ(At<float>(sender.bytes, 48), -12.5f);
    EXPECT_EQ(At<float>(sender.bytes, 52), 3.0f);
    EXPECT_EQ(At<float>(sender.bytes, 56), 61.5f);
    // The last float ends at byte 60. The block is rounded up to 64 for the alignment of its
    // doubles, and this tail has to be zero too.
    EXPECT_EQ(At<uint32_t>(sender.bytes, 60), 0u);
    // The sender was declared after the kernel and is destroyed before it, so the pointer is taken
    // back while both still exist.
    k.world.dplayInfo->directPlay = nullptr;
}

TEST(SampleStoreTables, BothTablesOfTheBuiltTreeReadWithoutAReport) {
    // This test has no TypeDataRoot, so the path leads to the configured data root and the sample
    // data has to be built first.
    ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("SkyrendData\\StoresData.hrk")))
        << "no store archive in " << platform::DataRoot() << ": build the sampledata target";
    CGameWorld world;
    MessageReportCapture reports;
    float interval[6] = {}, cost[6] = {};
    ASSERT_EQ(ReadInternalStoreTable(world, interval, cost), 1);
    CInitExtStoreData table(world);
    // Texts()[0] is evaluated only when the check fails, and then there is at least one report, so
    // the index is valid.
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_GT(interval[kind], 0.0f);
        // A fighter's two stations fire a few seconds per 100 lb of fuel.
        const float seconds = 100.0f / (2.0f * cost[kind] / interval[kind]);
        // Cost over interval is the fuel weight one station uses per second. With a cost of 0.7
        // and an interval of 0.08 that is 8.75, or 17.5 for two stations, so 100 lb lasts about
        // 5.7 seconds, inside the limits of 2 and 12.
        EXPECT_GT(seconds, 2.0f);
        EXPECT_LT(seconds, 12.0f);
    }
    int fuelTypes = 0;
    for (int type = 1; type <= 7; ++type) {
        SCOPED_TRACE(type);
        fuelTypes += table.GetFloatA(type) > 0.0f ? 1 : 0;
        EXPECT_GT(table.GetFloatF(type), 0.0f);
        EXPECT_GT(table.GetFloatD(type), 0.0f);
    }
    // Together with the next check this pins the fuel to type 1: exactly one type carries some,
    // and type 1 does.
    EXPECT_EQ(fuelTypes, 1);
    EXPECT_GT(table.GetFloatA(1), 0.0f);  // the one fuel-carrying wing type
}

}  // namespace
