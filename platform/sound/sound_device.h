#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/sound/sound_types.h"

namespace platform {

class SoundBuffer;

// The sound device: opens the audio output and mixes every playing buffer into 16-bit
// stereo at 22050 Hz. Reference counted; every buffer holds a reference, so the device
// lives until its last buffer is released.
//
// With SDL's "dummy" or "disk" audio driver the output is a null output driven by the
// program clock (platform::ClockMs, a manual clock in tests): the mix advances by exactly
// the elapsed time whenever a call looks at it, so cursors are exact. With "disk" the
// mixed frames are also handed, in order and without gaps, to SDL's disk driver, which
// paces them, and written as they are handed over to the file named by SDL_DISKAUDIOFILE:
// frame n of the file is frame n of the mix since the device opened.
class SoundDevice {
public:
    // Opens the default output. NoDriver when there is no audio device.
    static SoundResult Create(SoundDevice** out);

    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    uint32_t AddRef();
    uint32_t Release();

    // Static or streaming secondary buffers (PCM, 8 or 16 bits, mono or stereo), or the
    // primary buffer (one per device; asking again adds a reference to it).
    SoundResult CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out);
    SoundResult DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out);

    // True when the output is the clock-driven null output.
    bool ClockDriven() const { return mode_ != Mode::Device; }
    // Frames mixed since the device was opened.
    uint64_t MixedFrames();

    // Test hook: every buffer of the device is lost.
    void LoseAllBuffers();
    // Test hook for the clock-driven output: while on, every mixed frame (interleaved left,
    // right) is also kept, and Take hands over what was kept so far.
    void CaptureMix(bool on);
    std::vector<int16_t> TakeCapturedMix();

private:
    friend class SoundBuffer;
    enum class Mode { Device, Null, Disk };

    SoundDevice() = default;
    ~SoundDevice();
    bool Open();
    void Detach(SoundBuffer* buffer);

    // Both with mutex_ held.
    void PumpLocked();
    void MixLocked(int16_t* out, uint32_t frames);

    static void Callback(void* user, uint8_t* stream, int length);
    void FillOutput(int16_t* out, uint32_t frames);
    void DrainDisk();

    std::mutex mutex_;
    std::condition_variable pumped_;
    std::atomic<uint32_t> references_{1};
    Mode mode_ = Mode::Null;
    uint32_t outputId_ = 0;
    bool subsystemOpen_ = false;
    bool closing_ = false;
    bool draining_ = false;

    std::vector<SoundBuffer*> buffers_;
    SoundBuffer* primary_ = nullptr;

    // Clock-driven output.
    uint32_t lastClockMs_ = 0;
    uint64_t elapsedMs_ = 0;
    uint64_t mixedFrames_ = 0;
    std::deque<int16_t> diskQueue_;
    bool diskOverflowLogged_ = false;
    std::FILE* diskFile_ = nullptr;
    bool diskWriteFailLogged_ = false;
    std::vector<double> accumulator_;
    bool capturing_ = false;
    std::vector<int16_t> captured_;
};

}  // namespace platform
