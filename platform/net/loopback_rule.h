#pragma once
#include <cstdint>

namespace platform::net_detail {

// VZ_NET_LOOPBACK_ONLY=1: nothing may leave the machine.
bool LoopbackOnly();
bool IsLoopbackAddress(uint32_t address);
// Milliseconds from now until the deadline for waits sliced so that a stop request is seen.
inline constexpr int kWaitSliceMs = 50;

}  // namespace platform::net_detail
