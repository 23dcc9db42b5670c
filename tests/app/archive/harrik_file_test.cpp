/*
 * Exercises HarrikFile on small archives written to a temporary directory. A test lays out the
 * bytes with ArchiveBytes, opens the file with a number of slots, takes a slot with Locate and
 * reads member data through a buffer from Lock. Buffers go back through Unlock and slots through
 * Release, and Close leaves the archive open while a buffer is still out. Later tests cut or patch
 * the bytes to separate damage that Open refuses from damage that shows up at Lock.
 */
#include "app/archive/harrik_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/fixtures/archive_fixture.h"
#include "tools/kit/byte_writer.h"

namespace {

class HarrikFileTest : public ::testing::Test {
protected:
    std::string Archive(std::vector<HrkMember> members) { return dir.Write("a.hrk", ArchiveBytes(std::move(members))); }
    TempDir dir;
};

TEST_F(HarrikFileTest, LocatesMembersByBaseNameInAnyCase) {
    HarrikFile archive;
    ASSERT_EQ(archive.Open(Archive({RawMember("MessageTrans.txt", "abc"), RawMember("Zeta.bin", "z"),
                                    RawMember("alpha.dat", "")})
                               .c_str(),
                           4),
              1);
    // Three members were given; the fourth entry is the end marker that ArchiveBytes adds. It is
    // counted although Locate will not hand it out.
    EXPECT_EQ(archive.EntryCount(), 4u);
    HarrikSlot* slot = archive.Locate("messagetrans.TXT");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->size, 3u);
    // One of the four slots is taken, so these nulls come from the names and not from a shortage
    // of slots.
    EXPECT_EQ(archive.Locate(kHrkEndMarkerName), nullptr);
    EXPECT_EQ(archive.Locate("StringTables\\MessageTrans.txt"), nullptr);
    EXPECT_EQ(archive.Locate("missing.txt"), nullptr);
    EXPECT_EQ(archive.Locate(""), nullptr);
    EXPECT_EQ(archive.Locate(nullptr), nullptr);
    EXPECT_EQ(archive.Locate(std::string(51, 'a').c_str()), nullptr);
    EXPECT_EQ(archive.Open(dir.File("a.hrk").c_str(), 1), 0) << "an open archive is not opened again";
}

TEST_F(HarrikFileTest, OneSlotHoldsOneMemberUntilReleased) {
    HarrikFile archive;
    // The second argument of Open is the number of slots. With one slot, b cannot be located until
    // a is released, even though it is in the archive.
    ASSERT_EQ(archive.Open(Archive({RawMember("a", "1"), RawMember("b", "2")}).c_str(), 1), 1);
    HarrikSlot* first = archive.Locate("a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(archive.Locate("b"), nullptr);
    EXPECT_EQ(archive.Release(first), 1);
    EXPECT_EQ(archive.Release(first), 0);
    EXPECT_NE(archive.Locate("b"), nullptr);
}

TEST_F(HarrikFileTest, LocksRangesAndWholeMembers) {
    HarrikFile archive;
    ASSERT_EQ(archive.Open(Archive({RawMember("m", "0123456789"), RawMember("n", "xyz")}).c_str(), 2), 1);
    HarrikSlot* slot = archive.Locate("m");
    // The arguments are the start within the member and the byte count, so 3 and 4 give bytes 3 to
    // 6. A count of 0 means up to the member's end: 7 and 0 below give the last three bytes.
    uint8_t* part = archive.Lock(slot, 3, 4);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(std::memcmp(part, "3456", 4), 0);
    EXPECT_EQ(archive.Lock(slot, 0, 0), nullptr) << "one buffer per slot";
    EXPECT_EQ(archive.LockedCount(), 1);
    EXPECT_EQ(archive.Unlock(slot), 1);
    EXPECT_EQ(archive.Unlock(slot), 0);
    EXPECT_EQ(archive.Lock(slot, 8, 3), nullptr) << "past the member's end";
    EXPECT_EQ(archive.Lock(slot, -1, 2), nullptr);
    EXPECT_EQ(archive.Lock(slot, 0, -1), nullptr);
    uint8_t* rest = archive.Lock(slot, 7, 0);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::memcmp(rest, "789", 3), 0);
    archive.Unlock(slot);
    HarrikSlot* other = archive.Locate("n");
    uint8_t* whole = archive.Lock(other, 0, 0);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::memcmp(whole, "xyz", 3), 0);
    archive.Unlock(other);
}

TEST_F(HarrikFileTest, SeeksWithinTheMemberOnly) {
    HarrikFile archive;
    ASSERT_EQ(archive.Open(Archive({RawMember("m", "0123456789"), RawMember("e", "")}).c_str(), 2), 1);
    HarrikSlot* slot = archive.Locate("m");
    // Cases run in order on one slot, because a relative seek starts where the last one ended and
    // a refused seek must leave the position alone. Origin 0 counts from the start, 1 from the
    // current position and 2 back from the end, so offset 3 with origin 2 gives 10 - 3 = 7.
    struct Case {
        int32_t offset;
        int origin;
        int result;
        int32_t tell;
    } cases[] = {
        {0, 0, 1, 0},  {9, 0, 1, 9},  {10, 0, 0, 9},  {-1, 0, 0, 9}, {-9, 1, 1, 0}, {-1, 1, 0, 0},
        {10, 1, 0, 0}, {0, 2, 1, 10}, {10, 2, 0, 10}, {3, 2, 1, 7},  {0, 3, 0, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(archive.Seek(slot, c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        EXPECT_EQ(archive.Tell(slot), c.tell) << c.offset << " from " << c.origin;
    }
    HarrikSlot* empty = archive.Locate("e");
    ASSERT_NE(empty, nullptr);
    uint8_t* buffer = archive.Lock(empty, 0, 0);
    EXPECT_NE(buffer, nullptr) << "a member of 0 bytes locks to a buffer of 0 bytes";
    // Even position 0 is refused, as a seek from the start has to land below the size, which is 0
    // here.
    EXPECT_EQ(archive.Seek(empty, 0, 0), 0);
    archive.Unlock(empty);
    archive.Release(empty);
    EXPECT_EQ(archive.Tell(empty), -1);
}

TEST_F(HarrikFileTest, CloseWaitsForLockedBuffers) {
    std::string path = Archive({RawMember("m", "abc")});
    HarrikFile archive;
    ASSERT_EQ(archive.Open(path.c_str(), 1), 1);
    HarrikSlot* slot = archive.Locate("m");
    ASSERT_NE(archive.Lock(slot, 0, 0), nullptr);
    archive.Close();
    EXPECT_TRUE(archive.IsOpen());
    archive.Unlock(slot);
    archive.Close();
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_EQ(archive.Open(path.c_str(), 1), 1);
}

TEST_F(HarrikFileTest, ShortLastMemberFailsOnlyAtLock) {
    std::vector<uint8_t> bytes = ArchiveBytes({RawMember("a", "first"), RawMember("b", "second")});
    // This leaves 4 of the 6 bytes of b. The directory is intact, so Open succeeds and the loss
    // shows when the whole member is locked.
    bytes.resize(bytes.size() - 2);
    HarrikFile archive;
    ASSERT_EQ(archive.Open(dir.Write("short.hrk", bytes).c_str(), 2), 1);
    HarrikSlot* a = archive.Locate("a");
    HarrikSlot* b = archive.Locate("b");
    EXPECT_NE(archive.Lock(a, 0, 0), nullptr);
    EXPECT_EQ(archive.Lock(b, 0, 0), nullptr);
    EXPECT_NE(archive.Lock(b, 0, 4), nullptr) << "the part that is there still reads";
    EXPECT_EQ(archive.LockedCount(), 2);
}

// Every directory the reader cannot trust is refused at Open.
TEST_F(HarrikFileTest, RefusesMalformedDirectories) {
    const std::vector<uint8_t> good = ArchiveBytes({RawMember("a", "one"), RawMember("b", "two")});
    // The directory is a 4-byte count followed by three entries: a, b and the end marker. An entry
    // begins with its 4-byte offset, and the name comes after it.
    const size_t directoryEnd = 4 + 3 * HarrikFile::kEntrySize;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"shorter than the count", {3, 0}});
    cases.push_back({"directory cut short", std::vector<uint8_t>(good.begin(), good.begin() + 60)});
    {
        auto b = good;
        // Multiplied by the entry size, this count no longer fits 32 bits, so a size check in
        // 32-bit arithmetic could wrap and pass.
        kit::ByteWriter(b).PatchU32(0, 0xFFFFFFFFu);
        cases.push_back({"count far beyond the file", b});
    }
    {
        auto b = good;
        kit::ByteWriter(b).PatchU32(0, 0);
        cases.push_back({"no end marker", b});
    }
    {
        auto b = good;
        std::memset(b.data() + 4 + HarrikFile::kEntrySize + 4, 'x', HarrikFile::kNameSize);
        cases.push_back({"name without its terminator", b});
    }
    {
        auto b = good;
        // Member b would start one byte after its own end, which gives a size of -1.
        kit::ByteWriter(b).PatchU32(4 + HarrikFile::kEntrySize, static_cast<uint32_t>(directoryEnd + 5));
        kit::ByteWriter(b).PatchU32(4 + 2 * HarrikFile::kEntrySize, static_cast<uint32_t>(directoryEnd + 4));
        cases.push_back({"offsets that decrease", b});
    }
    {
        auto b = good;
        kit::ByteWriter(b).PatchU32(4, static_cast<uint32_t>(directoryEnd - 1));
        cases.push_back({"first member inside the directory", b});
    }
    for (const Case& c : cases) {
        HarrikFile archive;
        EXPECT_EQ(archive.Open(dir.Write("bad.hrk", c.bytes).c_str(), 1), 0) << c.what;
        EXPECT_FALSE(archive.IsOpen()) << c.what;
    }
    HarrikFile archive;
    EXPECT_EQ(archive.Open(dir.File("missing.hrk").c_str(), 1), 0);
    EXPECT_EQ(archive.Open(dir.Write("good.hrk", good).c_str(), 1), 1);
}

TEST_F(HarrikFileTest, OffsetPastTheFileFailsAtLockOnly) {
    std::vector<uint8_t> bytes = ArchiveBytes({RawMember("a", "one"), RawMember("b", "two")});
    // The third entry is the end marker, and its offset is where b ends. Moving it to 100000
    // stretches b far past the file while the range of a stays as it was.
    kit::ByteWriter(bytes).PatchU32(4 + 2 * HarrikFile::kEntrySize, 100000);
    HarrikFile archive;
    ASSERT_EQ(archive.Open(dir.Write("far.hrk", bytes).c_str(), 2), 1);
    EXPECT_NE(archive.Lock(archive.Locate("a"), 0, 0), nullptr);
    EXPECT_EQ(archive.Lock(archive.Locate("b"), 0, 0), nullptr);
}

}  // namespace
