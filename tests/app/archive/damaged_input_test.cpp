// Damaged archives and binary streams: every cut and a few hundred seeded corruptions of a
// small valid file are either refused or read within the file's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fixtures/damaged_input.h"
#include "tools/kit/byte_writer.h"

namespace {

constexpr const char* kText = "12\t3.5\r\n\"AB C\"\nlast";

class DamagedArchive : public ::testing::Test {
protected:
    std::vector<uint8_t> Valid() {
        return ArchiveBytes({TextMember("Data.txt", kText), RawMember("Raw.bin", "0123456789")});
    }

    // Opens the bytes as an archive and reads whatever it lets through: every member locked
    // whole, the text member token by token to its end.
    void ReadAll(const std::vector<uint8_t>& bytes) {
        const std::string path = dir.Write("d.hrk", bytes);
        HarrikFile archive;
        if (!archive.Open(path.c_str(), 2)) return;
        EXPECT_LE(4 + uint64_t{HarrikFile::kEntrySize} * archive.EntryCount(), bytes.size());
        for (const char* name : {"Data.txt", "Raw.bin"}) {
            HarrikSlot* slot = archive.Locate(name);
            if (!slot) continue;
            if (archive.Lock(slot, 0, 0)) {
                EXPECT_LE(slot->size, bytes.size());
                EXPECT_EQ(archive.Unlock(slot), 1);
            }
            EXPECT_EQ(archive.Release(slot), 1);
        }
        CHarrikIFStream stream;
        if (!stream.Open("Data.txt", &archive)) return;
        char token[256];
        for (size_t reads = 0; reads <= bytes.size() + 1 && !stream.AtEnd(); ++reads) {
            stream.ReadString(token);
            EXPECT_LT(std::strlen(token), sizeof token);
        }
        EXPECT_TRUE(stream.AtEnd()) << "the stream never reached its end";
        stream.Close();
        archive.Close();
        EXPECT_FALSE(archive.IsOpen());
    }

    TempDir dir;
    // No translation table below this data root, so reports stay as they are.
    ScopedSetting dataRoot{platform::kSettingDataRoot, dir.Path()};
    MessageReportCapture reports;
};

}  // namespace

TEST_F(DamagedArchive, ValidArchiveStillReads) {
    HarrikFile archive;
    ASSERT_EQ(archive.Open(dir.Write("v.hrk", Valid()).c_str(), 2), 1);
    CHarrikIFStream stream;
    ASSERT_EQ(stream.Open("Data.txt", &archive), 1);
    int32_t i = 0;
    float f = 0;
    char s[256] = "", last[256] = "";
    stream.ReadInt(i).ReadFloat(f).ReadString(s).ReadString(last);
    EXPECT_EQ(i, 12);
    EXPECT_FLOAT_EQ(f, 3.5f);
    EXPECT_STREQ(s, "AB C");
    EXPECT_STREQ(last, "last");
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(DamagedArchive, CutAndCorruptedArchivesAreRefusedOrReadInBounds) {
    fixtures::SweepDamagedCopies(Valid(), 0x4852, 400, [&](const std::vector<uint8_t>& bytes) { ReadAll(bytes); });
}

// The end marker's offset far past the file once made a whole-member lock allocate up to
// 4 GiB (or a size wrapped to nearly 2^64) before the read failed.
TEST_F(DamagedArchive, MemberEndFarPastTheFileIsRefusedBeforeAllocating) {
    std::vector<uint8_t> bytes = Valid();
    const size_t endMarker = 4 + 2 * HarrikFile::kEntrySize;
    for (uint32_t end : {0xFFFFFFF0u, 0x7FFFFFFFu, 0x10000000u}) {
        ASSERT_TRUE(kit::ByteWriter(bytes).PatchU32(endMarker, end));
        HarrikFile archive;
        ASSERT_EQ(archive.Open(dir.Write("far.hrk", bytes).c_str(), 1), 1);
        HarrikSlot* slot = archive.Locate("Raw.bin");
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(archive.Lock(slot, 0, 0), nullptr) << std::hex << end;
        EXPECT_EQ(archive.Release(slot), 1);
    }
}

TEST(DamagedBinaryStream, CutAndCorruptedFieldsReadAsValuesOrFail) {
    std::vector<uint8_t> valid;
    kit::ByteWriter(valid).I32(7).F32(2.5f).F64(-0.125).Bytes("name", 5).Fill(
        'x', 300);  // a string longer than a reader holds, without its NUL
    fixtures::SweepDamagedCopies(valid, 0x5354, 300, [](const std::vector<uint8_t>& bytes) {
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        const int32_t number = StreamReadLong(in);
        const float real = StreamReadFloat(in);
        if (bytes.size() < 4) {
            EXPECT_EQ(number, 0);
        }
        const double wide = StreamReadDouble(in);
        if (bytes.size() < 8) {
            EXPECT_EQ(real, 0.0f);
        }
        if (bytes.size() < 16) {
            EXPECT_EQ(wide, 0.0);
            EXPECT_TRUE(in.fail());
        }
        in.clear();
        for (int s = 0; s < 3; ++s) {
            char out[257];
            std::memset(out, '#', sizeof out);
            StreamReadString(in, out);
            EXPECT_LT(std::strlen(out), 256u);
            EXPECT_EQ(out[256], '#') << "wrote past the 256 bytes a caller holds";
        }
    });
}
