#pragma once
#include <cstdint>

#include "platform/video/video_types.h"

class CGameWorld;
namespace platform {
class Surface;
class SoundDevice;
}  // namespace platform

// What an animation needs of the blit manager: a picture queued on its every-frame list.
// The blit manager implements it.
class VideoBlitQueue {
public:
    virtual int AddStaticBlt(int32_t x, int32_t y, platform::Surface* surface, const platform::Rect& source,
                             uint32_t flags) = 0;

protected:
    ~VideoBlitQueue() = default;
};

// The calls the movies make into modules that own the display and the sound: the frame's
// back buffer and its flip (the frame sets them when it builds its view), and the sound
// manager's device for movie sound. Unset calls mean: no back buffer, a failed flip, no sound.
struct MovieHooks {
    platform::Surface* (*backBuffer)(CGameWorld* world) = nullptr;
    int (*flip)() = nullptr;
    platform::SoundDevice* (*soundDevice)(CGameWorld* world) = nullptr;
};
MovieHooks& Movies();
