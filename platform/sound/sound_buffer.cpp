/*
 * Implements a buffer's playback controls, its access to sample memory and its share of the mix.
 * Calls that change playback state take the device's mutex and run PumpLocked first, so time
 * already elapsed on a clock-driven output is mixed with the old state; with a real output the
 * pump returns at once and the audio callback drives the mixing. Either way the device calls
 * MixLocked, which resamples from position_ in increments of step_, both 32.32 fixed point. Sample
 * memory is reached by Lock, which fills staging_, and then Unlock, which copies it back.
 */
#include "platform/sound/sound_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sound/sound_device.h"

namespace platform {

// Volume counts hundredths of a decibel, so -2000 is -20 dB and gives 10^-1 = 0.1. The bottom of
// the range returns an exact 0 instead of a tiny remainder. Pan attenuation and the primary
// buffer's master volume use the same curve.
double SoundGain(int32_t volume) {
    if (volume <= kSoundVolumeSilent) return 0.0;
    if (volume >= kSoundVolumeFull) return 1.0;
    return std::pow(10.0, volume / 2000.0);
}

SoundBuffer::SoundBuffer(SoundDevice* device, uint32_t flags, uint32_t bytes, const WaveFormat& format,
                         std::shared_ptr<std::vector<uint8_t>> samples)
    : device_(device), flags_(flags), bytes_(bytes), format_(format), samples_(std::move(samples)) {
    // Keeps the device, and with it the mutex the methods lock, alive until Release gives this
    // reference back.
    device_->AddRef();
    frequency_ = format_.samplesPerSec;
    UpdateStepLocked();
}

SoundBuffer::~SoundBuffer() = default;

uint32_t SoundBuffer::AddRef() { return ++references_; }

// The order matters: Detach takes the buffer out of the mix under the lock before its memory is
// freed, and the device reference goes last because dropping it may destroy the device. The
// pointer is copied first, since device_ is gone after the delete.
uint32_t SoundBuffer::Release() {
    uint32_t left = --references_;
    if (left == 0) {
        SoundDevice* device = device_;
        device->Detach(this);
        delete this;
        device->Release();
    }
    return left;
}

SoundResult SoundBuffer::GetCaps(SoundBufferCaps& caps) const {
    caps.flags = flags_;
    caps.bufferBytes = bytes_;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::GetStatus(uint32_t& status) {
    std::lock_guard lock(device_->mutex_);
    // Pumping may carry a one-shot past its end, so the status reports it as stopped without a
    // separate notification.
    device_->PumpLocked();
    status = 0;
    if (playing_) status |= kSoundStatusPlaying | (looping_ ? kSoundStatusLooping : 0);
    if (lost_) status |= kSoundStatusLost;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::GetFormat(WaveFormat& format) const {
    format = format_;
    return SoundResult::Ok;
}

// Stores nothing: the call merely accepts a description equal to the fixed mix format, whose
// 4-byte block is two 16-bit channels.
SoundResult SoundBuffer::SetFormat(const WaveFormat& format) {
    if (!Primary()) return SoundResult::InvalidCall;
    bool mixFormat = format.formatTag == kWaveFormatPcm && format.channels == kSoundMixChannels &&
                     format.samplesPerSec == kSoundMixRate && format.bitsPerSample == 16 && format.blockAlign == 4 &&
                     format.avgBytesPerSec == kSoundMixRate * 4;
    return mixFormat ? SoundResult::Ok : SoundResult::InvalidParam;
}

SoundResult SoundBuffer::Play(uint32_t flags) {
    std::lock_guard lock(device_->mutex_);
    device_->PumpLocked();
    if (lost_) return SoundResult::BufferLost;
    // The position is left alone, so calling Play on a playing buffer changes no more than its
    // looping.
    playing_ = true;
    looping_ = (flags & kSoundPlayLooping) != 0;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::Stop() {
    std::lock_guard lock(device_->mutex_);
    device_->PumpLocked();
    playing_ = false;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
    if (Primary()) return SoundResult::InvalidCall;
    std::lock_guard lock(device_->mutex_);
    device_->PumpLocked();
    // The upper half of position_ is the whole frame: at frame 100.5 with 4-byte blocks the result
    // is 400.
    uint32_t bytes = static_cast<uint32_t>(position_ >> 32) * format_.blockAlign;
    if (play) *play = bytes;
    if (write) *write = bytes;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::SetCurrentPosition(uint32_t offset) {
    if (Primary()) return SoundResult::InvalidCall;
    if (offset >= bytes_) return SoundResult::InvalidParam;
    std::lock_guard lock(device_->mutex_);
    device_->PumpLocked();
    // The division drops a partial block and the shift clears the fraction: offset 1003 with
    // 4-byte blocks becomes frame 250, byte 1000.
    position_ = static_cast<uint64_t>(offset / format_.blockAlign) << 32;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::SetVolume(int32_t volume) {
    if (!(flags_ & kSoundCtrlVolume)) return SoundResult::ControlUnavailable;
    if (volume < kSoundVolumeSilent || volume > kSoundVolumeFull) return SoundResult::InvalidParam;
    std::lock_guard lock(device_->mutex_);
    device_->PumpLocked();
    volume_ = volume;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::GetVolume(int32_t& volume) const {
    if (!(flags_ & kSoundCtrlVolume)) return SoundResult::ControlUnavailable;
    volume = volume_;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::SetPan(int32_t pan) {
    if (!(flags_ & kSoundCtrlPan)) return SoundResult::ControlUnavailable;
    if (pan < kSoundPanLeft || pan > kSoundPanRight) return SoundResult::InvalidParam;
    std::lock_guard lock(device_->mutex_);
    device_->PumpLocked();
    pan_ = pan;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::GetPan(int32_t& pan) const {
    if (!(flags_ & kSoundCtrlPan)) return SoundResult::ControlUnavailable;
    pan = pan_;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::SetFrequency(uint32_t hz) {
    if (!(flags_ & kSoundCtrlFrequency) || Primary()) return SoundResult::ControlUnavailable;
    // kSoundFrequencyOriginal is exempt from the range check because it is a request for the
    // format's own rate, not a rate itself.
    if (hz != kSoundFrequencyOriginal && (hz < kSoundFrequencyMin || hz > kSoundFrequencyMax))
        return SoundResult::InvalidParam;
    std::lock_guard lock(device_->mutex_);
    device_->PumpLocked();
    frequency_ = hz == kSoundFrequencyOriginal ? format_.samplesPerSec : hz;
    UpdateStepLocked();
    return SoundResult::Ok;
}

SoundResult SoundBuffer::GetFrequency(uint32_t& hz) const {
    if (!(flags_ & kSoundCtrlFrequency) || Primary()) return SoundResult::ControlUnavailable;
    hz = frequency_;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                              uint32_t* secondBytes) {
    if (Primary()) return SoundResult::InvalidCall;
    if (!first || !firstBytes) return SoundResult::InvalidParam;
    if (offset >= bytes_ || bytes == 0 || bytes > bytes_) return SoundResult::InvalidParam;
    // Splits the range at the buffer's end: 300 bytes from offset 900 of a 1000-byte buffer give a
    // head of 100 and a tail of 200.
    uint32_t head = std::min(bytes, bytes_ - offset);
    uint32_t tail = bytes - head;
    if (tail && (!second || !secondBytes)) return SoundResult::InvalidParam;

    std::lock_guard lock(device_->mutex_);
    device_->PumpLocked();
    if (lost_) return SoundResult::BufferLost;
    if (locked_) return SoundResult::InvalidCall;
    const uint8_t* data = samples_->data();
    // The copy starts with the current contents, so bytes the caller doesn't touch are written
    // back as they were read. Both parts lie back to back in staging_, and the pointers are taken
    // after the insert because it may reallocate.
    staging_.assign(data + offset, data + offset + head);
    staging_.insert(staging_.end(), data, data + tail);
    locked_ = true;
    lockOffset_ = offset;
    lockFirst_ = head;
    lockSecond_ = tail;
    *first = staging_.data();
    *firstBytes = head;
    if (second) *second = tail ? staging_.data() + head : nullptr;
    if (secondBytes) *secondBytes = tail;
    return SoundResult::Ok;
}

SoundResult SoundBuffer::Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) {
    std::lock_guard lock(device_->mutex_);
    // The byte counts may be smaller than what was locked, and then just that much is copied back.
    // A mismatch returns with the lock still held, so a correct Unlock can follow.
    if (!locked_ || first != staging_.data() || firstBytes > lockFirst_ || secondBytes > lockSecond_ ||
        (secondBytes && second != staging_.data() + lockFirst_))
        return SoundResult::InvalidParam;
    // Frames already due are mixed from the old samples before the new ones replace them.
    device_->PumpLocked();
    locked_ = false;
    // A buffer lost while locked keeps its cleared memory.
    if (lost_) return SoundResult::Ok;
    uint8_t* data = samples_->data();
    std::memcpy(data + lockOffset_, staging_.data(), firstBytes);
    std::memcpy(data, staging_.data() + lockFirst_, secondBytes);
    return SoundResult::Ok;
}

SoundResult SoundBuffer::Restore() {
    std::lock_guard lock(device_->mutex_);
    if (!lost_) return SoundResult::Ok;
    if (!restorable_) return SoundResult::BufferLost;
    lost_ = false;
    // The primary buffer has no samples. Duplicates share this memory, so they see it cleared too.
    // Playback stays stopped until the next Play.
    if (samples_) std::fill(samples_->begin(), samples_->end(), uint8_t{0});
    return SoundResult::Ok;
}

void SoundBuffer::MarkLost(bool restorable) {
    std::lock_guard lock(device_->mutex_);
    device_->PumpLocked();
    lost_ = true;
    restorable_ = restorable;
    playing_ = false;
}

// A rate of 44100 against a 22050 mix gives 2.0, two source frames per mixed frame. Widening
// before the shift keeps the upper bits.
void SoundBuffer::UpdateStepLocked() { step_ = (static_cast<uint64_t>(frequency_) << 32) / kSoundMixRate; }

// Returns both sample widths on the 16-bit scale. 8-bit data is unsigned around 128, so 0 becomes
// -32768 and 255 becomes 32512. A mono frame ignores the channel and feeds both sides.
int32_t SoundBuffer::Sample(uint32_t frame, uint32_t channel) const {
    const uint8_t* p = samples_->data() + static_cast<size_t>(frame) * format_.blockAlign;
    if (format_.channels > 1) p += channel * (format_.bitsPerSample / 8);
    if (format_.bitsPerSample == 8) return (static_cast<int32_t>(*p) - 128) * 256;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Adds to what other buffers have left in the accumulator; rounding and clamping wait until the
// device has summed them all. A stopped or lost buffer returns without moving its cursor.
void SoundBuffer::MixLocked(double* accumulator, uint32_t frames) {
    if (!playing_ || lost_ || Primary()) return;
    const uint32_t count = Frames();
    const double gain = SoundGain(volume_);
    // The far channel is attenuated by the pan, the near one stays at full.
    const double left = gain * (pan_ > 0 ? SoundGain(-pan_) : 1.0);
    const double right = gain * (pan_ < 0 ? SoundGain(pan_) : 1.0);
    for (uint32_t i = 0; i < frames; ++i) {
        uint32_t frame = static_cast<uint32_t>(position_ >> 32);
        uint32_t fraction = static_cast<uint32_t>(position_);
        double l = Sample(frame, 0), r = Sample(frame, 1);
        if (fraction) {
            // Linear interpolation towards the next frame: the one after a loop's end is its
            // first, a one-shot holds its last.
            uint32_t next = frame + 1 < count ? frame + 1 : (looping_ ? 0 : frame);
            double t = fraction / 4294967296.0;
            l += (Sample(next, 0) - l) * t;
            r += (Sample(next, 1) - r) * t;
        }
        accumulator[2 * i] += l * left;
        accumulator[2 * i + 1] += r * right;
        position_ += step_;
        uint64_t end = static_cast<uint64_t>(count) << 32;
        if (position_ >= end) {
            if (looping_) {
                // The remainder keeps the overshoot, so a loop doesn't drift: with 100 frames and
                // a step of 1.5, frame 99 leads to 100.5 and wraps to 0.5. It also handles a step
                // longer than the buffer.
                position_ %= end;
            } else {
                // The rest of the accumulator is left as it is, which amounts to silence from this
                // buffer.
                playing_ = false;
                position_ = 0;
                return;
            }
        }
    }
}

}  // namespace platform
