#pragma once
#include <cstdint>

#include "frontend/handlers/network_player.h"
#include "platform/base/memory_block.h"

class CGameWorld;

// The players the network screens show: slot 0 is this machine's player, which the screen
// fills; the others come from the player records received, and fall silent after 15 s.
class CMultiplayerMenu {
public:
    static constexpr int kSlots = 8;
    static constexpr double kSilentSeconds = 15.0;

    // The player as the screens see it, and who sent it when.
    struct Slot : NetworkPlayer {
        double updated = 0;  // seconds of the program clock
        uint32_t player = 0;
    };

    CMultiplayerMenu() = default;
    void Reset();
    // A new player record of this machine's player from the world's fields.
    static platform::MemoryBlock ToBlob(const CGameWorld& world);
    // Takes a received player record (a short one is ignored) into its slot and the world.
    void Update(const platform::MemoryBlock& block, CGameWorld* world);

    Slot slots[kSlots];

private:
    void Forget(int slot, CGameWorld* world);
};
