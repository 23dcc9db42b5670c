/*
 * Keeps the pointer to the current session and the millisecond clock, both shared by the whole
 * program, and offers the operations through which message handlers change the session's tables.
 * Handlers only leave data or flags here; the session picks them up during its frame. Without a
 * current session these operations do nothing.
 */
#include "net/arena/arena_state.h"

#include <algorithm>
#include <cstring>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "net/arena/wire_int.h"

namespace {

// Channels the radio chat shows as they are; any other is a private message.
constexpr int kKeptChannels[] = {10, 11, 12, 20, 21, 22, 95, 97, 100, 101};
constexpr int kClearFieldCode = 13;

struct ArenaModule {
    ArenaState* session = nullptr;
    int32_t now = 0;
    int32_t frameStep = 0;
};

ArenaModule module;

}  // namespace

ArenaState* CurrentArenaSession() { return module.session; }
void SetCurrentArenaSession(ArenaState* session) { module.session = session; }

int32_t ArenaNow() { return module.now; }
int32_t ArenaFrameStep() { return module.frameStep; }

void ArenaAdvanceClock(int32_t now) {
    // Taken before now is overwritten: going from 1000 to 1016 gives a step of 16.
    module.frameStep = WrappedDifference(now, module.now);
    module.now = now;
}

void ArenaSetObjectDamage(int object, int value) {
    if (!module.session || object < 0 || object >= kFieldObjects) return;
    module.session->objectDamage[object] = value;
}

// A second mask arriving before the session reads the first replaces it.
void ArenaSetOwnDamage(uint32_t damageMask) {
    if (module.session) module.session->pendingOwnDamageMask = damageMask;
}

void ArenaAddChatLine(int channel, const char* senderName, const char* text) {
    ArenaState* session = module.session;
    if (!session) return;
    for (int line = 0; line < kChatLines; ++line) {
        char* out = session->chatLines[line];
        if (out[0]) continue;
        // Two of the 80 bytes are kept for the colon and the closing zero. A name of 8 characters
        // leaves 70 for the text, and the zero then falls on the last byte, 79. Longer input is
        // cut.
        const size_t nameLength = std::min(std::strlen(senderName), size_t(kChatLineBytes - 2));
        std::memcpy(out, senderName, nameLength);
        out[nameLength] = ':';
        const size_t textLength = std::min(std::strlen(text), size_t(kChatLineBytes - 2) - nameLength);
        std::memcpy(out + nameLength + 1, text, textLength);
        out[nameLength + 1 + textLength] = 0;
        const bool kept =
            std::find(std::begin(kKeptChannels), std::end(kKeptChannels), channel) != std::end(kKeptChannels);
        // Channel 100 stays as it is, while 42 is not in the list and is stored as 90.
        session->chatChannels[line] = kept ? channel : kPrivateChannel;
        return;
    }
}

void ArenaOnExitFlight(int code) {
    ArenaState* session = module.session;
    if (!session) return;
    // A planeType of -1 means no flight is running, so there is nothing for the director to end.
    if (session->slots[0].planeType != -1 && session->postOffice)
        session->postOffice->Deliver(kGroupMissionDirector, kDirectorEndNow, 0, 0, 0);
    if (code == kClearFieldCode) std::fill(std::begin(session->objectDamage), std::end(session->objectDamage), 0);
}

int ArenaOnConnectionLost(int, const uint8_t*, int, int) {
    if (module.session && module.session->world) module.session->world->netSessionEnded = 1;
    return 0;
}

void ArenaResetForTests() { module = ArenaModule{}; }
