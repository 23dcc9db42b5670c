#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "app/kernel/process.h"
#include "platform/base/thread.h"

class CSoundObject;
namespace platform {
class SoundDevice;
}

inline constexpr int kSoundStreamEffect = 0;
inline constexpr int kSoundStreamVoice = 1;

// A text the worker would report: the reporter's format and its one argument, handed to
// the main thread, which reports it.
struct SoundStreamText {
    std::atomic<uint32_t> ready{0};
    const char* format = nullptr;
    char argument[260] = {};
};

// All the process and its worker share. Each word is written by one side only.
struct SoundStreamControl {
    std::atomic<uint32_t> quit{0};         // process (destructor), worker (when it leaves)
    std::atomic<uint32_t> stopRequest{0};  // process
    std::atomic<uint32_t> error{0};        // worker
    std::atomic<uint32_t> pause{0};        // process
    std::atomic<uint32_t> finished{0};     // worker, last
    // On the clock-driven output the worker takes one step per frame, asked for by the
    // process, which waits for it: the stream then keeps pace with the program clock, not
    // with real time, and a recording places it the same on every run.
    bool lockStep = false;                 // process, before the worker starts
    std::atomic<uint32_t> stepRequest{0};  // process
    std::atomic<uint32_t> stepDone{0};     // worker
    const char* fileName = nullptr;        // the game's names, for the texts
    const char* alternativeName = nullptr;
    const char* filePath = nullptr;  // where they are on disk
    const char* alternativePath = nullptr;
    int32_t volume = 0;
    platform::SoundDevice* directSound = nullptr;
    SoundStreamText texts[4];
};

// The worker's entry: opens the file (by its name as given, else in the data tree),
// streams it until it has played, is stopped or fails, and marks itself finished.
int StreamThreadProc(SoundStreamControl* control);

// A streamed sound: plays its file once through a worker thread, posts its completion
// and asks the mission launcher to delete it. Voices wait for the one voice channel.
class CSoundStreamer : public CProcess {
public:
    CSoundStreamer(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSoundObject* manager,
                   const char* fileName, int32_t volume, int kind, uint32_t completionGroup, uint32_t completionId,
                   MsgWord completionParameter);
    ~CSoundStreamer() override;

    void ReleaseDeviceObjects() override;
    int Run() override;

    int SetPause(uint32_t pause);
    // The manager is going away before this stream.
    void ForgetManager() { manager_ = nullptr; }

    bool Started() const { return started_; }
    bool Finished() const { return control_.finished.load() != 0; }
    const std::string& FileName() const { return fileName_; }

private:
    void ReportWorkerTexts();
    // Lock-step only: asks the worker for its next step and waits, with a bound, for it.
    void StepWorker();

    CSoundObject* manager_;
    uint32_t completionGroup_;
    uint32_t completionId_;
    MsgWord completionParameter_;
    int kind_;
    bool started_ = false;
    bool ownsVoice_ = false;
    bool completed_ = false;
    SoundStreamControl control_;
    platform::SoundDevice* directSound_ = nullptr;
    std::string fileName_;
    std::string alternativeName_;
    std::string path_;
    std::string alternativePath_;
    int32_t volume_;
    platform::WorkerThread worker_;
};
