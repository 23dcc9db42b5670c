#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/report/message_report.h"
#include "app/sound/sound_files.h"
#include "app/sound/sound_object.h"
#include "app/sound/sound_tables.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/sound/sound_device.h"
#include "tests/app/kernel/kernel_fixture.h"

// These tests run on the sample data tree that the data kit builds.

namespace {

bool SampleTreeHasSounds() {
    return platform::FileExists(platform::ResolveGamePath("Sounds\\Snd_MenuMusic.snd"));
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string old_;
};

double Rms(const std::vector<int16_t>& stereo, uint32_t fromMs, uint32_t toMs) {
    size_t from = static_cast<size_t>(fromMs) * 22050 / 1000 * 2;
    size_t to = std::min(stereo.size(), static_cast<size_t>(toMs) * 22050 / 1000 * 2);
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

}  // namespace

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
// sound manager on SDL's disk driver, an explosion is posted at 0.5 s and the music at 1.5 s.
TEST(SoundSampleTree, TheDiskDriverRecordsTheEffectAndTheMusic) {
    ASSERT_TRUE(SampleTreeHasSounds()) << "no sounds in " << platform::DataRoot() << ": build the sampledata target";
    std::string path = ::testing::TempDir() + "sound_e2e_" + std::to_string(::getpid()) + ".raw";
    std::remove(path.c_str());
    std::vector<int16_t> mix;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", path.c_str());
        ScopedEnv delay("SDL_DISKAUDIODELAY", "0");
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
                platform::SleepMs(2);  // the stream's worker refills in real time
            }
        };
        runFor(480);
        kernel->postOffice.Deliver(kGroupSound, 105, 0, 0, 0);  // a close explosion
        runFor(1000);
        kernel->postOffice.Deliver(kGroupSound, 5, 0, 0, 0);  // the music
        runFor(2000);
        EXPECT_TRUE(reports.Texts().empty());
        kernel.reset();  // the output closes and the file is complete
        SetSetupProcessFactory(nullptr);
        platform::UseRealClock();
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mix.resize(bytes.size() / 2);
    std::memcpy(mix.data(), bytes.data(), mix.size() * 2);
    std::remove(path.c_str());

    // The explosion is posted before the frame at 500 ms (counting from the first frame's clock).
    ASSERT_GE(mix.size(), 3400u * 22050 / 1000 * 2);
    EXPECT_EQ(Rms(mix, 0, 500), 0.0);
    EXPECT_GT(Rms(mix, 500, 600), 3000.0);
    EXPECT_EQ(Rms(mix, 1400, 1500), 0.0);  // the explosion has died away, the music not begun
    EXPECT_GT(Rms(mix, 1700, 3400), 2000.0);
}
