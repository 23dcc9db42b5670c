/*
 * Plays a movie over the whole display, drawing each frame on the back buffer and flipping it
 * itself. The first Run opens the movie and turns the world's 3-D view flag off; a skip key, the
 * end or an error calls Stop, which sets the flag again and asks the launcher to delete the
 * object.
 */
#include "app/movie/direct_show_object.h"

#include "app/kernel/game_world.h"
#include "app/movie/movie_hooks.h"
#include "app/report/message_report.h"
#include "platform/video/surface.h"

namespace {

const MovieTexts kTexts = {
    "CDirectShowObject:  Could not AddMediaStream (video)!",
    "CDirectShowObject:  Could not OpenFile!",
    "CDirectShowObject:  Could not CreateSample!",
    "CDirectShowObject:  Could not SetState of MMStream!",
};

}  // namespace

CDirectShowObject::CDirectShowObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                     const char* fileName)
    : CProcess(world, executeList, postOffice, kTypeFullScreenMovie, 0, kGroupInput),
      fileName_(fileName ? fileName : "") {}

CDirectShowObject::~CDirectShowObject() = default;

int CDirectShowObject::Init() {
    initialised_ = true;
    playback_ = std::make_unique<MoviePlayback>();
    if (!playback_->Open(World(), fileName_, kTexts)) return 0;
    // Cleared only once the movie is open, while Stop sets it to 1 even after a failed opening.
    World()->view3DOn = 0;
    return 1;
}

void CDirectShowObject::Stop() {
    // The playback is freed at once, so Run must test stopped_ before it touches playback_ again.
    playback_.reset();
    fileName_.clear();
    World()->view3DOn = 1;
    SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(static_cast<CProcess*>(this)));
    initialised_ = false;
    stopped_ = true;
}

int CDirectShowObject::Run() {
    if (stopped_) return 1;
    if (!initialised_ && !Init()) {
        MessageReport("CDirectShowObject:  Unable to initialize DirectShow animation!");
        Stop();
        return 1;
    }
    // Every queued message is read, but a second skip key must not request another deletion.
    for (PostedMessage m; GetMessage(m), m.group != 0;)
        if (m.group == kGroupInput && SkipsAVideo(m.id) && !stopped_) Stop();
    if (stopped_) return 1;
    if (playback_->Update() != platform::MovieResult::Ok) {
        Stop();
        return 1;
    }
    platform::Surface* back = Movies().backBuffer ? Movies().backBuffer(World()) : nullptr;
    if (back) {
        const platform::Rect& rect = playback_->SourceRect();
        back->BltFast(rect.left, rect.top, playback_->Sample(), &rect, platform::kFastWait);
    }
    // A missing or failed flip returns 0, which stops the execute list.
    return Movies().flip && Movies().flip() ? 1 : 0;
}
