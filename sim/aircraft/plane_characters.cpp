// The player's typed characters: the tactical display's scale, the throttle in tenths and,
// in developer mode, the engine switch, the reports, the repair and the moves.
#include <algorithm>

#include "app/kernel/game_world.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr int32_t kScaleFirst = 0, kScaleLast = 5;
constexpr int32_t kGroundScaleFirst = 3;  // the ground and landing modes show only the wide scales

}  // namespace

void CPlaneObject::CharacterKey(uint32_t c) {
    if (!human) return;
    switch (c) {
        case '<':
        case ',': StepTsdScale(-1); break;
        case '>':
        case '.': StepTsdScale(1); break;
        case '_':
        case '-': throttle = std::max(throttle - 0.1f, 0.0f); break;
        case '+':
        case '=': throttle = std::min(throttle + 0.1f, 1.0f); break;
        default:
            if (World()->developerMode) DeveloperCharacter(c);
            break;
    }
}

void CPlaneObject::StepTsdScale(int direction) {
    int32_t first = kScaleFirst;
    if (masterMode != 1 && masterMode != 3) {
        // An approach holds the scale it chose.
        if (approachRecord) return;
        first = kGroundScaleFirst;
    }
    if (direction > 0)
        tsdScaleIndex = tsdScaleIndex >= kScaleLast ? first : tsdScaleIndex + 1;
    else
        tsdScaleIndex = tsdScaleIndex <= first ? kScaleLast : tsdScaleIndex - 1;
}
