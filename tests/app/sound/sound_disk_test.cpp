#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/report/message_report.h"
#include "app/sound/sound_files.h"
#include "app/sound/sound_object.h"
#include "app/sound/sound_tables.h"
#include "app/sound/wave_file.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/sound/sound_device.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/disk_audio.h"

// These tests run on the sample data tree that the data kit builds.

namespace {

bool SampleTreeHasSounds() { return platform::FileExists(platform::ResolveGamePath("Sounds\\Snd_MenuMusic.snd")); }

// The 16-bit mono samples of a sound file of the tree; empty after a failure.
std::vector<int16_t> SoundSamples(const char* gameName) {
    WaveFile wave(kSlotWaveTexts, [](const char* format, const char*) { ADD_FAILURE() << format; });
    if (wave.Open(SoundPathInDataTree(gameName)) != WaveFile::OpenResult::Opened || !wave.FindDataChunk()) return {};
    EXPECT_EQ(wave.Format().bitsPerSample, 16) << gameName;
    EXPECT_EQ(wave.Format().channels, 1) << gameName;
    std::vector<int16_t> samples(wave.DataSize() / 2);
    if (wave.ReadData(samples.data(), uint32_t(samples.size() * 2)) != int64_t(samples.size() * 2)) return {};
    return samples;
}

// Sign changes a second: a low rumble changes sign a few hundred times, a crack of noise
// thousands of times.
double CrossingsPerSecond(const std::vector<int16_t>& s, uint32_t rate) {
    size_t crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    return s.empty() ? 0.0 : double(crossings) * rate / double(s.size());
}

}  // namespace

// Every voice a flight can call, of both sides, is in the tree.
TEST(SoundSampleTree, EveryVoiceOfBothSidesIsInTheTree) {
    ASSERT_TRUE(SampleTreeHasSounds()) << "no sounds in " << platform::DataRoot() << ": build the sampledata target";
    ASSERT_EQ(VoiceStreamTable().size(), 177u);
    for (const SoundStreamRecord& r : VoiceStreamTable())
        EXPECT_TRUE(platform::FileExists(platform::ResolveGamePath(r.fileName))) << r.fileName;
}

// Explosions rumble low and long; the guns crack short.
TEST(SoundSampleTree, ExplosionsAreLowLongBurstsUnlikeTheGuns) {
    ASSERT_TRUE(SampleTreeHasSounds()) << "no sounds in " << platform::DataRoot() << ": build the sampledata target";
    constexpr uint32_t kRate = 22050;
    for (const char* name : {"Sounds\\Snd_ExpCls1.snd", "Sounds\\Snd_ExpFar2.snd", "Sounds\\Snd_ExpBig3.snd",
                             "Sounds\\Snd_EXP-NEAR.snd", "Sounds\\Snd_EXP-FAR.snd", "Sounds\\Snd_FLAKEXP.snd"}) {
        const std::vector<int16_t> s = SoundSamples(name);
        EXPECT_GE(s.size(), size_t(1.5 * kRate)) << name;
        EXPECT_LT(CrossingsPerSecond(s, kRate), 800.0) << name;
    }
    const std::vector<int16_t> gun = SoundSamples("Sounds\\Snd_50MjGun.snd");
    EXPECT_LT(gun.size(), size_t(0.5 * kRate));
    EXPECT_GT(CrossingsPerSecond(gun, kRate), 2000.0);
}

TEST(SoundSampleTree, EverySlotAndEngineSetLoadsWithoutAReport) {
    ASSERT_TRUE(SampleTreeHasSounds()) << "no sounds in " << platform::DataRoot() << ": build the sampledata target";
    platform::SetManualClock(1000);
    Kernel kernel;
    MessageReportCapture reports;
    auto* sound = new CSoundObject(&kernel.world, &kernel.executeList, &kernel.postOffice);
    ASSERT_TRUE(sound->SoundAvailable());
    for (int slot = 4; slot < kSoundSlots; ++slot) EXPECT_NE(sound->SlotBuffer(slot), nullptr) << slot;
    for (uint32_t set : {44u, 45u}) {
        kernel.postOffice.Deliver(kGroupSound, set, 0, 0, 0);
        kernel.postOffice.Deliver(kGroupSoundControl, kSoundStopFlight, 0, 0, 0);
        EXPECT_EQ(sound->Run(), 1);
        EXPECT_EQ(sound->Run(), 1);
    }
    for (const SoundStreamRecord& r : EffectStreamTable())
        EXPECT_TRUE(platform::FileExists(platform::ResolveGamePath(r.fileName))) << r.fileName;
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
    platform::UseRealClock();
}

// The whole path from a posted sound id to the samples SDL writes: the execute list runs the
// sound manager on SDL's disk driver, an explosion is posted at 0.5 s and the music at 2.5 s.
TEST(SoundSampleTree, TheDiskDriverRecordsTheEffectAndTheMusic) {
    ASSERT_TRUE(SampleTreeHasSounds()) << "no sounds in " << platform::DataRoot() << ": build the sampledata target";
    std::vector<int16_t> mix;
    {
        DiskAudio disk("sound_e2e");
        platform::SetManualClock(1000);
        SetSetupProcessFactory([](CGameWorld*, CExecuteList*, CPostOffice*) -> CProcess* { return nullptr; });
        auto kernel = std::make_unique<Kernel>();
        MessageReportCapture reports;
        new CMissionLauncherObj(&kernel->world, &kernel->executeList, &kernel->postOffice);
        auto* sound = new CSoundObject(&kernel->world, &kernel->executeList, &kernel->postOffice);
        ASSERT_TRUE(sound->SoundAvailable());
        ASSERT_TRUE(sound->DirectSound()->ClockDriven());
        auto runFor = [&](uint32_t ms) {
            for (uint32_t t = 0; t < ms; t += 20) {
                platform::AdvanceManualClock(20);
                ASSERT_EQ(kernel->executeList.RunFrame(), 1);
            }
        };
        runFor(480);
        kernel->postOffice.Deliver(kGroupSound, 105, 0, 0, 0);  // a close explosion, 1.6 s
        runFor(2000);
        kernel->postOffice.Deliver(kGroupSound, 5, 0, 0, 0);  // the music
        runFor(2000);
        EXPECT_TRUE(reports.Texts().empty());
        kernel.reset();  // the output closes and the file is complete
        SetSetupProcessFactory(nullptr);
        platform::UseRealClock();
        mix = disk.Samples();
    }

    // The explosion is posted before the frame at 500 ms (counting from the first frame's clock).
    ASSERT_GE(mix.size(), 4400u * 22050 / 1000 * 2);
    EXPECT_EQ(Rms(mix, 0, 500), 0.0);
    EXPECT_GT(Rms(mix, 500, 600), 3000.0);
    EXPECT_EQ(Rms(mix, 2200, 2500), 0.0);  // the explosion has died away, the music not begun
    EXPECT_GT(Rms(mix, 2700, 4400), 2000.0);
}
