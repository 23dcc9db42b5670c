/*
 * Writes small archives and reads them back through the game's archive class, checking member
 * order, data offsets and contents. The second test checks that unusable names are refused with a
 * fitting message.
 */
#include "tools/kit/archive/hrk_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/archive/harrik_file.h"
#include "tests/fixtures/archive_fixture.h"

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
    ASSERT_EQ(archive.EntryCount(), 5u);
    // The order ignores case by comparing lower-case letters: the underscore sorts before "a",
    // though it comes after a capital "A".
    const char* order[] = {"_under", "Alpha.dat", "mike.TXT", "zulu.bin"};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_STREQ(archive.EntryName(i), order[i]);
    EXPECT_EQ(archive.EntryOffset(0), 4 + 5 * HarrikFile::kEntrySize);
    // The data holds 0 + 1 + 3 + 2 = 6 bytes. The marker is the fifth entry, and its offset gives
    // the last member its end.
    EXPECT_EQ(archive.EntryOffset(4), 4 + 5 * HarrikFile::kEntrySize + 6) << "the end marker closes the data";
    HarrikSlot* slot = archive.Locate("MIKE.txt");
    ASSERT_NE(slot, nullptr);
    uint8_t* bytes = archive.Lock(slot, 0, 0);
    ASSERT_NE(bytes, nullptr);
    // The member contains a zero byte, so memcmp is needed; a string comparison would stop after
    // "m".
    EXPECT_EQ(std::memcmp(bytes, "m\0m", 3), 0);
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
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(BuildHrkArchive(c.members, out, error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::vector<uint8_t> out;
    std::string error;
    // Fifty characters are the longest name accepted, one fewer than the refused case above.
    EXPECT_TRUE(BuildHrkArchive({RawMember(std::string(50, 'n'), "")}, out, error)) << error;
}

}  // namespace
