// Stick effect files: refused with a reason, or read as parameters within the format's ranges.
#include "platform/input/effect_file.h"
#include "tests/fuzz/fuzz_support.h"

using namespace platform;

// Parses the whole input once as text; a refusal ends the run after its reason is checked, so the
// parameters are examined only when the parser has accepted them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HapticEffectParams p;
    std::string error;
    if (!ParseEffectText(std::string(reinterpret_cast<const char*>(data), size), p, &error)) {
        fuzz::Require(!error.empty());
        return 0;
    }
    fuzz::Require(p.magnitude >= -10000 && p.magnitude <= 10000 && p.offset >= -10000 && p.offset <= 10000);
    fuzz::Require(p.phase <= 35999 && p.direction <= 35999 && p.gain <= 10000);
    // -1 is allowed besides 0 to 31.
    fuzz::Require(p.triggerButton >= -1 && p.triggerButton <= 31);
    // A zero period passes only for a constant wave.
    fuzz::Require(p.wave == HapticWave::Constant || p.periodUs > 0);
    fuzz::Require(p.durationUs <= 0x7FFFFFFFu || p.durationUs == kHapticInfinite);
    fuzz::Require(p.envelope.attackLevel <= 10000 && p.envelope.fadeLevel <= 10000);
    return 0;
}
