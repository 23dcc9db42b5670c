#pragma once
#include "platform/input/haptic.h"

union SDL_HapticEffect;

namespace platform {

// The edge between the game's units and SDL's: microseconds become milliseconds, levels 0 to
// 10000 (scaled by the effect's gain) become SDL's 0 to 32767, "infinite" becomes SDL's
// infinity, and button n becomes SDL's button n + 1 (0 is none). False for a wave SDL lacks.
bool ToSdlHapticEffect(const HapticEffectParams& params, SDL_HapticEffect& out);

}  // namespace platform
