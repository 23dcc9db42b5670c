// The remote players' decoding and dead reckoning: a bgUPDATE whose fine and coarse arrays,
// counts and server time are the input, into records that are all present, then 100 frames of
// stepping at frame steps the input also gives. No record or slot may end up with a value that
// is not finite, and nothing is written outside the tables.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "net/arena/arena_state.h"
#include "net/arena/bg_group.h"
#include "net/kernel/pk_kern.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kFrames = 100;

bool Finite(const Vec3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

void RequireFinite(const RemotePlane& p) {
    for (const Vec3d* v :
         {&p.received, &p.extrapolated, &p.positionOffset, &p.drawn, &p.velocity, &p.acceleration, &p.attitude,
          &p.attitudeOffset[0], &p.attitudeOffset[1], &p.receivedAttitude, &p.drawnAttitude, &p.rates})
        fuzz::Require(Finite(*v));
}

void RequireFinite(const ArenaSlot& s) {
    fuzz::Require(Finite(s.position, 3) && Finite(s.velocity, 3) && Finite(s.acceleration, 3) &&
                  Finite(s.attitude, 3) && Finite(s.rates, 3));
    fuzz::Require(s.damagePercent >= 0 && s.damagePercent <= 100);
}

NetMsg message;
ArenaState session;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ArenaResetForTests();
    ArenaClockResetForTests();
    session = ArenaState{};
    for (RemotePlane& p : session.remote) p.present = 1;
    SetCurrentArenaSession(&session);
    // The first four bytes are the frame steps' seed and the local clock's start; the rest fill
    // the message's slots as they would be after decoding.
    uint32_t seed = 0;
    const size_t head = size < 4 ? size : 4;
    message = NetMsg{};
    message.group = 15;
    message.id = bgUPDATE;
    if (size > 0) {
        std::memcpy(&seed, data, head);
        std::memcpy(message.slot, data + head, std::min(size - head, sizeof message.slot));
    }
    ArenaAdvanceClock(int32_t(seed));
    ArenaPlayerUpdate(message);
    for (int frame = 0; frame < kFrames; ++frame) {
        seed = seed * 214013u + 2531011u;
        ArenaAdvanceClock(int32_t(uint32_t(ArenaNow()) + (seed >> 16 & 0x3FF)));
        for (int i = 0; i < kRemotePlanes; ++i) {
            RemotePlane& p = session.remote[i];
            if (!p.hasData) {
                ResetRemoteSlot(session.slots[i + 1]);
                continue;
            }
            StepRemotePlane(p);
            ApplyRemoteState(session.slots[i + 1], p);
            RequireFinite(p);
            RequireFinite(session.slots[i + 1]);
        }
    }
    SetCurrentArenaSession(nullptr);
    return 0;
}
