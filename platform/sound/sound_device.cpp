#include "platform/sound/sound_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/sound/sound_buffer.h"

namespace platform {
namespace {

constexpr uint16_t kOutputFrames = 512;
// A jump of the clock larger than this (a clock switched, a debugger stop) is not mixed.
constexpr uint32_t kMaxClockStepMs = 60000;
// What the disk output may hold before the driver has taken it.
constexpr size_t kMaxDiskQueueSamples = static_cast<size_t>(kSoundMixRate) * kSoundMixChannels * 60;
constexpr uint32_t kPrimaryBytes = kOutputFrames * 4;
// The longest the disk output is waited for at close: a driver that writes in real time may
// lag the program clock by more than that, and the rest of a shut-down must not wait for it.
constexpr auto kMaxDrain = std::chrono::milliseconds(400);

bool ValidSecondaryFormat(const WaveFormat& f) {
    return f.formatTag == kWaveFormatPcm && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.blockAlign == f.channels * f.bitsPerSample / 8 &&
           f.samplesPerSec >= kSoundFrequencyMin && f.samplesPerSec <= kSoundFrequencyMax;
}

WaveFormat MixFormat() {
    WaveFormat f;
    f.formatTag = kWaveFormatPcm;
    f.channels = kSoundMixChannels;
    f.samplesPerSec = kSoundMixRate;
    f.avgBytesPerSec = kSoundMixRate * 4;
    f.blockAlign = 4;
    f.bitsPerSample = 16;
    return f;
}

}  // namespace

SoundResult SoundDevice::Create(SoundDevice** out) {
    *out = nullptr;
    auto* device = new SoundDevice();
    if (!device->Open()) {
        device->Release();
        return SoundResult::NoDriver;
    }
    *out = device;
    return SoundResult::Ok;
}

bool SoundDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DebugPrintf("sound: no audio driver: %s\n", SDL_GetError());
        return false;
    }
    subsystemOpen_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0)
        mode_ = Mode::Null;
    else if (driver && std::strcmp(driver, "disk") == 0)
        mode_ = Mode::Disk;
    else
        mode_ = Mode::Device;
    lastClockMs_ = ClockMs();
    if (mode_ == Mode::Null) return true;

    SDL_AudioSpec want{};
    want.freq = kSoundMixRate;
    want.format = AUDIO_S16LSB;
    want.channels = kSoundMixChannels;
    want.samples = kOutputFrames;
    want.callback = &SoundDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    if (mode_ == Mode::Disk) {
        // SDL opens a device paused, and its disk driver writes silence to its file for as
        // long as it stays paused: however short the moment before the device is started,
        // the recording would begin with a stretch of silence that depends on scheduling.
        // So the recording is written here, from exactly what the callback hands over, and
        // SDL's own file goes nowhere; SDL still paces the output.
        const char* file = std::getenv("SDL_DISKAUDIOFILE");
        const std::string path = file && *file ? file : "sdlaudio.raw";
        diskFile_ = std::fopen(path.c_str(), "wb");
        if (!diskFile_) {
            DebugPrintf("sound: cannot write the disk output %s\n", path.c_str());
            return false;
        }
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        outputId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    } else {
        outputId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (outputId_ == 0) {
        DebugPrintf("sound: no audio device: %s\n", SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(outputId_, 0);
    return true;
}

SoundDevice::~SoundDevice() {
    if (outputId_) {
        if (mode_ == Mode::Disk) DrainDisk();
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        pumped_.notify_all();
        SDL_CloseAudioDevice(outputId_);
    }
    if (diskFile_) std::fclose(diskFile_);
    if (subsystemOpen_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint32_t SoundDevice::AddRef() { return ++references_; }

uint32_t SoundDevice::Release() {
    uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
}

SoundResult SoundDevice::CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) {
    if (!out) return SoundResult::InvalidParam;
    *out = nullptr;
    if (desc.flags & kSoundPrimaryBuffer) {
        if (desc.bufferBytes != 0 || desc.format || (desc.flags & (kSoundStatic | kSoundCtrlFrequency)))
            return SoundResult::InvalidParam;
        std::lock_guard lock(mutex_);
        if (primary_) {
            primary_->AddRef();
        } else {
            primary_ = new SoundBuffer(this, desc.flags, kPrimaryBytes, MixFormat(), nullptr);
        }
        *out = primary_;
        return SoundResult::Ok;
    }
    if (!desc.format || !ValidSecondaryFormat(*desc.format) || desc.bufferBytes < desc.format->blockAlign)
        return SoundResult::InvalidParam;
    std::shared_ptr<std::vector<uint8_t>> samples;
    try {
        samples = std::make_shared<std::vector<uint8_t>>(desc.bufferBytes, uint8_t{0});
    } catch (const std::bad_alloc&) {
        return SoundResult::OutOfMemory;
    }
    WaveFormat format = *desc.format;
    format.extraSize = 0;
    auto* buffer = new SoundBuffer(this, desc.flags, desc.bufferBytes, format, std::move(samples));
    std::lock_guard lock(mutex_);
    buffers_.push_back(buffer);
    *out = buffer;
    return SoundResult::Ok;
}

SoundResult SoundDevice::DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out) {
    if (!out) return SoundResult::InvalidParam;
    *out = nullptr;
    if (!original || original->device_ != this || original->Primary()) return SoundResult::InvalidCall;
    std::lock_guard lock(mutex_);
    auto* copy = new SoundBuffer(this, original->flags_, original->bytes_, original->format_, original->samples_);
    copy->volume_ = original->volume_;
    copy->pan_ = original->pan_;
    copy->frequency_ = original->frequency_;
    copy->UpdateStepLocked();
    buffers_.push_back(copy);
    *out = copy;
    return SoundResult::Ok;
}

void SoundDevice::Detach(SoundBuffer* buffer) {
    std::lock_guard lock(mutex_);
    PumpLocked();
    if (buffer == primary_) primary_ = nullptr;
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

uint64_t SoundDevice::MixedFrames() {
    std::lock_guard lock(mutex_);
    PumpLocked();
    return mixedFrames_;
}

void SoundDevice::LoseAllBuffers() {
    std::lock_guard lock(mutex_);
    PumpLocked();
    for (SoundBuffer* buffer : buffers_) {
        buffer->lost_ = true;
        buffer->playing_ = false;
    }
}

void SoundDevice::CaptureMix(bool on) {
    std::lock_guard lock(mutex_);
    PumpLocked();
    capturing_ = on;
}

std::vector<int16_t> SoundDevice::TakeCapturedMix() {
    std::lock_guard lock(mutex_);
    PumpLocked();
    std::vector<int16_t> out;
    out.swap(captured_);
    return out;
}

void SoundDevice::PumpLocked() {
    // Once draining, nothing more is mixed: the drain ends with what was due when it began.
    if (mode_ == Mode::Device || draining_) return;
    uint32_t now = ClockMs();
    uint32_t step = now - lastClockMs_;
    lastClockMs_ = now;
    elapsedMs_ += std::min(step, kMaxClockStepMs);
    uint64_t due = elapsedMs_ * kSoundMixRate / 1000;
    if (due <= mixedFrames_) return;
    int16_t chunk[kOutputFrames * kSoundMixChannels];
    while (mixedFrames_ < due) {
        uint32_t frames = static_cast<uint32_t>(std::min<uint64_t>(due - mixedFrames_, kOutputFrames));
        bool wanted = mode_ == Mode::Disk || capturing_;
        MixLocked(wanted ? chunk : nullptr, frames);
        size_t samples = static_cast<size_t>(frames) * kSoundMixChannels;
        if (capturing_) captured_.insert(captured_.end(), chunk, chunk + samples);
        if (mode_ == Mode::Disk) {
            if (diskQueue_.size() + samples <= kMaxDiskQueueSamples) {
                diskQueue_.insert(diskQueue_.end(), chunk, chunk + samples);
            } else if (!diskOverflowLogged_) {
                diskOverflowLogged_ = true;
                LogLine("sound: the disk output fell behind; mixed audio was dropped");
            }
        }
    }
    if (mode_ == Mode::Disk) pumped_.notify_all();
}

void SoundDevice::MixLocked(int16_t* out, uint32_t frames) {
    accumulator_.assign(static_cast<size_t>(frames) * kSoundMixChannels, 0.0);
    for (SoundBuffer* buffer : buffers_) buffer->MixLocked(accumulator_.data(), frames);
    mixedFrames_ += frames;
    if (!out) return;
    double master = primary_ ? SoundGain(primary_->volume_) : 1.0;
    for (size_t i = 0; i < accumulator_.size(); ++i) {
        double v = std::nearbyint(accumulator_[i] * master);
        out[i] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
}

void SoundDevice::Callback(void* user, uint8_t* stream, int length) {
    auto* device = static_cast<SoundDevice*>(user);
    device->FillOutput(reinterpret_cast<int16_t*>(stream),
                       static_cast<uint32_t>(length) / (kSoundMixChannels * sizeof(int16_t)));
}

void SoundDevice::FillOutput(int16_t* out, uint32_t frames) {
    std::unique_lock lock(mutex_);
    if (mode_ == Mode::Device) {
        MixLocked(out, frames);
        return;
    }
    // The disk output waits for the clock-driven mix, so the file holds every mixed frame
    // in order, with no silence of its own in between.
    size_t wanted = static_cast<size_t>(frames) * kSoundMixChannels;
    for (;;) {
        PumpLocked();
        if (diskQueue_.size() >= wanted || closing_ || (draining_ && !diskQueue_.empty())) break;
        pumped_.wait_for(lock, std::chrono::milliseconds(2));
    }
    size_t take = std::min(wanted, diskQueue_.size());
    std::copy_n(diskQueue_.begin(), take, out);
    // Only mixed frames are recorded: the padding of a last, short callback is not.
    if (std::fwrite(out, sizeof(int16_t), take, diskFile_) != take && !diskWriteFailLogged_) {
        diskWriteFailLogged_ = true;
        LogLine("sound: the disk output could not be written");
    }
    diskQueue_.erase(diskQueue_.begin(), diskQueue_.begin() + static_cast<std::ptrdiff_t>(take));
    std::fill(out + take, out + wanted, int16_t{0});
    pumped_.notify_all();
}

// Gives the driver the time to write what was mixed up to now before the output is closed,
// but never more than kMaxDrain.
void SoundDevice::DrainDisk() {
    const auto deadline = std::chrono::steady_clock::now() + kMaxDrain;
    std::unique_lock lock(mutex_);
    PumpLocked();
    draining_ = true;
    pumped_.wait_until(lock, deadline, [this] { return diskQueue_.empty(); });
}

}  // namespace platform
