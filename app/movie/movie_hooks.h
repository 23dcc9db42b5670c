#pragma once
#include <cstdint>

#include "platform/video/video_types.h"

class CGameWorld;
namespace platform {
class Surface;
}

// What an animation needs of the blit manager: a picture queued on its every-frame list.
// The blit manager implements it.
class VideoBlitQueue {
public:
    virtual int AddStaticBlt(int32_t x, int32_t y, platform::Surface* surface, const platform::Rect& source,
                             uint32_t flags) = 0;

protected:
    ~VideoBlitQueue() = default;
};

// The frame's calls a full-screen movie makes: the back buffer it draws on and the flip that
// shows it. The application sets them when it builds its view and clears them when it
// releases it; unset, there is no back buffer and the flip fails.
struct MovieHooks {
    platform::Surface* (*backBuffer)(CGameWorld* world) = nullptr;
    int (*flip)() = nullptr;
};
MovieHooks& Movies();
