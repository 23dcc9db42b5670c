/*
 * Parses pairs of pattern and text from a source file, builds the game's table and reads it back
 * token by token through the game's stream from an archive. The second test covers input that
 * would break this token sequence.
 */
#include "tools/kit/translation/translation_table_writer.h"

#include <gtest/gtest.h>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "tests/fixtures/archive_fixture.h"

namespace {

// Comments and blank lines are skipped and enclosing quotes removed, so an empty text has to be
// written as "". It must still come back as a token of its own, or later patterns and texts would
// change places.
TEST(TranslationTable, RoundTripsThroughTheTextStream) {
    std::vector<TranslationEntry> entries;
    std::string error;
    ASSERT_TRUE(
        ParseTranslationSource("# comment\n\"Cant find %s\"\r\nNo %s here\n\nInitView\\n\n\"\"\n", entries, error))
        << error;
    ASSERT_EQ(entries.size(), 2u);
    std::string table;
    ASSERT_TRUE(BuildTranslationTable(entries, table, error)) << error;
    TempDir dir;
    HarrikFile archive;
    ASSERT_EQ(archive.Open(dir.Write("t.hrk", ArchiveBytes({TextMember("MessageTrans.txt", table)})).c_str(), 1), 1);
    CHarrikIFStream stream;
    ASSERT_EQ(stream.Open("SkyrendData\\StringTables\\MessageTrans.txt", &archive), 1);
    char token[256];
    for (const char* expected : {"Cant find %s", "No %s here", "InitView\\n", "", "EndOfTranslationFile"}) {
        stream.ReadString(token);
        EXPECT_STREQ(token, expected);
    }
}

// A tab would split one token in two, and a pattern equal to the end marker could not be told from
// the table's end. The longest text accepted here is 253 characters.
TEST(TranslationTable, RefusesWhatTheReaderCannotHold) {
    std::vector<TranslationEntry> entries;
    std::string table, error;
    EXPECT_FALSE(ParseTranslationSource("pattern without text\n", entries, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_FALSE(BuildTranslationTable({{"a\tb", "x"}}, table, error));
    EXPECT_FALSE(BuildTranslationTable({{"a", std::string(254, 'x')}}, table, error));
    EXPECT_TRUE(BuildTranslationTable({{"a", std::string(253, 'x')}}, table, error)) << error;
    EXPECT_FALSE(BuildTranslationTable({{"EndOfTranslationFile", "x"}}, table, error));
}

}  // namespace
