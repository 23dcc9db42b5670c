#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/pixel_format.h"
#include "platform/video/video_types.h"  // PixelView, the display layer's view of pixel memory

namespace platform {

// Where a movie's sound goes: interleaved 16-bit stereo at 22050 Hz, the mixer's format.
class MovieAudioOutput {
public:
    virtual ~MovieAudioOutput() = default;
    // Takes the frames (left, right pairs); false when the output has failed.
    virtual bool Write(const int16_t* samples, size_t frames) = 0;
    // Hundredths of a decibel, 0 full to -10000 silent.
    virtual void SetVolume(int32_t volume) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Called once a frame so the output can hand queued sound on.
    virtual void Pump() {}
};

inline constexpr int kMovieAudioRate = 22050;

enum class MovieResult { Ok, EndOfStream, Error };

// One movie file, played frame by frame: Open, Run, then one Update a game frame. Update
// waits until the next frame's presentation time (on platform::ClockMs, through the sleeper)
// and converts it into the frame view; frames whose time has fully passed are dropped so the
// picture keeps up with the sound. It never sleeps longer than two frame intervals nor 100 ms:
// a frame due later than that is shown by a later Update, and the last one stays meanwhile.
class MovieStream {
public:
    using Sleeper = std::function<void(uint32_t ms)>;

    MovieStream();
    ~MovieStream();
    MovieStream(const MovieStream&) = delete;
    MovieStream& operator=(const MovieStream&) = delete;

    // Opens the file and its video (required) and sound (optional) tracks. False with a
    // readable reason when the file is missing, not a movie, has no video, its frame interval
    // or time base lies outside 0.1 ms to 1 s, or the format is not one a movie can be
    // converted to (8-bit palettes).
    bool Open(const std::string& path, PixelFormat format, std::string* error);
    bool IsOpen() const;
    bool HasAudio() const;
    int32_t Width() const;
    int32_t Height() const;

    // The sound goes to this output; without one it is decoded and dropped.
    void SetAudioOutput(std::unique_ptr<MovieAudioOutput> output);
    MovieAudioOutput* AudioOutput() const;
    // A volume above 0 plays at full; below -10000 is silent.
    void SetVolume(int32_t volume);
    int32_t Volume() const;

    // Starts the clock and the sound; the first Update shows the first frame.
    bool Run();
    bool Running() const;
    MovieResult Update();

    // The last frame shown; blank until the first Update.
    PixelView Frame();
    // Presentation time of the last frame shown, ms from the start.
    uint32_t FrameTimeMs() const;
    uint32_t FramesShown() const;

    void SetSleeper(Sleeper sleeper);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
