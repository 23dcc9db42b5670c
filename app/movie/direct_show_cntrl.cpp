/*
 * Plays a movie at a fixed place on the screen by queueing its current frame with the blit manager
 * on each Run. Run empties the message queue, opens the movie on its first pass and then advances
 * it. A skip key, a stop-all message, a failure or the end of a movie that does not loop leads to
 * Stop, which sends the notices and asks the launcher to delete the object.
 */
#include "app/movie/direct_show_cntrl.h"

#include "app/movie/movie_hooks.h"
#include "app/report/message_report.h"

namespace {

const MovieTexts kTexts = {
    "CDirectShowCntrl:  Cannot add video media stream to pAMStream",
    "CDirectShowCntrl:  Cannot OpenFile():  %s",
    "CDirectShowCntrl:  Cannot CreateSample()",
    "CDirectShowCntrl:  Cannot SetState() to RUN!",
};

}  // namespace

CDirectShowCntrl::CDirectShowCntrl(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                   const char* fileName, VideoBlitQueue* bltManager, int32_t x, int32_t y,
                                   uint32_t flags)
    : CProcess(world, executeList, postOffice, kTypeVideoControl, 0, kGroupInput | kGroupVideoEnd),
      fileName_(fileName ? fileName : ""),
      bltManager_(bltManager),
      x_(x),
      y_(y),
      flags_(flags),
      loop_((flags & kVideoLoop) && !(flags & kVideoExclusive)),
      skippable_(flags & kVideoSkippable),
      exclusive_(flags & kVideoExclusive),
      stopOthers_(flags & kVideoStopOthers),
      blitNotices_(flags & kVideoBlitNotices) {
    // Stop sends the matching kBlitCursorOn.
    if (blitNotices_) SendMessage(kGroupBlit, kBlitCursorOff, 0, 0, 0);
}

CDirectShowCntrl::~CDirectShowCntrl() = default;

int CDirectShowCntrl::Init() {
    // Records that opening was tried, not that it worked; playback_ is kept even when Open fails.
    initialised_ = true;
    auto playback = std::make_unique<MoviePlayback>();
    int ok = playback->Open(World(), fileName_, kTexts);
    playback_ = std::move(playback);
    if (!ok) return 0;
    const platform::Rect& source = playback_->SourceRect();
    destRect_ = platform::Rect{x_, y_, x_ + source.Width(), y_ + source.Height()};
    return 1;
}

void CDirectShowCntrl::Stop() {
    // One pass of Run may read several skip or stop messages; the guard sends the notices and the
    // delete request once.
    if (stopped_) return;
    if (stopOthers_) SendMessage(kGroupVideoEnd, kVideoStopAll, 0, 0, 0);
    SendMessage(kGroupVideoEnd, kVideoEnded, 0, 0, 0);
    // The word loses the pointer's type, so the object is passed as its CProcess base, the type in
    // which the launcher is given other processes.
    SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(static_cast<CProcess*>(this)));
    if (blitNotices_) SendMessage(kGroupBlit, kBlitCursorOn, 0, 0, 0);
    stopped_ = true;
    exclusive_ = false;
    // The sound ends with the picture; the rest stays until the launcher deletes us.
    if (playback_ && playback_->Stream().AudioOutput()) playback_->Stream().AudioOutput()->Stop();
}

void CDirectShowCntrl::Restart() {
    // Looping makes a new object rather than rewinding. The pointer is not kept, because the base
    // constructor registers the process, and the copy opens the movie on its own first Run.
    new CDirectShowCntrl(World(), ExecuteList(), PostOffice(), fileName_.c_str(), bltManager_, x_, y_, flags_);
    Stop();
}

int CDirectShowCntrl::Run() {
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        if (m.group == kGroupInput && SkipsAVideo(m.id)) {
            if (skippable_) Stop();
        } else if (m.group == kGroupVideoEnd && m.id == kVideoStopAll) {
            Stop();
        }
    }
    // A stopped object still empties its queue above and returns 1, since 0 would stop the execute
    // list.
    if (stopped_) return 1;
    if (!initialised_ && !Init()) {
        MessageReport("CDirectShowCntrl:  Unable to initialize DirectShow animation!");
        Stop();
        return 1;
    }
    if (playback_->Update() != platform::MovieResult::Ok) {
        if (loop_)
            Restart();
        else
            Stop();
        return 1;
    }
    if (bltManager_) bltManager_->AddStaticBlt(x_, y_, playback_->Sample(), playback_->SourceRect(), 0);
    return 1;
}
