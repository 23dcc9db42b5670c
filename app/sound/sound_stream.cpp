/*
 * Streams one PCM wave file through a looping buffer of six blocks, 147456 bytes in all. Open
 * fills block 0 and starts the loop, and then the caller steps Refill over and over; each step
 * writes at most one block behind the play cursor. Once the data runs out, Refill pads its last
 * block, zeroes the block after it and stops when the cursor gets there. nextBlock_,
 * dataExhausted_ and silenceWritten_ carry that progress from step to step. Failures are reported
 * with the stream's name and come back as 0, false or Failed.
 */
#include "app/sound/sound_stream.h"

#include <cstring>

#include "platform/sound/sound_buffer.h"
#include "platform/sound/sound_device.h"

using platform::SoundResult;

SoundStream::SoundStream(SoundTextSink report) : report_(report), wave_(kStreamWaveTexts, report) {}

SoundStream::~SoundStream() { Close(); }

int SoundStream::Fail(const char* text) {
    report_(text, name_.c_str());
    return 0;
}

WaveFile::OpenResult SoundStream::Open(const std::string& path, const std::string& name, int32_t volume,
                                       platform::SoundDevice* directSound) {
    using Result = WaveFile::OpenResult;
    name_ = name;
    // A NotFound result goes back before any text is reported, so the caller can try another path
    // on the same object.
    Result opened = wave_.Open(path);
    if (opened != Result::Opened) return opened;
    // Closes only the file; a buffer already created stays in buffer_ until Close or the
    // destructor releases it.
    auto fail = [this](const char* text) {
        wave_.Close();
        Fail(text);
        return Result::Failed;
    };
    if (wave_.Format().formatTag != platform::kWaveFormatPcm) return fail("942: File %s is not a Sound File");
    if (!wave_.FindDataChunk()) return fail("943: Unable to find Data Chunk for Sound File %s");

    platform::SoundBufferDesc desc{platform::kSoundCtrlVolume | platform::kSoundCtrlPan | platform::kSoundCtrlFrequency,
                                   kBufferBytes, &wave_.Format()};
    // New buffers are cleared, so blocks never written play as silence.
    if (!directSound || directSound->CreateSoundBuffer(desc, &buffer_) != SoundResult::Ok) {
        buffer_ = nullptr;
        return fail("944: Unable to Create Streaming Buffer");
    }
    nextBlock_ = 0;
    dataExhausted_ = false;
    void* data = nullptr;
    uint32_t bytes = 0;
    if (buffer_->Lock(0, kBlockBytes, &data, &bytes, nullptr, nullptr) != SoundResult::Ok)
        return fail("945: Error in Locking Streaming Buffer");
    if (bytes == 0) {
        buffer_->Unlock(data, bytes, nullptr, 0);
        return fail("947: DS Stream Lock return Zero bytes locked");
    }
    int64_t read = wave_.ReadData(data, bytes);
    if (read < 0) {
        buffer_->Unlock(data, bytes, nullptr, 0);
        return fail("946: Unable to Lock DS Streaming Buffer");
    }
    // Data shorter than one block ends here: 10000 bytes are followed by 14576 zeros, and Refill
    // then has nothing to read. Data of exactly one block is not marked, so the first Refill finds
    // 0 bytes left and zeroes block 1.
    if (wave_.DataSize() < kBlockBytes) {
        std::memset(static_cast<uint8_t*>(data) + read, 0, bytes - static_cast<uint32_t>(read));
        dataExhausted_ = true;
    }
    buffer_->Unlock(data, bytes, nullptr, 0);
    nextBlock_ = 1;
    // The volume is set before Play so that the first samples are already heard at the right
    // level.
    if (buffer_->SetVolume(volume) != SoundResult::Ok) return fail("953: Unable to Set Volume for Stream Sound #%s");
    if (buffer_->Play(platform::kSoundPlayLooping) != SoundResult::Ok) {
        wave_.Close();
        return Result::Failed;
    }
    return Result::Opened;
}

bool SoundStream::Silence(uint32_t offset, uint32_t bytes, const char* lockText, const char* unlockText) {
    void* data = nullptr;
    uint32_t locked = 0;
    if (buffer_->Lock(offset, bytes, &data, &locked, nullptr, nullptr) != SoundResult::Ok) return Fail(lockText);
    std::memset(data, 0, locked);
    if (buffer_->Unlock(data, locked, nullptr, 0) != SoundResult::Ok) return Fail(unlockText);
    return true;
}

// While paused it reports 1 without looking at the cursor, so a pause can't be taken for the end
// of the sound.
int SoundStream::Refill() {
    if (paused_) return 1;
    if (!buffer_) return 0;
    uint32_t play = 0, write = 0;
    if (buffer_->GetCurrentPosition(&play, &write) != SoundResult::Ok)
        return Fail("957: Unable to get current position for DS streaming buffer");
    // The block under the play cursor, 0 to 5: byte 60000 gives 2.44, so block 2.
    const int p = static_cast<int>(play * (1.0 / kBufferBytes) * kBlocks);
    if (nextBlock_ == kBlocks) nextBlock_ = 0;
    // The distance from the next block to write forward to the cursor, around the ring. With the
    // cursor in block 0 and nextBlock_ 1 it is -1, which becomes 5.
    int d = p - nextBlock_;
    if (d < 0) d += kBlocks;
    const uint32_t blockStart = static_cast<uint32_t>(nextBlock_) * kBlockBytes;

    // Blocks are written only while the cursor is at least two ahead. With the cursor staying in
    // block 0 after Open, four steps fill blocks 1 to 4 at distances 5, 4, 3 and 2; block 5 is at
    // distance 1 and waits until the cursor moves on.
    if (d >= 2 && !dataExhausted_) {
        void* data = nullptr;
        uint32_t bytes = 0;
        if (wave_.Remaining() >= kBlockBytes) {
            if (buffer_->Lock(blockStart, kBlockBytes, &data, &bytes, nullptr, nullptr) != SoundResult::Ok)
                return Fail("964: Unable to Lock DS Streaming Buffer (1)");
            if (!data) return Fail("965: Unable to Read DS Streaming Sound File");
            wave_.ReadData(data, bytes);
            buffer_->Unlock(data, bytes, nullptr, 0);
            ++nextBlock_;
            return 1;
        }
        // The last of the data, then silence to the end of its block; the next block stays
        // the one that holds the end.
        uint32_t remaining = wave_.Remaining();
        // Data that ended exactly on a block boundary leaves nothing to copy, and the whole block
        // is zeroed below.
        if (remaining > 0) {
            if (buffer_->Lock(blockStart, remaining, &data, &bytes, nullptr, nullptr) != SoundResult::Ok)
                return Fail("958: Unable to Lock DS Streaming buffer (5)");
            if (!data) return Fail("960: Unable to get current position for DS streaming buffer");
            if (wave_.ReadData(data, bytes) < 0) {
                buffer_->Unlock(data, bytes, nullptr, 0);
                return Fail("959: Error reading wave file data segment, after good buffer lock");
            }
            if (buffer_->Unlock(data, bytes, nullptr, 0) != SoundResult::Ok)
                return Fail("961: Unable to Unlock DS Streaming Buffer (4)");
        }
        if (!Silence(blockStart + remaining, kBlockBytes - remaining, "962: Unable to lock DS Streaming Buffer (3)",
                     "963: Unable to Unlock DS Streaming Buffer (2)"))
            return 0;
        dataExhausted_ = true;
        return 1;
    }
    // The cursor has entered the block at nextBlock_. The one after it may still hold samples from
    // the previous lap, so it is zeroed before the cursor gets there. If the data ends in block 5,
    // block 0 is zeroed and becomes endBlock_.
    if (dataExhausted_ && d == 0 && !silenceWritten_) {
        nextBlock_ = (nextBlock_ + 1) % kBlocks;
        if (!Silence(static_cast<uint32_t>(nextBlock_) * kBlockBytes, kBlockBytes,
                     "966: Unable to lock DS Streaming Buffer EOF", "967: Unable to Unlock DS Streaming Buffer EOF"))
            return 0;
        silenceWritten_ = true;
        endBlock_ = nextBlock_;
    }
    // Reaching the zeroed block means that all the data has been played; without the stop the
    // buffer would loop and repeat old blocks.
    if (dataExhausted_ && silenceWritten_ && p == endBlock_) {
        buffer_->Stop();
        return 2;
    }
    return 1;
}

// Acts on the buffer only when the state changes, and paused_ keeps its old value if the buffer
// refuses, so the flag follows what the buffer really does.
int SoundStream::SetPause(uint32_t pause) {
    if (buffer_ && pause && !paused_ && buffer_->Stop() != SoundResult::Ok)
        return Fail("954: Unable to Stop Streamer in LM Section");
    if (buffer_ && !pause && paused_ && buffer_->Play(platform::kSoundPlayLooping) != SoundResult::Ok)
        return Fail("954: Unable to resume Streamer in LM Section");
    paused_ = pause != 0;
    return 1;
}

int SoundStream::StopAndRelease() {
    if (!buffer_) return 1;
    if (buffer_->Stop() != SoundResult::Ok) return Fail("954: Unable to Stop Streamer in LM Section");
    // The pointer is cleared even when references are left, so Close can't release the buffer a
    // second time; a count other than zero is reported as a failure.
    uint32_t left = buffer_->Release();
    buffer_ = nullptr;
    if (left != 0) return Fail("955: Unable to Release Streamer in LM Section");
    return 1;
}

void SoundStream::Close() {
    wave_.Close();
    if (buffer_) buffer_->Release();
    buffer_ = nullptr;
}
