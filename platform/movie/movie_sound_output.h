#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/movie/movie_stream.h"

namespace platform {

class SoundDevice;
class SoundBuffer;

// A movie's sound played through the mixer: a looping streaming buffer that is kept filled
// ahead of its play cursor, with silence written after the last sound so a starved buffer
// goes quiet rather than repeating itself.
class MovieSoundOutput : public MovieAudioOutput {
public:
    // Null when the device cannot make the buffer.
    static std::unique_ptr<MovieSoundOutput> Create(SoundDevice* device);
    ~MovieSoundOutput() override;

    bool Write(const int16_t* samples, size_t frames) override;
    void SetVolume(int32_t volume) override;
    void Start() override;
    void Stop() override;
    void Pump() override;

    SoundBuffer* Buffer() const { return buffer_; }

private:
    explicit MovieSoundOutput(SoundBuffer* buffer) : buffer_(buffer) {}
    bool Fill(uint32_t frame, const int16_t* samples, uint32_t frames);

    SoundBuffer* buffer_;
    std::deque<int16_t> pending_;
    uint64_t written_ = 0;  // frames handed to the buffer since the start
    uint64_t played_ = 0;   // frames the buffer has played since the start
    uint64_t cleared_ = 0;  // frames up to which the buffer holds sound or silence
    uint32_t lastCursor_ = 0;
    bool failed_ = false;
};

}  // namespace platform
