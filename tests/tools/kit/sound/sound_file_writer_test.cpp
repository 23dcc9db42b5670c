/*
 * Writes sound files with the kit and takes them apart again with the platform's RIFF reader,
 * comparing form, format fields and samples. A second test looks at the synthesised sounds
 * themselves, by length, peak, decay and faded ends, without going through a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/byte_reader.h"
#include "platform/sound/riff_file.h"
#include "tools/kit/sound/sound_file_writer.h"

using namespace platform;

// What the game's reader takes out of a written file.
struct ReadBack {
    uint32_t form = 0;
    uint8_t fmt[16] = {};
    std::vector<uint8_t> data;
};

// Walks the chunks as a player would: into the outer RIFF chunk, then to the format and the data
// inside it. Any failed step or short read gives false, and the output may then be partly filled.
static bool ReadSound(const std::string& path, ReadBack& out) {
    auto file = RiffFile::Open(path);
    if (!file) return false;
    RiffChunk riff, fmt, data;
    if (!file->Descend(riff, nullptr, 0) || riff.id != kRiffId) return false;
    out.form = riff.formType;
    fmt.id = FourCC('f', 'm', 't', ' ');
    // Ascend has to leave the format chunk before the data chunk can be sought, since both lie
    // side by side in the same parent.
    if (!file->Descend(fmt, &riff, kRiffFindChunk) || file->Read(out.fmt, 16) != 16 || !file->Ascend(fmt)) return false;
    data.id = FourCC('d', 'a', 't', 'a');
    if (!file->Descend(data, &riff, kRiffFindChunk)) return false;
    out.data.resize(data.size);
    return file->Read(out.data.data(), data.size) == static_cast<int64_t>(data.size);
}

TEST(SoundFileWriter, RoundTripsBothFormsAndTheirFormats) {
    struct Case {
        uint32_t form;
        uint16_t channels, bits;
        uint32_t rate;
        size_t bytes;
    } cases[] = {
        {kit::kSoundFormWave, 1, 16, 22050, 2000},
        {kit::kSoundFormHarrik, 2, 16, 11025, 4004},
        {kit::kSoundFormWave, 1, 8, 8000, 333},  // odd: the data chunk gets its pad byte
    };
    for (const Case& c : cases) {
        kit::SoundFileSpec spec;
        spec.form = c.form;
        spec.channels = c.channels;
        spec.bitsPerSample = c.bits;
        spec.samplesPerSec = c.rate;
        // Mixing in the high byte keeps the pattern from repeating every 256 bytes: byte 0 is 0
        // but byte 256 is 1, so a block out of place is noticed.
        for (size_t i = 0; i < c.bytes; ++i) spec.samples.push_back(static_cast<uint8_t>(i ^ (i >> 8)));
        std::string path = ::testing::TempDir() + "round_trip.snd";
        ASSERT_TRUE(kit::WriteSoundFile(path, spec));
        ReadBack back;
        ASSERT_TRUE(ReadSound(path, back));
        EXPECT_EQ(back.form, c.form);
        // The fields are taken in file order and add up to the 16 bytes read: 2 + 2 + 4 + 4 + 2 +
        // 2.
        ByteReader fmt(back.fmt, sizeof back.fmt);
        const uint16_t tag = fmt.U16(), channels = fmt.U16();
        const uint32_t rate = fmt.U32(), bytesPerSec = fmt.U32();
        const uint16_t blockAlign = fmt.U16(), bits = fmt.U16();
        ASSERT_TRUE(fmt.ok());
        EXPECT_EQ(tag, 1);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(rate, c.rate);
        // For two channels of 16 bits a block is 2 * 16 / 8 = 4 bytes, and at 11025 blocks a
        // second that makes 44100 bytes a second.
        EXPECT_EQ(blockAlign, c.channels * c.bits / 8);
        EXPECT_EQ(bytesPerSec, c.rate * blockAlign);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(back.data, spec.samples);
        // The whole file has an even size even with 333 data bytes, while the comparison above
        // shows that the pad byte does not count as a sample.
        EXPECT_EQ(kit::BuildSoundFile(spec).size() % 2, 0u);
    }
}

TEST(SoundFileWriter, SynthesisedSoundsStayInRangeAndDiffer) {
    std::vector<int16_t> tone = kit::SynthTone(22050, 0.1, 440, 0.5);
    std::vector<int16_t> chirp = kit::SynthChirp(22050, 0.1, 200, 2000, 0.5);
    std::vector<int16_t> noise = kit::SynthNoise(22050, 0.1, 1.0, 0.02, 7);
    // A tenth of a second at 22050 samples a second is 2205 samples.
    ASSERT_EQ(tone.size(), 2205u);
    int peak = 0;
    for (int16_t s : tone) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Half of full scale is about 16384; the margin allows for rounding and for samples that miss
    // the crest of the wave.
    EXPECT_NEAR(peak, 16384, 40);
    EXPECT_NE(tone, chirp);
    // The noise burst decays: its last tenth is far quieter than its first.
    double head = 0, tail = 0;
    // 220 samples are about a tenth of the burst. Sums over many samples are compared because
    // single noise values can be near zero anywhere.
    for (size_t i = 0; i < 220; ++i) {
        head += std::abs(noise[i]);
        tail += std::abs(noise[noise.size() - 1 - i]);
    }
    EXPECT_GT(head, 20 * tail);
    // Five milliseconds are about 110 samples at each end. The first must be exactly zero, the
    // last only close to it.
    kit::FadeEnds(tone, 22050, 0.005);
    EXPECT_EQ(tone.front(), 0);
    EXPECT_LT(std::abs(tone.back()), 200);
}
