// Damaged sound files: every cut and a few hundred seeded corruptions of a small valid file are
// refused with the loader's numbered texts or read as a data chunk that fits the file.
#include <gtest/gtest.h>

#include <fstream>

#include "app/sound/wave_file.h"
#include "tests/fixtures/damaged_input.h"
#include "tools/kit/sound/sound_file_writer.h"

namespace {

std::vector<uint8_t> ValidSound() {
    kit::SoundFileSpec spec;
    spec.samples = kit::PcmBytes({100, -100, 200, -200, 300, -300, 400, -400});
    return kit::BuildSoundFile(spec);
}

struct Loaded {
    bool ok = false;
    std::vector<std::string> texts;
    std::vector<uint8_t> samples;
};

// Opens, finds the data and reads it all, as the slot loader does.
Loaded Load(const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + "damaged_wave.snd";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    Loaded out;
    WaveFile wave(kSlotWaveTexts, [&](const char* format, const char*) { out.texts.push_back(format); });
    if (wave.Open(path) != WaveFile::OpenResult::Opened || !wave.FindDataChunk()) return out;
    EXPECT_LE(wave.DataSize(), bytes.size()) << "a buffer would be made larger than the file";
    out.samples.resize(wave.DataSize());
    const int64_t read = wave.ReadData(out.samples.data(), wave.DataSize());
    EXPECT_TRUE(read == -1 || read == int64_t{wave.DataSize()}) << read;
    EXPECT_EQ(wave.Remaining(), read < 0 ? wave.DataSize() : 0u);
    out.ok = read >= 0;
    return out;
}

bool IsLoaderText(const std::string& text) {
    for (const char* t :
         {kSlotWaveTexts.openFailed, kSlotWaveTexts.seekFailed, kSlotWaveTexts.findFailed, kSlotWaveTexts.readFailed})
        if (text == t) return true;
    return false;
}

}  // namespace

TEST(DamagedSoundFile, ValidFileStillLoads) {
    Loaded l = Load(ValidSound());
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.samples, kit::PcmBytes({100, -100, 200, -200, 300, -300, 400, -400}));
    EXPECT_TRUE(l.texts.empty());
}

TEST(DamagedSoundFile, CutAndCorruptedFilesAreRefusedOrReadWithinTheFile) {
    fixtures::SweepDamagedCopies(ValidSound(), 0x534E, 400, [](const std::vector<uint8_t>& bytes) {
        Loaded l = Load(bytes);
        if (!l.ok) {
            EXPECT_FALSE(l.texts.empty()) << "refused without a text";
        }
        for (const std::string& t : l.texts) EXPECT_TRUE(IsLoaderText(t)) << t;
    });
}

// A data size far past the end of the file once became the size of the sound buffer the
// loader made before the read failed; now the chunk is refused with the read text.
TEST(DamagedSoundFile, DataSizePastTheFileIsRefusedBeforeABufferIsMade) {
    for (uint32_t size : {0xFFFFFFF0u, 0x40000000u, 17u}) {
        kit::SoundFileSpec spec;
        spec.samples.assign(16, 1);
        spec.dataSizeField = size;
        Loaded l = Load(kit::BuildSoundFile(spec));
        EXPECT_FALSE(l.ok) << size;
        EXPECT_EQ(l.texts, std::vector<std::string>{kSlotWaveTexts.readFailed}) << size;
        EXPECT_TRUE(l.samples.empty()) << size;
    }
}
