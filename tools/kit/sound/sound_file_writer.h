#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Form types of the game's sound files.
inline constexpr uint32_t kSoundFormWave = 0x45564157;    // "WAVE"
inline constexpr uint32_t kSoundFormHarrik = 0x314B5248;  // "HRK1"

// What a ".snd" file holds: a RIFF form with a "fmt " chunk and a "data" chunk of PCM
// samples. The layout fields make deliberately odd files for tests.
struct SoundFileSpec {
    uint32_t form = kSoundFormWave;
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t samplesPerSec = 22050;
    uint16_t bitsPerSample = 16;
    std::vector<uint8_t> samples;
    // A chunk of this many bytes (odd sizes get their pad byte) between "fmt " and "data".
    uint32_t junkBytes = 0;
    // The size written into the "data" header; 0 writes the real size.
    uint32_t dataSizeField = 0;
    // Leaves the "data" chunk out.
    bool omitData = false;
};

std::vector<uint8_t> BuildSoundFile(const SoundFileSpec& spec);
// Writes the file, making its folders; prints what failed and returns false.
bool WriteSoundFile(const std::string& path, const SoundFileSpec& spec);

// 16-bit samples as little-endian bytes.
std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples);

// Mono sample generators at a given rate; amplitudes are 0..1 of full scale.
std::vector<int16_t> SynthTone(uint32_t rate, double seconds, double hz, double amplitude);
// A tone sweeping from one frequency to another.
std::vector<int16_t> SynthChirp(uint32_t rate, double seconds, double fromHz, double toHz, double amplitude);
// White noise from a fixed seed, with an exponential decay of the given time constant
// (0: no decay).
std::vector<int16_t> SynthNoise(uint32_t rate, double seconds, double amplitude, double decaySeconds, uint32_t seed);
// Fades the first and last milliseconds in and out so the sound starts and ends without a click.
void FadeEnds(std::vector<int16_t>& samples, uint32_t rate, double seconds);

}  // namespace kit
