/*
 * Turns a small sample database into bytes with the kit's writer and reads them back with the
 * game's reader, so that both are held to one layout. The refusal test then damages the same
 * sample in one way at a time: the checking writer must turn it down with a message, and the
 * writer with checking off must still write it. Changing the sample therefore also changes the
 * expected byte count and the indexes that the refusal cases reach into.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "render/target/target_database.h"
#include "tools/kit/tdb/tdb_writer.h"

namespace {

KitTargetDatabase SampleDatabase() {
    KitTargetDatabase db;
    db.meshNames = {"Harbour.mdl", "Radar"};
    db.defaultDamageLimit = 250;
    KitTargetGroup harbour;
    harbour.name = "Harbour east";
    harbour.groupId = 3;
    harbour.meshName = "Harbour.mdl";
    harbour.x = 12000.5f;
    harbour.y = -8100.25f;
    harbour.type = 9;
    harbour.side = 0;
    // An element's id must equal its index in the group, so the crane has id 0 and the shed id 1.
    // The crane's limit of -1 means the database default and resolves to 250; the shed keeps its
    // own 400.
    KitTargetElement crane{1, 0, 0, 0x81, -1, {1.5f, -2.0f}, 2.5f};
    KitTargetElement shed{0, 1, 1, 0, 400, {0.0f, 7.0f}, 1.0f};
    harbour.elements = {crane, shed};
    KitTargetGroup radar;
    // The name stays empty on purpose: in the file it takes a single NUL byte, the 1 that opens
    // the second group's sum in the size check.
    radar.groupId = 11;
    radar.meshName = "Radar";
    radar.elements = {KitTargetElement{}};
    db.groups = {harbour, radar};
    return db;
}

// Takes the magic off the stream first, because ReadTargetDatabase expects to start right after
// it. The check is an EXPECT since gtest's ASSERT macros cannot be used in a function that returns
// a value.
int ReadBack(const std::vector<uint8_t>& bytes, TargetDatabase& out) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    char magic[256];
    StreamReadString(in, magic);
    EXPECT_STREQ(magic, "TDB");
    return ReadTargetDatabase(in, out);
}

TEST(TdbWriter, WhatItWritesReadsBackFieldForField) {
    const KitTargetDatabase db = SampleDatabase();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildTargetDatabase(db, bytes, error)) << error;
    // Magic 4, counts, names, and per group its fixed fields plus 29 bytes an element.
    EXPECT_EQ(bytes.size(), 4u + 4 + 12 + 6 + 4 + 4 + (13 + 4 + 12 + 16 + 4 + 2 * 29) + (1 + 4 + 6 + 16 + 4 + 29));

    // Must exist before the read, so that a message reported while reading is caught.
    MessageReportCapture reports;
    TargetDatabase read;
    ASSERT_EQ(ReadBack(bytes, read), 1);
    EXPECT_TRUE(reports.Texts().empty());
    EXPECT_EQ(read.meshNames, db.meshNames);
    EXPECT_EQ(read.defaultDamageLimit, 250);
    ASSERT_EQ(read.groups.size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
        const KitTargetGroup& w = db.groups[g];
        const TdbGroupRecord& r = read.groups[g];
        EXPECT_EQ(r.name, w.name);
        EXPECT_EQ(r.groupId, w.groupId);
        EXPECT_EQ(r.meshName, w.meshName);
        EXPECT_EQ(r.x, w.x);
        EXPECT_EQ(r.y, w.y);
        EXPECT_EQ(r.type, w.type);
        EXPECT_EQ(r.side, w.side);
        ASSERT_EQ(r.elements.size(), w.elements.size());
        for (size_t e = 0; e < w.elements.size(); ++e) {
            EXPECT_EQ(r.elements[e].counted, w.elements[e].counted);
            EXPECT_EQ(r.elements[e].id, w.elements[e].id);
            EXPECT_EQ(r.elements[e].variant, w.elements[e].variant);
            EXPECT_EQ(r.elements[e].flags, w.elements[e].flags);
            EXPECT_EQ(r.elements[e].damageLimit, w.elements[e].damageLimit);
            EXPECT_EQ(r.elements[e].values[0], w.elements[e].values[0]);
            EXPECT_EQ(r.elements[e].values[1], w.elements[e].values[1]);
            EXPECT_EQ(r.elements[e].explosionScale, w.elements[e].explosionScale);
        }
    }
    EXPECT_EQ(ResolvedDamageLimit(read, read.groups[0].elements[0]), 250);
    EXPECT_EQ(ResolvedDamageLimit(read, read.groups[0].elements[1]), 400);
}

TEST(TdbWriter, RefusesWhatTheGameWouldRefuseOrMisread) {
    struct Case {
        const char* what;
        void (*damage)(KitTargetDatabase&);
    };
    // The mesh name "radar" fails against "Radar", so case counts. A limit of -1 is legal but -2
    // is not. A name of 256 letters needs 257 bytes with its NUL. The length 6 given to the string
    // constructor keeps the NUL inside "Ra\0dar".
    const Case cases[] = {
        {"unknown mesh", [](KitTargetDatabase& db) { db.groups[1].meshName = "radar"; }},
        {"id not its index", [](KitTargetDatabase& db) { db.groups[0].elements[1].id = 0; }},
        {"negative limit", [](KitTargetDatabase& db) { db.groups[0].elements[1].damageLimit = -2; }},
        {"negative default", [](KitTargetDatabase& db) { db.defaultDamageLimit = -5; }},
        {"total beyond 32 bits",
         [](KitTargetDatabase& db) {
             // The shed is not counted in the sample, so its limit joins the total only with this
             // set. 2147483647 plus the crane's default of 250 no longer fits a signed 32-bit
             // number.
             db.groups[0].elements[1].counted = 1;
             db.groups[0].elements[1].damageLimit = 0x7FFFFFFF;
         }},
        {"long name", [](KitTargetDatabase& db) { db.groups[0].name = std::string(256, 'x'); }},
        {"NUL in a mesh name", [](KitTargetDatabase& db) { db.meshNames[1] = std::string("Ra\0dar", 6); }},
        {"position not finite", [](KitTargetDatabase& db) { db.groups[0].x = std::numeric_limits<float>::infinity(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitTargetDatabase db = SampleDatabase();
        c.damage(db);
        // Three bytes are there beforehand, so the size check at the end proves that the unchecked
        // write produced output.
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string error;
        EXPECT_FALSE(BuildTargetDatabase(db, bytes, error));
        EXPECT_FALSE(error.empty());
        // Without checking the same database is written as it stands.
        EXPECT_TRUE(BuildTargetDatabase(db, bytes, error, false));
        EXPECT_GT(bytes.size(), 3u);
    }
}

}  // namespace
