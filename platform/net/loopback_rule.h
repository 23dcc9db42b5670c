#pragma once
#include <cstdint>
#include <string>

namespace platform::net_detail {

// VZ_NET_LOOPBACK_ONLY=1: nothing may leave the machine.
bool LoopbackOnly();
bool IsLoopbackAddress(uint32_t address);
// True when the rule lets `address` (host order) be reached; otherwise logs "Refused to <what> ...".
bool AllowedPeer(uint32_t address, const char* what);
std::string DottedText(uint32_t address);
// The longest piece of a wait, so that a stop request is seen at once.
inline constexpr int kWaitSliceMs = 50;

}  // namespace platform::net_detail
