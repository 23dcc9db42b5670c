/*
 * Writes small generated sound files to the test temp directory and checks how RiffFile walks,
 * reads and seeks them. A test opens the file, descends into the outer form with no parent, then
 * passes that form as the parent when it looks for inner chunks. Position is shared state: a
 * descend, read, ascend or seek starts where the last call left the file, so the order of the
 * calls matters. The small buffer sizes given to Open make the data cross several refills.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/riff_file.h"
#include "tools/kit/sound/sound_file_writer.h"

using namespace platform;

namespace {

// The stream is closed by its destructor on return, so the bytes have reached the file before the
// caller opens the path.
std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Byte i holds i * 7 modulo 256, so neighbouring bytes differ and a read that starts at the wrong
// offset shows up in the comparison.
kit::SoundFileSpec Spec(size_t dataBytes) {
    kit::SoundFileSpec spec;
    for (size_t i = 0; i < dataBytes; ++i) spec.samples.push_back(static_cast<uint8_t>(i * 7));
    return spec;
}

}  // namespace

TEST(RiffFile, FindsDataPastAnOddSizedChunkAndAscends) {
    kit::SoundFileSpec spec = Spec(21);
    spec.junkBytes = 5;
    std::string path = WriteBytes("riff_junk.snd", kit::BuildSoundFile(spec));
    auto file = RiffFile::Open(path, 16);  // a small I/O buffer makes the reads cross refills
    ASSERT_TRUE(file);

    RiffChunk riff;
    ASSERT_TRUE(file->Descend(riff, nullptr, 0));
    EXPECT_EQ(riff.id, kRiffId);
    EXPECT_EQ(riff.formType, FourCC('W', 'A', 'V', 'E'));
    EXPECT_EQ(riff.dataOffset, 8u);

    RiffChunk data;
    data.id = FourCC('d', 'a', 't', 'a');
    ASSERT_TRUE(file->Descend(data, &riff, kRiffFindChunk));
    EXPECT_EQ(data.size, 21u);
    std::vector<uint8_t> got(21);
    EXPECT_EQ(file->Read(got.data(), got.size()), 21);
    EXPECT_EQ(got, spec.samples);

    // Back to the start of the form: "fmt " comes first, then the chunk after it.
    ASSERT_EQ(file->Seek(riff.dataOffset + 4, RiffSeek::Set), 12);
    RiffChunk fmt;
    fmt.id = FourCC('f', 'm', 't', ' ');
    ASSERT_TRUE(file->Descend(fmt, &riff, kRiffFindChunk));
    EXPECT_EQ(fmt.size, 16u);
    ASSERT_TRUE(file->Ascend(fmt));
    RiffChunk next;
    ASSERT_TRUE(file->Descend(next, &riff, 0));
    EXPECT_EQ(next.id, kListId);
    ASSERT_TRUE(file->Ascend(next));  // past the pad byte
    RiffChunk after;
    ASSERT_TRUE(file->Descend(after, &riff, 0));
    EXPECT_EQ(after.id, data.id);

    // The search starts again at offset 12, the first inner chunk, so it passes over the whole
    // form before it fails.
    RiffChunk missing;
    missing.id = FourCC('c', 'u', 'e', ' ');
    file->Seek(12, RiffSeek::Set);
    EXPECT_FALSE(file->Descend(missing, &riff, kRiffFindChunk));
    RiffChunk form;
    form.formType = FourCC('H', 'R', 'K', '1');
    file->Seek(0, RiffSeek::Set);
    EXPECT_FALSE(file->Descend(form, nullptr, kRiffFindRiff));
}

TEST(RiffFile, RefusesHeadersPastTheEndAndStopsReadsAtIt) {
    std::vector<uint8_t> whole = kit::BuildSoundFile(Spec(40));
    // Cut inside the "data" header, and inside the data.
    std::vector<uint8_t> cutHeader(whole.begin(), whole.begin() + 12 + 24 + 5);
    // The data has 40 bytes and needs no pad byte, so dropping 10 leaves 30 to read.
    std::vector<uint8_t> cutData(whole.begin(), whole.end() - 10);
    {
        auto file = RiffFile::Open(WriteBytes("riff_cut_header.snd", cutHeader));
        RiffChunk riff, data;
        ASSERT_TRUE(file->Descend(riff, nullptr, 0));
        data.id = FourCC('d', 'a', 't', 'a');
        // The file keeps the 12-byte form header, the 24-byte format chunk and only 5 of the 8
        // bytes of the data header.
        EXPECT_FALSE(file->Descend(data, &riff, kRiffFindChunk));
    }
    {
        auto file = RiffFile::Open(WriteBytes("riff_cut_data.snd", cutData));
        RiffChunk riff, data;
        ASSERT_TRUE(file->Descend(riff, nullptr, 0));
        data.id = FourCC('d', 'a', 't', 'a');
        ASSERT_TRUE(file->Descend(data, &riff, kRiffFindChunk));
        // The size comes from the chunk header, not from what the file still holds.
        EXPECT_EQ(data.size, 40u);
        uint8_t out[64];
        EXPECT_EQ(file->Read(out, 40), 30);
        // The chunk's end lies 10 bytes past the end of the file, so there is nowhere to ascend
        // to.
        EXPECT_FALSE(file->Ascend(data));
        EXPECT_EQ(file->Seek(1, RiffSeek::End), -1);
        EXPECT_EQ(file->Seek(-1, RiffSeek::Set), -1);
    }
    EXPECT_FALSE(RiffFile::Open(::testing::TempDir() + "no_such_file.snd"));
}

TEST(RiffFile, DirectBufferAccessWalksTheFileWithoutCopies) {
    kit::SoundFileSpec spec = Spec(100);
    auto file = RiffFile::Open(WriteBytes("riff_direct.snd", kit::BuildSoundFile(spec)), 32);
    RiffChunk riff, data;
    ASSERT_TRUE(file->Descend(riff, nullptr, 0));
    data.id = FourCC('d', 'a', 't', 'a');
    ASSERT_TRUE(file->Descend(data, &riff, kRiffFindChunk));

    RiffBufferInfo info;
    ASSERT_TRUE(file->GetInfo(info));
    std::vector<uint8_t> got;
    while (got.size() < 100) {
        // The window is refilled only when used up, and must then hold something, or the read
        // below would go past endRead.
        if (info.next == info.endRead) {
            ASSERT_TRUE(file->Advance(info));
            ASSERT_NE(info.next, info.endRead);
        }
        got.push_back(*info.next++);
    }
    // Hands the moved pointer back, so that Position counts the bytes taken straight from the
    // buffer.
    ASSERT_TRUE(file->SetInfo(info));
    EXPECT_EQ(got, spec.samples);
    EXPECT_EQ(file->Position(), file->Size());
    ASSERT_TRUE(file->Advance(info));
    EXPECT_EQ(info.next, info.endRead);  // nothing beyond the end
    RiffBufferInfo stray{info.next + 1000, info.endRead};
    EXPECT_FALSE(file->SetInfo(stray));
}
