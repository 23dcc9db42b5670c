/*
 * Exercises three writers of game data: archives, the translation table and the airbase file. The
 * round-trip tests build a file in a temporary directory, open it with the game's own reader and
 * compare what comes back. The refusal tests pass input that the reader could not use and expect
 * false, in some cases with a given message. The translation test also relies on the archive code,
 * since its table is read as an archive member.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/kernel/game_world.h"
#include "tests/fixtures/archive_fixture.h"
#include "tools/kit/airbase_file_writer.h"
#include "tools/kit/translation_table_writer.h"

namespace {

TEST(HrkWriter, RoundTripsSortedMembersWithoutGaps) {
    TempDir dir;
    std::string path = dir.File("r.hrk");
    std::string error;
    ASSERT_TRUE(WriteHrkArchive(path,
                                {RawMember("zulu.bin", "zz"), RawMember("Alpha.dat", "a"), RawMember("_under", ""),
                                 RawMember("mike.TXT", std::string("m\0m", 3))},
                                error))
        << error;
    HarrikFile archive;
    ASSERT_EQ(archive.Open(path.c_str(), 4), 1);
    // Four members and the end marker make five entries.
    ASSERT_EQ(archive.EntryCount(), 5u);
    const char* order[] = {"_under", "Alpha.dat", "mike.TXT", "zulu.bin"};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_STREQ(archive.EntryName(i), order[i]);
    // The data begins right behind a four-byte header and the entry table, which includes the
    // marker's entry.
    EXPECT_EQ(archive.EntryOffset(0), 4 + 5 * HarrikFile::kEntrySize);
    EXPECT_EQ(archive.EntryOffset(4), 4 + 5 * HarrikFile::kEntrySize + 6) << "the end marker closes the data";
    // The lookup spells the name with other capitals than the stored "mike.TXT", so it must ignore
    // case.
    HarrikSlot* slot = archive.Locate("MIKE.txt");
    ASSERT_NE(slot, nullptr);
    uint8_t* bytes = archive.Lock(slot, 0, 0);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "m\0m", 3), 0);
    // The slot is released once the bytes have been compared, as the pointer came from Lock.
    archive.Unlock(slot);
}

TEST(HrkWriter, RefusesNamesTheReaderCannotFind) {
    struct Case {
        std::vector<HrkMember> members;
        const char* why;
    } cases[] = {
        {{RawMember(std::string(51, 'n'), "")}, "longer than 50"},
        {{RawMember("Same.txt", ""), RawMember("same.TXT", "")}, "same but for case"},
        {{RawMember("Folder\\Name", "")}, "not a plain base name"},
        {{RawMember("", "")}, "empty name"},
    };
    // The output and message are new for each case, so a message from an earlier case can't
    // satisfy the search.
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(BuildHrkArchive(c.members, out, error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(BuildHrkArchive({RawMember(std::string(50, 'n'), "")}, out, error)) << error;
}

TEST(TranslationTable, RoundTripsThroughTheTextStream) {
    std::vector<TranslationEntry> entries;
    std::string error;
    // Lines are taken in pairs, pattern then text, with comments and blank lines skipped. A blank
    // line is therefore not an empty text: that is written as a pair of quotes. Quotes around a
    // line and a carriage return at its end are dropped, while the backslash and n stay two
    // characters.
    ASSERT_TRUE(ParseTranslationSource("# comment\n\"Cant find %s\"\r\nNo %s here\n\nInitView\\n\n\"\"\n", entries, error))
        << error;
    ASSERT_EQ(entries.size(), 2u);
    std::string table;
    ASSERT_TRUE(BuildTranslationTable(entries, table, error)) << error;
    TempDir dir;
    HarrikFile archive;
    ASSERT_EQ(archive.Open(dir.Write("t.hrk", ArchiveBytes({TextMember("MessageTrans.txt", table)})).c_str(), 1), 1);
    CHarrikIFStream stream;
    // The member is stored under its bare name but opened with a folder path, so the lookup must
    // go by the last part.
    ASSERT_EQ(stream.Open("SkyrendData\\StringTables\\MessageTrans.txt", &archive), 1);
    char token[256];
    // The strings come back as pattern, text, pattern, text, then the closing word. The empty text
    // must still be read as a string of its own, or each later read would be one place off.
    for (const char* expected : {"Cant find %s", "No %s here", "InitView\\n", "", "EndOfTranslationFile"}) {
        stream.ReadString(token);
        EXPECT_STREQ(token, expected);
    }
}

TEST(TranslationTable, RefusesWhatTheReaderCannotHold) {
    std::vector<TranslationEntry> entries;
    std::string table, error;
    // A pattern at the end of the source with no line to pair with is an error, reported at the
    // pattern's line.
    EXPECT_FALSE(ParseTranslationSource("pattern without text\n", entries, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_FALSE(BuildTranslationTable({{"a\tb", "x"}}, table, error));
    // The limit lies between 253 and 254 characters, and both sides of it are tried.
    EXPECT_FALSE(BuildTranslationTable({{"a", std::string(254, 'x')}}, table, error));
    EXPECT_TRUE(BuildTranslationTable({{"a", std::string(253, 'x')}}, table, error)) << error;
    // The closing word can't serve as a pattern, because a reader would take it for the end of the
    // table.
    EXPECT_FALSE(BuildTranslationTable({{"EndOfTranslationFile", "x"}}, table, error));
}

TEST(AirbaseFile, RoundTripsThroughTheWorldsReader) {
    std::vector<AirbaseFileRecord> records;
    std::string error;
    ASSERT_TRUE(ParseAirbaseSource("# owner kind ...\n"
                                   "0 1 1 1 360 8000 300 12000 52800 -422400 -12.5 1 2 3 4 5 6 7 8 9\n"
                                   "2 2 4 0 45 4000 150 0 20000 -300000 0 0.1 0.2 0.3 0 0 0 0 0 0 # a note\n",
                                   records, error))
        << error;
    std::string text;
    ASSERT_TRUE(BuildAirbaseFile(records, text, error)) << error;
    TempDir dir;
    ScopedSetting root(platform::kSettingDataRoot, dir.Path());
    // This record comes after the writer's own ending and must not be loaded, so the count below
    // stays at two.
    dir.Write("Missions/Airbase.dat", text + "0 9 9 0 45 100 100 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    CGameWorld world;
    world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    std::vector<AirbaseRecord*> read;
    for (AirbaseRecord* r : world.airbases) read.push_back(r);
    ASSERT_EQ(read.size(), 2u) << "the writer's end record ends the file";
    for (size_t i = 0; i < 2; ++i) {
        const AirbaseFileRecord& w = records[i];
        const AirbaseRecord& r = *read[i];
        EXPECT_EQ(r.owner, w.owner);
        EXPECT_EQ(r.kind, w.kind);
        EXPECT_EQ(r.baseId, w.baseId);
        EXPECT_EQ(r.hasApproach, w.hasApproach);
        EXPECT_EQ(r.heading, w.heading);
        EXPECT_EQ(r.length, w.length);
        EXPECT_EQ(r.width, w.width);
        // The first eight numbers of a source line are single fields; the other twelve are four
        // points of three coordinates.
        EXPECT_EQ(r.approachDistance, w.approachDistance);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(r.refPoint[k], w.refPoint[k]);
            EXPECT_EQ(r.taxiPoint[k], w.taxiPoint[k]);
            EXPECT_EQ(r.pointB[k], w.pointB[k]);
            EXPECT_EQ(r.pointC[k], w.pointC[k]);
        }
    }
}

TEST(AirbaseFile, RefusesRecordsThatWouldEndOrBreakTheFile) {
    std::vector<AirbaseFileRecord> records;
    std::string text, error;
    EXPECT_FALSE(ParseAirbaseSource("0 1 1 1 360 8000 300\n", records, error));
    EXPECT_FALSE(ParseAirbaseSource("0 1 1 1 360 8000 300 0 0 0 0 0 0 0 0 0 0 0 0 0 5\n", records, error));
    AirbaseFileRecord empty;
    // A record left at its defaults is refused, so the next one changes the length before testing
    // the NaN.
    EXPECT_FALSE(BuildAirbaseFile({empty}, text, error));
    AirbaseFileRecord wild;
    wild.length = 1.0f;
    wild.pointB[1] = std::nanf("");
    EXPECT_FALSE(BuildAirbaseFile({wild}, text, error));
}

}  // namespace
