/*
 * Passes the elements' copies to the blit manager, showing each to an optional recorder first. The
 * recorder and its context are shared by all elements and replaced together.
 */
#include "cockpit/hmd/hmd_element.h"

#include "app/kernel/game_world.h"
#include "platform/base/float_convert.h"
#include "platform/video/surface.h"
#include "render/blit/blt_manager.h"

namespace hmd {

namespace {
CopyRecorder recorder_ = nullptr;
void* recorderContext_ = nullptr;
}  // namespace

void SetCopyRecorder(CopyRecorder recorder, void* context) {
    recorder_ = recorder;
    recorderContext_ = context;
}

// Null without a world, or when the object found is not a blit manager; QueueCopy then drops every
// copy.
CBltManager* FindBlitManager(CGameWorld* world) {
    return world ? dynamic_cast<CBltManager*>(world->FindObjectByType(kTypeBltManager)) : nullptr;
}

void QueueCopy(CBltManager* blits, platform::Surface* art, int32_t x, int32_t y, const platform::Rect& source,
               uint32_t flag, int32_t mode) {
    // Dropped copies are not recorded either.
    if (!blits || !art) return;
    if (recorder_) recorder_({x, y, source, flag, mode}, recorderContext_);
    // Any flag other than kKeyed copies without the colour key.
    blits->AddBlt(x, y, art, source, flag == kKeyed ? platform::kFastSrcColorKey : platform::kFastNoColorKey, mode);
}

double Degrees(double radians) { return radians * 57.29578; }

int32_t Trunc(double v) { return platform::TruncateOr<int32_t>(v, 0); }

}  // namespace hmd
