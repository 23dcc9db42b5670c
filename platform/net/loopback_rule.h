#pragma once
#include <cstdint>

namespace platform::net_detail {

// VZ_NET_LOOPBACK_ONLY=1: nothing may leave the machine.
bool LoopbackOnly();
bool IsLoopbackAddress(uint32_t address);
// The longest piece of a wait, so that a stop request is seen at once.
inline constexpr int kWaitSliceMs = 50;

}  // namespace platform::net_detail
