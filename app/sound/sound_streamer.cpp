/*
 * Plays a streamed sound on a worker thread that shares only a control block, and what it points
 * to, with its process. Run, called on the main thread, starts the worker, passes on stop
 * requests, reports the worker's queued texts and, once the worker has finished, posts the
 * completion and asks for deletion. The worker opens the file and refills the buffer until the
 * sound ends, fails or is told to stop. In lock-step it does one pass for each request; otherwise
 * it runs freely with short sleeps.
 */
#include "app/sound/sound_streamer.h"

#include <chrono>
#include <cstring>
#include <system_error>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/sound/sound_object.h"
#include "app/sound/sound_stream.h"
#include "app/sound/wave_file.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/sound/sound_device.h"

namespace {

// Hands a text to the main thread through a free slot of the control block; a text that
// finds every slot taken goes to the debug log only.
void QueueText(SoundStreamControl* control, const char* format, const char* argument) {
    for (SoundStreamText& slot : control->texts) {
        if (slot.ready.load(std::memory_order_acquire)) continue;
        // Only the format's pointer is kept, so it must outlive the stream, as a string literal
        // does; the argument is copied and cut at 259 characters. The release store on ready comes
        // last, so the reader never sees a half-written text.
        slot.format = format;
        std::strncpy(slot.argument, argument ? argument : "", sizeof(slot.argument) - 1);
        slot.argument[sizeof(slot.argument) - 1] = '\0';
        slot.ready.store(1, std::memory_order_release);
        return;
    }
    platform::DebugPrintf("sound stream: unreported text: %s\n", format);
}

// The longest a frame waits for the worker's step: far beyond a step's cost, and short
// enough that a worker stuck on a slow disk stalls the program only briefly.
constexpr auto kMaxStepWait = std::chrono::seconds(2);

// Lock-step: waits for the process to ask for the step after `served`, or to stop the worker.
void AwaitStepRequest(SoundStreamControl* control, uint32_t served) {
    while (control->stepRequest.load(std::memory_order_acquire) == served) {
        // Without this way out the destructor would wait in Join for a worker that waits for a
        // request nobody will make.
        if (control->quit.load() || control->stopRequest.load()) return;
        platform::SleepMs(1);
    }
}

}  // namespace

int StreamThreadProc(SoundStreamControl* control) {
    using Result = WaveFile::OpenResult;
    SoundStream stream([control](const char* format, const char* argument) { QueueText(control, format, argument); });
    const char* name = control->fileName;
    Result opened = stream.Open(control->filePath, name, control->volume, control->directSound);
    // Only a missing file leads to the second path; a file that opens but turns out to be unusable
    // ends the stream.
    if (opened == Result::NotFound)
        opened = stream.Open(control->alternativePath, name, control->volume, control->directSound);
    if (opened != Result::Opened) {
        control->error.store(1);
        if (opened == Result::NotFound) {
            platform::DebugPrintf("Cant open sound file: %s\n", name);
            platform::LogOpenFailure(control->alternativePath);
        }
    }

    if (!control->quit.load()) {
        uint32_t pauseSeen = 0;
        // Zero matches the initial stepRequest, so in lock-step even the first pass waits for a
        // request.
        uint32_t served = 0;
        for (;;) {
            uint32_t request = served;
            if (control->lockStep) {
                AwaitStepRequest(control, served);
                request = control->stepRequest.load(std::memory_order_acquire);
            }
            if (control->error.load()) break;
            uint32_t pause = control->pause.load();
            // Only a change is passed on, so a pause that was set and cleared between two passes
            // goes unnoticed.
            if (pause != pauseSeen) {
                if (!stream.SetPause(pause)) control->error.store(1);
                pauseSeen = pause;
            }
            // Tested before quit, so when both are set the buffer is still stopped and any failure
            // of that is reported.
            if (control->stopRequest.load()) {
                if (!stream.StopAndRelease()) control->error.store(1);
                break;
            }
            if (control->quit.load()) break;
            int step = stream.Refill();
            // Both endings leave the loop without storing stepDone; a process waiting in
            // StepWorker is let go by finished instead.
            if (step == 2) {
                control->quit.store(1);
            } else if (step == 0) {
                control->error.store(1);
                control->quit.store(1);
            }
            if (control->quit.load()) break;
            if (control->lockStep) {
                served = request;
                control->stepDone.store(served, std::memory_order_release);
            } else {
                // A short sleep rather than a bare yield: eight streams must not spin eight cores.
                platform::SleepMs(1);
            }
        }
    }
    if (control->error.load()) control->quit.store(1);
    stream.Close();
    // Stored last, so a process that sees it also finds the file closed, the stream's buffer
    // released and every queued text in place.
    control->finished.store(1, std::memory_order_release);
    return 0;
}

// fileName_ is declared before alternativeName_ and is therefore set when the latter is built from
// it.
CSoundStreamer::CSoundStreamer(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                               CSoundObject* manager, const char* fileName, int32_t volume, int kind,
                               uint32_t completionGroup, uint32_t completionId, MsgWord completionParameter)
    : CProcess(world, executeList, postOffice, kTypeSoundStream, 0, kGroupSoundStream),
      manager_(manager),
      completionGroup_(completionGroup),
      completionId_(completionId),
      completionParameter_(completionParameter),
      kind_(kind),
      fileName_(fileName ? fileName : ""),
      alternativeName_(std::string(world->dataRoot) + fileName_),
      volume_(volume) {
    // The paths on disk are found here, so the worker touches nothing but its control block
    // and what it points to.
    path_ = SoundPathAsGiven(fileName_);
    alternativePath_ = SoundPathInDataTree(alternativeName_);
    directSound_ = manager_ ? manager_->DirectSound() : nullptr;
    // The stream holds its own reference, so the device stays valid for the worker even if the
    // manager lets go of it first.
    if (directSound_) directSound_->AddRef();
    // The control block points into this object's strings, so they must not change while the
    // worker may run.
    control_.fileName = fileName_.c_str();
    control_.alternativeName = alternativeName_.c_str();
    control_.filePath = path_.c_str();
    control_.alternativePath = alternativePath_.c_str();
    control_.volume = volume_;
    control_.directSound = directSound_;
    control_.lockStep = directSound_ && directSound_->ClockDriven();
    if (manager_) manager_->StreamCreated();
}

// The order matters: the worker has to be joined before its last texts are collected and before
// the device it uses is released. A voice deleted before its end still owns the channel and gives
// it back here.
CSoundStreamer::~CSoundStreamer() {
    if (manager_) manager_->StreamDeleted();
    control_.quit.store(1);
    worker_.Join();
    ReportWorkerTexts();
    if (ownsVoice_ && manager_) manager_->SetVoicePlaying(false);
    if (directSound_) directSound_->Release();
}

// Only leaves a request; the worker itself stops and releases the buffer on its next pass.
void CSoundStreamer::ReleaseDeviceObjects() { control_.stopRequest.store(1); }

int CSoundStreamer::SetPause(uint32_t pause) {
    control_.pause.store(pause);
    return 1;
}

// Asks for step n + 1 and waits until it is done, the worker has finished or two seconds have
// passed. After a timeout the next frame asks for a higher number, and since the worker reads the
// newest one, missed frames are not made up: if 5 and 6 are both waiting, one pass serves them.
void CSoundStreamer::StepWorker() {
    const uint32_t request = control_.stepRequest.load() + 1;
    control_.stepRequest.store(request, std::memory_order_release);
    const auto deadline = std::chrono::steady_clock::now() + kMaxStepWait;
    while (control_.stepDone.load(std::memory_order_acquire) != request &&
           !control_.finished.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            platform::DebugPrintf("sound stream: %s: the worker missed a frame\n", fileName_.c_str());
            return;
        }
        platform::SleepMs(1);
    }
}

void CSoundStreamer::ReportWorkerTexts() {
    for (SoundStreamText& slot : control_.texts) {
        if (!slot.ready.load(std::memory_order_acquire)) continue;
        ReportSoundText(slot.format, slot.argument);
        // Given back only after the report, which still reads the slot's argument; the worker may
        // overwrite it from then on.
        slot.ready.store(0, std::memory_order_release);
    }
}

int CSoundStreamer::Run() {
    if (ErrorFlag()) return 0;
    for (PostedMessage m; GetMessage(m), m.group != 0;)
        if (m.group == kGroupSoundStream && m.id == kSoundStopStreams) control_.stopRequest.store(1);
    ReportWorkerTexts();

    bool mayStart = kind_ != kSoundStreamVoice || ownsVoice_;
    // A voice that finds the channel taken tries again on each Run; one that finds it free claims
    // it at once, before its worker starts.
    if (!mayStart && manager_ && !manager_->VoicePlaying()) {
        manager_->SetVoicePlaying(true);
        ownsVoice_ = mayStart = true;
    }
    if (mayStart && !started_) {
        try {
            worker_ = platform::WorkerThread([this] { StreamThreadProc(&control_); });
        } catch (const std::system_error&) {
            MessageReport("Error Creating streaming Thread!  Outta here!");
            return 0;
        }
        started_ = true;
    }
    if (started_ && control_.lockStep && !completed_) StepWorker();
    if (control_.finished.load(std::memory_order_acquire) && !completed_) {
        // The worker may have queued texts after the earlier call in this Run, so they are
        // collected again once finished is seen.
        ReportWorkerTexts();
        // The channel is freed now rather than at deletion, so a waiting voice can start sooner.
        // Clearing ownsVoice_ keeps the destructor from freeing it again after another voice has
        // claimed it.
        if (ownsVoice_) {
            if (manager_) manager_->SetVoicePlaying(false);
            ownsVoice_ = false;
        }
        // Posted after failures and stops too, so whoever waits for it isn't left hanging; group 0
        // means nobody does.
        if (completionGroup_ != 0) SendMessage(completionGroup_, completionId_, completionParameter_, 0, 0);
        // Posted once: the launcher deletes the stream early in the next frame.
        SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(static_cast<CProcess*>(this)));
        completed_ = true;
    }
    return 1;
}
