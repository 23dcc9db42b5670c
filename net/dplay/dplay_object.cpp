// The session object in the world's holder, the application's identifier, the user name the
// sessions are named after, and the error posts.
#include "net/dplay/dplay_object.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "net/dplay/dplay_session.h"
#include "platform/base/log.h"
#include "platform/base/user_name.h"

namespace {

// Counts characters without the terminator; the buffer below adds one byte for it.
constexpr size_t kMaxUserName = 40;

}  // namespace

platform::PeerGuid DPlayApplicationGuid() {
    return {{0x55, 0x96, 0x5D, 0x61, 0xB9, 0x8D, 0x11, 0xD1, 0xB7, 0x75, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}

// Turns an exception from the constructor or the allocation into a log line and null, so callers
// test a pointer and need no handler.
DPlayObject* DPlayCreate() {
    try {
        return new DPlayObject();
    } catch (const std::exception& e) {
        platform::LogLine("The peer session could not be made: %s", e.what());
        return nullptr;
    }
}

// Covers a null world, a missing holder and an empty holder at once, so callers have one null to
// test.
DPlayObject* DPlayObjectOf(CGameWorld* world) {
    return world && world->dplayInfo ? static_cast<DPlayObject*>(world->dplayInfo->directPlay) : nullptr;
}

uint32_t DPlaySessionHost(CGameWorld* world) {
    const DPlayObject* object = DPlayObjectOf(world);
    return object ? object->session.HostId() : 0;
}

// The session is closed first, then the holder is emptied, and the object is deleted last. A
// repeated call finds null and returns, so several cancel paths may each release.
void DPlayRelease(CGameWorld* world) {
    DPlayObject* object = DPlayObjectOf(world);
    if (!object) return;
    object->session.Close();
    world->dplayInfo->directPlay = nullptr;
    world->dplayInfo->playerId = 0;
    delete object;
}

// `connected` serves as the host flag here: the system and join message handlers test it to decide
// whether this machine acts as host. Without a holder nothing is written, not even dplayHost.
void DPlaySetHostFlag(CGameWorld* world, uint32_t host) {
    if (!world || !world->dplayInfo) return;
    world->dplayInfo->connected = host;
    // The two-player mission gives player 1 the host's aircraft.
    world->dplayInfo->playerNumber = host ? 1 : 0;
    world->dplayHost = host;
}

void DPlayPostError(CGameWorld* world, int32_t code, const std::string& text) {
    platform::LogLine("Peer session: %s (%d)", text.c_str(), int(code));
    if (!world || !world->postOffice) return;
    // The block holds exactly the text's bytes with no terminator, so a reader must take the
    // length from the block's size.
    auto block = std::make_unique<platform::MemoryBlock>(text.size());
    std::copy(text.begin(), text.end(), block->data());
    DeliverRecord(*world->postOffice, kGroupNetwork, kNetSessionError, MsgWord(uint32_t(code)), 0, std::move(block));
}

std::string DPlaySystemUserName() {
    char name[kMaxUserName + 1] = {};
    return platform::SystemUserName(name, sizeof name) ? std::string(name) : std::string("unknown");
}

// The array reference makes sizeof the full 100, not a pointer's size. A 120-byte name gives n =
// 99 and the terminator lands in into[99].
void DPlayCopyName(char (&into)[100], const std::string& name) {
    const size_t n = std::min(name.size(), sizeof into - 1);
    std::memcpy(into, name.data(), n);
    into[n] = '\0';
}

// An empty first byte counts as no name. The world is not tested for null here; the caller must
// have done it.
void DPlayEnsureUserName(CGameWorld* world) {
    if (!world->dplayUserName[0]) DPlayCopyName(world->dplayUserName, DPlaySystemUserName());
}
