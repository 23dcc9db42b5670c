#pragma once
// What the network screens give the menu process: the records that only they can read, and
// whether the menus' radio chat changed. Null until those screens install them; the records
// then only ask for a network update.
#include <cstdint>

class CGameWorld;
class CRadioChat;
struct CMenuPage;
namespace platform {
class MemoryBlock;
}

struct MenuNetworkHooks {
    // A player's record for the network player screen (page 31); the record is the poster's.
    void (*playerUpdate)(CMenuPage* page, const platform::MemoryBlock* record, CGameWorld* world) = nullptr;
    // The two-player game's settings for the host (page 30, join form) or the joining side
    // (page 43).
    void (*sessionBlob)(CMenuPage* page, const platform::MemoryBlock* record) = nullptr;
    // True when the chat's history or typed line changed since the last ask.
    bool (*chatChanged)(CRadioChat* chat) = nullptr;
};
inline MenuNetworkHooks menuNetworkHooks;
