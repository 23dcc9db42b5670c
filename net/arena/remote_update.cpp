// What the server says about the other players: joins, leaves, damage, the bgUPDATE samples
// and the server clock they are stamped with.
#include <algorithm>
#include <cstdlib>

#include "net/arena/arena_state.h"
#include "net/arena/bg_group.h"
#include "net/arena/wire_int.h"
#include "net/kernel/pk_kern.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kFarSampleMs = 500;
constexpr int kFarSamplesBeforeJump = 8;
constexpr int32_t kOffsetStepMs = 2;
// A signed 16-bit offset in these units reaches about 294,900 feet from the base, against 32,767
// feet for a fine offset in single feet.
constexpr double kCoarseUnitFeet = 9.0;

// The offset is local time minus server time, so adding it to a server stamp gives a local one.
// The count is of far samples in a row and a near one clears it.
struct ClockSync {
    int32_t offset = 0;
    bool started = false;
    int farCount = 0;
};

ClockSync clockSync;

// Joins, leaves and damage reach their record through this check, and callers must handle null.
// ArenaPlayerUpdate indexes the records itself with its own range tests.
RemotePlane* Record(int slotIndex) {
    ArenaState* session = CurrentArenaSession();
    if (!session || slotIndex < 0 || slotIndex >= kRemotePlanes) return nullptr;
    return &session->remote[slotIndex];
}

// The upper half of the slot is dropped and the lower read as signed: 0xFFFE is -2.
double Signed16(uint32_t slot) { return double(int16_t(slot & 0xFFFF)); }

// One packed word: velocity and acceleration components, attitude angle and its rate.
struct PackedAxis {
    double velocity, acceleration, angle, rate;
};

// Bits 0 to 8 are the velocity, 9 to 15 the rate, 16 to 23 the signed acceleration and 24 to 31
// the angle in 256 steps a turn. Velocity and rate are biased, so their zeros are 256 and 64. The
// word 0x40FE8364 gives 400 ft/s (356 - 256, times 4), 8 degrees per second (65 * 8 - 512), -8
// ft/s² and a quarter turn.
PackedAxis Unpack(uint32_t word) {
    return {double(int(word & 0x1FF) - 256) * 4.0, double(int8_t(word >> 16 & 0xFF)) * 4.0,
            double(word >> 24 & 0xFF) * kPi / 128.0, double(int(word >> 9 & 0x7F) * 8 - 512) * kPi / 180.0};
}

void TakeFine(RemotePlane& plane, const uint32_t* element, int32_t serverTime, const Vec3d& base) {
    using namespace bgUpdateLayout;
    // Each fine element has its own signed millisecond offset from the message's server time:
    // server time 50,000, clock offset 2,000 and element offset -120 give 51,880 on the local
    // clock.
    plane.sampleTime =
        WrappedSum(WrappedSum(int32_t(int16_t(element[kFineTimeOffset] & 0xFFFF)), clockSync.offset), serverTime);
    plane.receiveTime = ArenaNow();
    plane.received = base + Vec3d{Signed16(element[kFineOffsets]), Signed16(element[kFineOffsets + 1]),
                                  Signed16(element[kFineOffsets + 2])};
    // The first word carries x and the pitch, the second y and the roll, the third z and
    // the heading; attitudes are kept as (roll, pitch, heading).
    const PackedAxis x = Unpack(element[kFineWords]);
    const PackedAxis y = Unpack(element[kFineWords + 1]);
    const PackedAxis z = Unpack(element[kFineWords + 2]);
    plane.velocity = {x.velocity, y.velocity, z.velocity};
    plane.acceleration = {x.acceleration, y.acceleration, z.acceleration};
    plane.receivedAttitude = {y.angle, x.angle, z.angle};
    plane.rates = {y.rate, x.rate, z.rate};
    plane.coarse = 0;
}

void TakeCoarse(RemotePlane& plane, const uint32_t* element, int32_t serverTime, const Vec3d& base) {
    using namespace bgUpdateLayout;
    plane.receiveTime = ArenaNow();
    plane.sampleTime = WrappedSum(clockSync.offset, serverTime);
    // The offset is scaled before the base is added, so 100 means 900 feet from the base.
    plane.received = base + Vec3d{Signed16(element[kCoarseOffsets]), Signed16(element[kCoarseOffsets + 1]),
                                  Signed16(element[kCoarseOffsets + 2])} *
                                kCoarseUnitFeet;
    // With no motion the extrapolated point stays at the received position, and the aircraft
    // glides there over the long blend instead of being dead reckoned.
    plane.receivedAttitude = plane.acceleration = plane.rates = plane.velocity = Vec3d{};
    plane.coarse = 1;
}

void MarkSampled(RemotePlane& plane) {
    // hasData has to be read before it is set below; it is 0 only until the first sample after a
    // join.
    if (!plane.hasData) plane.firstSample = 1;
    plane.newSample = 1;
    plane.hasData = 1;
}

}  // namespace

void ArenaPlayerJoined(int slotIndex, uint32_t playerId, int sideCode, int typeCode) {
    RemotePlane* plane = Record(slotIndex);
    if (!plane) return;
    plane->present = 1;
    // The record may still hold the drawn state of the slot's last player; clearing this makes the
    // next sample start fresh instead of blending from there.
    plane->hasData = 0;
    plane->playerId = playerId;
    plane->sideCode = sideCode;
    plane->typeCode = typeCode;
}

void ArenaPlayerLeft(int slotIndex) {
    if (RemotePlane* plane = Record(slotIndex)) plane->present = 0;
}

// Only stores the words; ApplyRemoteState compares them with the applied ones and passes changes
// to the slot.
void ArenaSetPlaneDamage(int slotIndex, uint32_t damageMask, uint32_t stateWord) {
    RemotePlane* plane = Record(slotIndex);
    if (!plane) return;
    plane->damageMask = damageMask;
    plane->stateWord = stateWord;
}

void ArenaClockSync(int32_t serverTime, int32_t now) {
    const int32_t sample = WrappedDifference(now, serverTime);
    if (!clockSync.started) {
        clockSync.offset = sample;
        clockSync.started = true;
        return;
    }
    const int32_t d = WrappedDifference(sample, clockSync.offset);
    if (std::llabs(int64_t(d)) > kFarSampleMs) {
        // The ninth far sample in a row takes the count past 8 and jumps; later far ones jump at
        // once until a near sample clears the count.
        if (++clockSync.farCount > kFarSamplesBeforeJump) clockSync.offset = sample;
    } else {
        clockSync.farCount = 0;
    }
    // Runs for far samples too, with d as it was before a jump. A d of 0 steps down, so under
    // steady samples an offset of 1000 goes to 998 and back rather than settling.
    clockSync.offset = WrappedSum(clockSync.offset, d > 0 ? kOffsetStepMs : -kOffsetStepMs);
}

int32_t ArenaClockOffset() { return clockSync.offset; }
void ArenaClockResetForTests() { clockSync = ClockSync{}; }

void ArenaPlayerUpdate(const NetMsg& message) {
    ArenaState* session = CurrentArenaSession();
    if (!session) return;
    using namespace bgUpdateLayout;
    const int32_t serverTime = int32_t(message.slot[kServerTime]);
    // Comes before the elements because both kinds turn server time into local time with the
    // offset updated here.
    ArenaClockSync(serverTime, ArenaNow());
    const Vec3d base{double(int32_t(message.slot[kBase])), double(int32_t(message.slot[kBase + 1])),
                     double(int32_t(message.slot[kBase + 2]))};
    // A message handed over locally was never decoded, so its counts are held to the arrays.
    const uint32_t fineCount = std::min(message.slot[kFineCount], uint32_t(kElements));
    for (uint32_t i = 0; i < fineCount; ++i) {
        const uint32_t* element = &message.slot[kFineFirst + i * kFineSlots];
        // The low five bits can give 31, one past the last record, so that value is skipped.
        // Coarse elements compare the whole slot instead of masking it.
        const int slotIndex = int(element[kFineSlotByte] & 31);
        if (slotIndex >= kRemotePlanes) continue;
        RemotePlane& plane = session->remote[slotIndex];
        TakeFine(plane, element, serverTime, base);
        MarkSampled(plane);
    }
    // Coarse elements are taken after the fine ones, so a slot named in both ends up with the
    // coarse sample.
    const uint32_t coarseCount = std::min(message.slot[kCoarseCount], uint32_t(kElements));
    for (uint32_t i = 0; i < coarseCount; ++i) {
        const uint32_t* element = &message.slot[kCoarseFirst + i * kCoarseSlots];
        if (element[kCoarseSlotByte] >= uint32_t(kRemotePlanes)) continue;
        RemotePlane& plane = session->remote[element[kCoarseSlotByte]];
        TakeCoarse(plane, element, serverTime, base);
        MarkSampled(plane);
    }
}
