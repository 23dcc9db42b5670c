#pragma once
// What the helmet display's elements share: the blit manager they queue their copies with, and
// one queued copy of an artwork rectangle.
#include <cstdint>

#include "platform/base/geometry.h"

class CBltManager;
class CGameWorld;
namespace platform {
class Surface;
}

namespace hmd {

// A blit flag of the elements: 1 keys black out, 0 copies every pixel (the gun marks).
inline constexpr uint32_t kKeyed = 1, kOpaque = 0;

CBltManager* FindBlitManager(CGameWorld* world);

// One copy as an element queued it; a recorder installed by a test sees each one.
struct QueuedCopy {
    int32_t x = 0, y = 0;
    platform::Rect source;
    uint32_t flag = 0;
    int32_t list = 0;
    bool operator==(const QueuedCopy&) const = default;
};
using CopyRecorder = void (*)(const QueuedCopy& copy, void* context);
void SetCopyRecorder(CopyRecorder recorder, void* context);

// Queues `source` of the artwork at (x, y) on the list the display mode selects. Nothing is
// queued without artwork or a blit manager: a display whose artwork did not load stays blank.
void QueueCopy(CBltManager* blits, platform::Surface* art, int32_t x, int32_t y, const platform::Rect& source,
               uint32_t flag, int32_t mode);

// Degrees of an angle in radians, and the element's truncation toward zero (a value out of
// range or not finite gives 0).
double Degrees(double radians);
int32_t Trunc(double v);

}  // namespace hmd
