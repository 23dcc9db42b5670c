#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/sound_types.h"

namespace platform {

class SoundDevice;

// One buffer of samples that the device mixes: a static or streaming secondary buffer, or
// the primary buffer that stands for the mix itself. Buffers are reference counted; the
// last Release frees the buffer. A duplicate shares the samples of its original but has
// its own cursor, volume, pan, frequency and reference count. Every call is safe against
// the mixing thread: Lock hands out a private copy of the range, Unlock writes it back.
class SoundBuffer {
public:
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    uint32_t AddRef();
    // Returns the references left; at 0 the buffer is gone.
    uint32_t Release();

    SoundResult GetCaps(SoundBufferCaps& caps) const;
    SoundResult GetStatus(uint32_t& status);
    SoundResult GetFormat(WaveFormat& format) const;
    // Only the primary buffer takes a format, and only the format of the mix.
    SoundResult SetFormat(const WaveFormat& format);

    // Starts (or keeps) playing from the current position; kSoundPlayLooping wraps at the end,
    // else the buffer stops at its end and rewinds to 0.
    SoundResult Play(uint32_t flags);
    // Stops and keeps the position.
    SoundResult Stop();
    // Byte offsets of the play and write cursors; the mixer reads no data ahead of the play
    // cursor, so both are the same.
    SoundResult GetCurrentPosition(uint32_t* play, uint32_t* write);
    // Rounded down to the block alignment.
    SoundResult SetCurrentPosition(uint32_t offset);

    SoundResult SetVolume(int32_t volume);
    SoundResult GetVolume(int32_t& volume) const;
    SoundResult SetPan(int32_t pan);
    SoundResult GetPan(int32_t& pan) const;
    SoundResult SetFrequency(uint32_t hz);
    SoundResult GetFrequency(uint32_t& hz) const;

    // Locks bytes from offset, wrapping to the start of the buffer: the second range is
    // null when the first covers it all. One lock at a time per buffer.
    SoundResult Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                     uint32_t* secondBytes);
    SoundResult Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes);

    // Gives a lost buffer its memory back (cleared); the owner writes the samples again.
    SoundResult Restore();
    // Test hook: the buffer loses its memory, as when another program takes the device.
    // A buffer marked not restorable fails every Restore.
    void MarkLost(bool restorable = true);

private:
    friend class SoundDevice;
    SoundBuffer(SoundDevice* device, uint32_t flags, uint32_t bytes, const WaveFormat& format,
                std::shared_ptr<std::vector<uint8_t>> samples);
    ~SoundBuffer();

    bool Primary() const { return (flags_ & kSoundPrimaryBuffer) != 0; }
    uint32_t Frames() const { return bytes_ / format_.blockAlign; }
    int32_t Sample(uint32_t frame, uint32_t channel) const;
    // Called by the device with its lock held: adds the buffer's next frames to the stereo
    // accumulator and advances the cursor.
    void MixLocked(double* accumulator, uint32_t frames);
    void UpdateStepLocked();

    SoundDevice* device_;
    std::atomic<uint32_t> references_{1};
    const uint32_t flags_;
    const uint32_t bytes_;
    WaveFormat format_;
    std::shared_ptr<std::vector<uint8_t>> samples_;

    bool playing_ = false;
    bool looping_ = false;
    bool lost_ = false;
    bool restorable_ = true;
    uint64_t position_ = 0;  // frames, 32.32 fixed point
    uint64_t step_ = 0;      // frames per mixed frame, 32.32
    int32_t volume_ = kSoundVolumeFull;
    int32_t pan_ = 0;
    uint32_t frequency_ = 0;

    bool locked_ = false;
    uint32_t lockOffset_ = 0;
    uint32_t lockFirst_ = 0;
    uint32_t lockSecond_ = 0;
    std::vector<uint8_t> staging_;
};

}  // namespace platform
