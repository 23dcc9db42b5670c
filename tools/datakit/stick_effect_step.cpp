// The stick's effect files: the eight ".FRC" files the force-feedback stick loads.
#include <cstdio>

#include "tools/datakit/datakit.h"
#include "tools/kit/effect/effect_file_writer.h"

namespace {

// One row of the table below. The rows are filled by position, so fields can't be reordered
// without changing all of them, and two swapped numbers would still compile.
struct Effect {
    const char* file;
    const char* comment;
    platform::HapticWave wave;
    int32_t magnitude;
    // Length of one cycle in microseconds: 50000 gives 20 shakes a second, 70000 about 14. The
    // constant waves have no cycle and leave it at 0.
    uint32_t periodUs;
    uint32_t durationUs;
    uint32_t direction;
    // Empty braces leave the default envelope. Where a row fills it in, the first number repeats
    // the magnitude and the last is shorter than the duration, so a change to either should be
    // carried over here.
    platform::HapticEnvelope envelope;
};

constexpr uint32_t kUntilStopped = platform::kHapticInfinite;

// Guns rattle until their sound stops; kicks and bumps are short; the stick force holds.
const Effect kEffects[] = {
    {"50MjGun.FRC",
     "light machine guns: a fast rattle while firing",
     platform::HapticWave::SawtoothDown,
     3500,
     50000,
     kUntilStopped,
     0,
     {}},
    {"100MjGun.FRC",
     "heavy machine guns: a slower, harder rattle",
     platform::HapticWave::SawtoothDown,
     6000,
     70000,
     kUntilStopped,
     0,
     {}},
    {"Cannon.FRC",
     "cannon: one hard kick back",
     platform::HapticWave::Constant,
     8000,
     0,
     120000,
     0,
     {8000, 0, 0, 100000}},
    {"Impact.FRC",
     "a hit or the ground: a jolt from the side it came from",
     platform::HapticWave::Constant,
     10000,
     0,
     200000,
     0,
     {10000, 0, 0, 150000}},
    {"StickShaker.FRC", "stall warning: the stick shakes", platform::HapticWave::Sine, 3000, 60000, 250000, 0, {}},
    {"StickForce.FRC",
     "the steady pull of the controls in flight",
     platform::HapticWave::Constant,
     2000,
     0,
     kUntilStopped,
     18000,
     {}},
    {"SwitchClick.FRC", "a switch: a short click", platform::HapticWave::Constant, 5000, 0, 30000, 0, {}},
    {"Touchdown.FRC",
     "wheels on the runway: a falling bump",
     platform::HapticWave::SawtoothDown,
     7000,
     80000,
     300000,
     0,
     {7000, 0, 0, 200000}},
};

}  // namespace

// Stops at the first file that can't be written: files earlier in the table stay on disk and later
// ones are not tried.
bool BuildStickEffects(const DataKitContext& context) {
    for (const Effect& e : kEffects) {
        platform::HapticEffectParams p;
        p.wave = e.wave;
        p.magnitude = e.magnitude;
        p.periodUs = e.periodUs;
        p.durationUs = e.durationUs;
        p.direction = e.direction;
        p.envelope = e.envelope;
        std::string path = context.Out(std::string("StickEffects/") + e.file);
        if (!WriteEffectFile(path, p, e.comment)) {
            std::fprintf(stderr, "datakit: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
