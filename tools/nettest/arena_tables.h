#pragma once
#include "tools/nettest/online_tables.h"

// The online protocol's in-flight groups (arna 18, bg 15, pc 30, pi 14, rm 3, wp 16) as the
// test servers know them, with the field sizes the protocol states for each message.
namespace nettest {

struct ArenaMessageRow {
    OnlineMessage message;
    int fieldBytes;
};

const ArenaMessageRow* ArenaMessages(int* count);

namespace arena {
enum : uint8_t { kRm = 3, kPi = 14, kBg = 15, kWp = 16, kArna = 18, kPc = 30 };
enum : uint8_t { kFillSlot = 0, kUpdate = 1, kPlaneDamage = 2 };
}  // namespace arena

}  // namespace nettest
