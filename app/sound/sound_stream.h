#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/sound/wave_file.h"

namespace platform {
class SoundDevice;
class SoundBuffer;
}  // namespace platform

// The worker's side of a streamed sound: the open file and a looping buffer of six blocks,
// refilled behind the play cursor.
class SoundStream {
public:
    static constexpr uint32_t kBlockBytes = 0x6000;
    static constexpr int kBlocks = 6;
    static constexpr uint32_t kBufferBytes = kBlockBytes * kBlocks;

    explicit SoundStream(SoundTextSink report);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Opens the file at `path` (`name` is the game's name of it, for the texts), fills the
    // first block and starts the buffer looping. NotFound reports nothing.
    WaveFile::OpenResult Open(const std::string& path, const std::string& name, int32_t volume,
                              platform::SoundDevice* directSound);
    // One step: 0 after a failure, 1 to go on, 2 when the sound has ended.
    int Refill();
    int SetPause(uint32_t pause);
    int StopAndRelease();
    void Close();

    platform::SoundBuffer* Buffer() const { return buffer_; }
    int NextBlock() const { return nextBlock_; }
    int EndBlock() const { return endBlock_; }
    bool DataExhausted() const { return dataExhausted_; }
    bool SilenceWritten() const { return silenceWritten_; }

private:
    int Fail(const char* text);
    // Zero bytes from offset; false after the lock or unlock text.
    bool Silence(uint32_t offset, uint32_t bytes, const char* lockText, const char* unlockText);

    SoundTextSink report_;
    WaveFile wave_;
    platform::SoundBuffer* buffer_ = nullptr;
    std::string name_;
    int nextBlock_ = 0;
    int endBlock_ = -1;
    bool dataExhausted_ = false;
    bool silenceWritten_ = false;
    bool paused_ = false;
};
