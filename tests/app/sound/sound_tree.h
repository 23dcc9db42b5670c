#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sound/sound_files.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "tools/kit/sound/sound_file_writer.h"

// A data tree of the test's own holding every file the sound manager loads, each a 100 ms
// block of one constant sample value, so a mix shows which slot plays. It is the data root
// while it lives; the program clock is a manual one.
class SoundTree {
public:
    static constexpr uint32_t kRate = 22050;

    SoundTree() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        static int serial = 0;
        root_ = ::testing::TempDir() + "sound_tree_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
        std::filesystem::remove_all(root_);
        previousRoot_ = platform::Settings::Get().Value(platform::kSettingDataRoot);
        platform::Settings::Get().Set(platform::kSettingDataRoot, root_);
        for (const SoundSlotFile& f : kSoundSlotFiles) Write(f.name, 2205, SlotValue(f.first));
        for (int i = 0; i < 4; ++i) {
            Write(kJetEngineSet[i], 2205, EngineValue(i));
            Write(kPropellerEngineSet[i], 2205, EngineValue(i));
        }
        platform::SetManualClock(1000);
    }
    ~SoundTree() {
        platform::UseRealClock();
        platform::Settings::Get().Set(platform::kSettingDataRoot, previousRoot_);
        std::filesystem::remove_all(root_);
    }
    SoundTree(const SoundTree&) = delete;
    SoundTree& operator=(const SoundTree&) = delete;

    static int16_t SlotValue(int slot) { return static_cast<int16_t>(1000 + 100 * slot); }
    static int16_t EngineValue(int slot) { return static_cast<int16_t>(300 + 10 * slot); }

    // Writes a mono 16-bit file of `frames` samples of `value` under a game name.
    void Write(const std::string& gameName, size_t frames, int16_t value, uint16_t formatTag = 1) {
        kit::SoundFileSpec spec;
        spec.formatTag = formatTag;
        spec.samplesPerSec = kRate;
        spec.samples = kit::PcmBytes(std::vector<int16_t>(frames, value));
        kit::WriteSoundFile(Path(gameName), spec);
    }
    void WriteBytes(const std::string& gameName, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(Path(gameName).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void Remove(const std::string& gameName) { std::filesystem::remove(Path(gameName)); }
    std::string Path(const std::string& gameName) const {
        std::string relative = gameName;
        for (char& c : relative)
            if (c == '\\') c = '/';
        return root_ + "/" + relative;
    }

private:
    std::string root_;
    std::string previousRoot_;
};
