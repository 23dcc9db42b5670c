#pragma once
#include <cstdint>

namespace platform {

// The format of a block of PCM samples, as a RIFF "fmt " chunk stores it.
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

inline constexpr uint16_t kWaveFormatPcm = 1;

// Results of the sound calls. Ok is the only success.
enum class SoundResult {
    Ok,
    NoDriver,            // there is no audio device to open
    BufferLost,          // the buffer's memory was taken away; Restore, then rewrite it
    InvalidParam,        // an argument is out of range
    InvalidCall,         // the call does not apply to this buffer or state
    ControlUnavailable,  // the buffer was created without the control asked for
    OutOfMemory,
};

// Buffer description flags.
inline constexpr uint32_t kSoundPrimaryBuffer = 0x01;
inline constexpr uint32_t kSoundStatic = 0x02;
inline constexpr uint32_t kSoundCtrlFrequency = 0x20;
inline constexpr uint32_t kSoundCtrlPan = 0x40;
inline constexpr uint32_t kSoundCtrlVolume = 0x80;

// Play flags and status bits.
inline constexpr uint32_t kSoundPlayLooping = 0x01;
inline constexpr uint32_t kSoundStatusPlaying = 0x01;
inline constexpr uint32_t kSoundStatusLost = 0x02;
inline constexpr uint32_t kSoundStatusLooping = 0x04;

// Volumes are attenuations in hundredths of a decibel; pans attenuate the far channel.
inline constexpr int32_t kSoundVolumeFull = 0;
inline constexpr int32_t kSoundVolumeSilent = -10000;
inline constexpr int32_t kSoundPanLeft = -10000;
inline constexpr int32_t kSoundPanRight = 10000;

// Frequency 0 means the rate of the buffer's format.
inline constexpr uint32_t kSoundFrequencyOriginal = 0;
inline constexpr uint32_t kSoundFrequencyMin = 100;
inline constexpr uint32_t kSoundFrequencyMax = 100000;

// The mix: every buffer is mixed into 16-bit stereo at this rate.
inline constexpr uint32_t kSoundMixRate = 22050;
inline constexpr uint32_t kSoundMixChannels = 2;

struct SoundBufferDesc {
    uint32_t flags = 0;
    uint32_t bufferBytes = 0;            // 0 for the primary buffer
    const WaveFormat* format = nullptr;  // null for the primary buffer
};

struct SoundBufferCaps {
    uint32_t flags = 0;
    uint32_t bufferBytes = 0;
};

// The linear gain of a volume in hundredths of a decibel: 10^(volume / 2000), 0 at or below
// the silent level.
double SoundGain(int32_t volume);

}  // namespace platform
