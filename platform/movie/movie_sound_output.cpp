/*
 * Plays a movie's 16-bit stereo sound through a looping sound buffer of two seconds. Write queues
 * samples, and Pump moves them into the buffer as the play cursor frees room, with silence after
 * them. Positions are running frame counts, which Fill turns into buffer offsets. Neither sound
 * nor silence is placed more than one second ahead of the play position. Once a fill fails,
 * failed_ is set and later writes are refused.
 */
#include "platform/movie/movie_sound_output.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sound/sound_buffer.h"
#include "platform/sound/sound_device.h"

namespace platform {
namespace {

constexpr uint32_t kBytesPerFrame = 4;
constexpr uint32_t kBufferFrames = kMovieAudioRate * 2;
constexpr uint32_t kSilenceFrames = kMovieAudioRate;

}  // namespace

std::unique_ptr<MovieSoundOutput> MovieSoundOutput::Create(SoundDevice* device) {
    if (!device) return nullptr;
    WaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = 2;
    format.samplesPerSec = kMovieAudioRate;
    format.bitsPerSample = 16;
    format.blockAlign = kBytesPerFrame;
    format.avgBytesPerSec = kMovieAudioRate * kBytesPerFrame;
    SoundBufferDesc desc;
    desc.flags = kSoundCtrlVolume;
    desc.bufferBytes = kBufferFrames * kBytesPerFrame;
    desc.format = &format;
    SoundBuffer* buffer = nullptr;
    if (device->CreateSoundBuffer(desc, &buffer) != SoundResult::Ok || !buffer) return nullptr;
    return std::unique_ptr<MovieSoundOutput>(new MovieSoundOutput(buffer));
}

MovieSoundOutput::~MovieSoundOutput() {
    buffer_->Stop();
    buffer_->Release();
}

bool MovieSoundOutput::Write(const int16_t* samples, size_t frames) {
    if (failed_) return false;
    // Two samples make a frame. All are queued even when the buffer has no room, and the rest wait
    // for a later Pump.
    pending_.insert(pending_.end(), samples, samples + frames * 2);
    Pump();
    return !failed_;
}

void MovieSoundOutput::SetVolume(int32_t volume) { buffer_->SetVolume(volume); }

void MovieSoundOutput::Start() {
    uint32_t write = 0;
    buffer_->GetCurrentPosition(&lastCursor_, &write);
    buffer_->Play(kSoundPlayLooping);
}

void MovieSoundOutput::Stop() { buffer_->Stop(); }

bool MovieSoundOutput::Fill(uint32_t frame, const int16_t* samples, uint32_t frames) {
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    uint32_t offset = (frame % kBufferFrames) * kBytesPerFrame;
    // A range that runs past the end of the buffer comes back in two parts, the second at the
    // buffer's start. A lost buffer is restored and locked once more before giving up.
    SoundResult r = buffer_->Lock(offset, frames * kBytesPerFrame, &first, &firstBytes, &second, &secondBytes);
    if (r == SoundResult::BufferLost && buffer_->Restore() == SoundResult::Ok)
        r = buffer_->Lock(offset, frames * kBytesPerFrame, &first, &firstBytes, &second, &secondBytes);
    if (r != SoundResult::Ok) return false;
    const uint8_t* from = reinterpret_cast<const uint8_t*>(samples);
    if (from) {
        std::memcpy(first, from, firstBytes);
        if (second) std::memcpy(second, from + firstBytes, secondBytes);
    } else {
        std::memset(first, 0, firstBytes);
        if (second) std::memset(second, 0, secondBytes);
    }
    return buffer_->Unlock(first, firstBytes, second, secondBytes) == SoundResult::Ok;
}

void MovieSoundOutput::Pump() {
    if (failed_) return;
    uint32_t cursor = 0, write = 0;
    if (buffer_->GetCurrentPosition(&cursor, &write) != SoundResult::Ok) return;
    // The cursor is a byte offset that wraps, so a buffer length is added before subtracting: from
    // 200 bytes before the end to byte 400 gives 600 bytes, or 150 frames. A full lap between two
    // calls would count as no movement, so they must come less than two seconds apart.
    played_ +=
        ((cursor + kBufferFrames * kBytesPerFrame - lastCursor_) % (kBufferFrames * kBytesPerFrame)) / kBytesPerFrame;
    lastCursor_ = cursor;
    // A buffer that ran dry starts again at its play cursor.
    if (written_ < played_) written_ = played_;
    // Cannot go below zero, since earlier calls kept written_ within one second of played_. With
    // 0.25 seconds still unplayed, 0.75 seconds of room is left.
    uint64_t room = kBufferFrames - kSilenceFrames - (written_ - played_);
    auto frames = static_cast<uint32_t>(std::min<uint64_t>(room, pending_.size() / 2));
    if (frames > 0) {
        std::vector<int16_t> chunk(pending_.begin(), pending_.begin() + frames * 2);
        if (!Fill(static_cast<uint32_t>(written_), chunk.data(), frames)) {
            failed_ = true;
            return;
        }
        pending_.erase(pending_.begin(), pending_.begin() + frames * 2);
        written_ += frames;
    }
    // Keep silence ahead of the sound, so a buffer that runs dry goes quiet.
    uint64_t from = std::max(written_, cleared_);
    // cleared_ remembers how far silence already reaches: with nothing played and 0.25 seconds
    // written, the first call clears from 0.25 to 1 second, and later ones only what playing has
    // added.
    uint64_t to = played_ + kSilenceFrames;
    if (to > from && !Fill(static_cast<uint32_t>(from), nullptr, static_cast<uint32_t>(to - from))) failed_ = true;
    cleared_ = std::max(cleared_, to);
}

}  // namespace platform
