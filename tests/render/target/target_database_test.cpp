/*
 * Serialises a small two-group database with the kit's writer, spoils either its values before
 * writing or its bytes afterwards, and checks that ReadTargetDatabase refuses the result by
 * returning 0 with a single report. Bytes() makes the file, Read() hands it on without its first
 * four bytes, and ElementCountAt() gives the offsets to patch, so the sums there must follow any
 * change to TwoGroups(). The sweep at the end accepts either a refusal or a database whose ids and
 * limits still hold.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/report/message_report.h"
#include "render/target/target_database.h"
#include "tests/fixtures/damaged_input.h"
#include "tools/kit/byte_writer.h"
#include "tools/kit/tdb/tdb_writer.h"

namespace {

// The lengths of the names matter, as ElementCountAt() adds them up by hand. A limit of -1 stands
// for the default, here 300, so the first group's two counted elements have the limits 300 and
// 500.
KitTargetDatabase TwoGroups() {
    KitTargetDatabase db;
    db.meshNames = {"Fuel.mdl", "Hangar"};
    db.defaultDamageLimit = 300;
    KitTargetGroup fuel;
    fuel.name = "Fuel tanks";
    fuel.groupId = 2;
    fuel.meshName = "Fuel.mdl";
    fuel.x = 1000.0f;
    fuel.y = 2000.0f;
    fuel.elements = {KitTargetElement{1, 0, 0, 0, -1, {}, 2.0f}, KitTargetElement{1, 1, 0, 0, 500, {}, 1.0f},
                     KitTargetElement{0, 2, 0, 0, -1, {}, 1.0f}};
    KitTargetGroup hangar;
    hangar.groupId = 7;
    hangar.meshName = "Hangar";
    hangar.elements = {KitTargetElement{}};
    db.groups = {fuel, hangar};
    return db;
}

// The broken databases must be written with success too, so that the refusal under test is the
// reader's and not the writer's.
std::vector<uint8_t> Bytes(const KitTargetDatabase& db) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildTargetDatabase(db, bytes, error, false)) << error;
    return bytes;
}

// Reads the bytes after the magic the writer put first.
int Read(const std::vector<uint8_t>& bytes, TargetDatabase& out) {
    // For a copy shorter than the magic, the min keeps the start iterator from passing the end.
    std::istringstream in(std::string(bytes.begin() + std::min<size_t>(4, bytes.size()), bytes.end()));
    return ReadTargetDatabase(in, out);
}

// The offset of group `g`'s element count in the file TwoGroups() writes.
size_t ElementCountAt(int g) {
    // A name takes one byte more than its text, so "Fuel.mdl" takes 9. The first group's count
    // lies at 32 + 40 = 72, the second's at 72 + 4 + 87 + 1 + 4 + 7 + 16 = 191.
    const size_t header = 4 + 4 + 9 + 7 + 4 + 4;
    const size_t fuel = 11 + 4 + 9 + 16;
    return g == 0 ? header + fuel : header + fuel + 4 + 3 * 29 + 1 + 4 + 7 + 16;
}

TEST(TargetDatabase, RefusesBadRecordsWithAReport) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* report;
    };
    KitTargetDatabase shuffled = TwoGroups();
    shuffled.groups[0].elements[1].id = 5;
    KitTargetDatabase negative = TwoGroups();
    negative.groups[1].elements[0].damageLimit = -7;
    KitTargetDatabase huge = TwoGroups();
    // With the first element's default of 300 the sum is 2147483947, past the largest signed
    // 32-bit value.
    huge.groups[0].elements[1].damageLimit = 0x7FFFFFFF;
    std::vector<uint8_t> manyElements = Bytes(TwoGroups());
    kit::ByteWriter(manyElements).PatchU32(ElementCountAt(1), 0x40000000);
    std::vector<uint8_t> manyGroups = Bytes(TwoGroups());
    kit::ByteWriter(manyGroups).PatchU32(4 + 4 + 9 + 7, 0xFFFFFFFF);
    std::vector<uint8_t> manyMeshes = Bytes(TwoGroups());
    kit::ByteWriter(manyMeshes).PatchU32(4, 1000);
    std::vector<uint8_t> shortElements = Bytes(TwoGroups());
    shortElements.resize(shortElements.size() - 3);
    std::vector<uint8_t> cut = Bytes(TwoGroups());
    // 191 - 19 = 172 leaves four of the seven bytes of "Hangar".
    cut.resize(ElementCountAt(1) - 16 - 3);  // inside the second group's mesh name
    const Case cases[] = {
        {"id not its index", Bytes(shuffled), "Element 1 of target group #2 has the id 5.\n"},
        {"negative limit", Bytes(negative), "Element 0 of target group #7 has the damage limit -7.\n"},
        {"limits beyond 32 bits", Bytes(huge), "The damage limits of target group #2 add up beyond 32 bits.\n"},
        {"elements beyond the file", manyElements,
         "1073741824 elements of target group #7 do not fit in what is left of the file.\n"},
        {"cut inside the last element", shortElements,
         "1 elements of target group #7 do not fit in what is left of the file.\n"},
        {"groups beyond the file", manyGroups, "4294967295 target groups do not fit in what is left of the file.\n"},
        {"meshes beyond the file", manyMeshes, "1000 mesh names do not fit in what is left of the file.\n"},
        {"cut inside a name", cut, "The target database ends inside a record.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageReportCapture reports;
        TargetDatabase db;
        EXPECT_EQ(Read(c.bytes, db), 0);
        // Asserted rather than expected, because the next line indexes the list.
        ASSERT_EQ(reports.Texts().size(), 1u);
        EXPECT_EQ(reports.Texts()[0], std::string("TargetManager Error:\n  ") + c.report + "\r\n");
    }
}

TEST(DamagedTargetDatabase, ReadsWholeOrIsRefusedWithOneReport) {
    fixtures::SweepDamagedCopies(Bytes(TwoGroups()), 127, 600, [](const std::vector<uint8_t>& copy) {
        MessageReportCapture reports;
        TargetDatabase db;
        const int result = Read(copy, db);
        if (result == 0) {
            EXPECT_EQ(reports.Texts().size(), 1u);
            // Leaves the callback for this copy alone; a refused database has no contents to
            // check.
            return;
        }
        EXPECT_TRUE(reports.Texts().empty());
        for (const TdbGroupRecord& g : db.groups)
            for (size_t i = 0; i < g.elements.size(); ++i) {
                EXPECT_EQ(g.elements[i].id, int32_t(i));
                EXPECT_GE(ResolvedDamageLimit(db, g.elements[i]), 0);
            }
    });
}

}  // namespace
