#pragma once
// What the modem screens and the network player screen share.
#include <cstddef>
#include <cstdint>

class CGameWorld;
struct CMenuPage;
namespace platform {
class MemoryBlock;
class Surface;
}  // namespace platform

// Sends a screen's record to every player, its header addressed to all and signed with this
// machine's player id; nothing goes out without a session.
void SendScreenRecord(CGameWorld* world, uint32_t netId, size_t size, platform::MemoryBlock block);
// The surface an element's first frame is cut from (the page bitmap for slot 0), an
// associated one loaded when it is not yet; null when it cannot be had. An absent name is the
// first element.
platform::Surface* ElementSurface(CMenuPage* page, const char* name);
