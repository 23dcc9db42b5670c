// Damaged RIFF files: every cut and a few hundred seeded corruptions of a small sound file are
// walked chunk by chunk; every chunk found and every byte read lies within the file.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sound/riff_file.h"
#include "tests/fixtures/damaged_input.h"
#include "tools/kit/sound/sound_file_writer.h"

using namespace platform;

namespace {

std::vector<uint8_t> ValidSound() {
    kit::SoundFileSpec spec;
    spec.samples.assign(24, 0x5A);
    spec.junkBytes = 3;  // an odd chunk with its pad byte between "fmt " and "data"
    return kit::BuildSoundFile(spec);
}

// Walks the form's chunks and reads each one's data; returns the chunks found.
int WalkChunks(const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + "damaged_riff.snd";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto file = RiffFile::Open(path, 16);
    EXPECT_TRUE(file);
    if (!file) return 0;
    RiffChunk riff;
    if (!file->Descend(riff, nullptr, 0)) return 0;
    EXPECT_LE(int64_t{riff.dataOffset}, file->Size());
    int found = 0;
    // A walk that cannot end would pass this bound, which the file's size keeps out of reach.
    for (size_t steps = 0; steps <= bytes.size(); ++steps) {
        RiffChunk chunk;
        if (!file->Descend(chunk, &riff, 0)) break;
        ++found;
        EXPECT_LE(int64_t{chunk.dataOffset}, file->Size());
        EXPECT_EQ(file->Position(), int64_t{chunk.dataOffset} + (chunk.id == kListId ? 4 : 0));
        std::vector<uint8_t> data(std::min<size_t>(chunk.size, bytes.size()));
        const int64_t read = file->Read(data.data(), data.size());
        EXPECT_GE(read, 0);
        EXPECT_LE(file->Position(), file->Size());
        RiffBufferInfo info;
        if (file->GetInfo(info)) {
            EXPECT_LE(info.next, info.endRead);
        }
        if (!file->Ascend(chunk)) break;
    }
    EXPECT_LT(found, int(bytes.size())) << "the walk did not end";
    return found;
}

}  // namespace

TEST(DamagedRiff, ValidFileHasItsThreeChunks) { EXPECT_EQ(WalkChunks(ValidSound()), 3); }

TEST(DamagedRiff, CutAndCorruptedFilesAreWalkedWithinTheFile) {
    fixtures::SweepDamagedCopies(ValidSound(), 0x5249, 400,
                                 [](const std::vector<uint8_t>& bytes) { WalkChunks(bytes); });
}
