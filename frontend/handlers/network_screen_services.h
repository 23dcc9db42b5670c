#pragma once
// What the modem, serial and network screens (pages 30, 43 and 31) need of the peer-session
// layer, which the front end cannot include: the two-player game's settings blob, the network
// screen's player table, the records they send and the menus' radio chat. The network layer
// installs it at start-up; while none is installed the screens run but send and read nothing.
#include <cstdint>
#include <memory>

#include "frontend/handlers/network_player.h"
#include "frontend/pages/menu_page.h"
#include "platform/base/memory_block.h"

class CGameWorld;
class CRadioChat;

// The two-player game's settings as the modem screens keep them in the page's screen-data block.
// Weapon values: 1 to 7 weapon ids, 10 none chosen, 0 the aircraft cannot carry it, 9 not chosen yet.
struct TwoPlayerSettings : CMenuPage::ScreenData {
    static constexpr uint32_t kWeaponNone = 10, kWeaponUnset = 9, kWeaponBarred = 0;

    uint32_t separationMiles = 1;
    uint32_t startAltitude = 3000;  // feet
    uint32_t hostAircraft = 1;
    uint32_t joinerAircraft = 7;
    uint32_t hostCentreWeapon = kWeaponUnset;
    uint32_t hostWingWeapon = kWeaponUnset;
    uint32_t joinerCentreWeapon = kWeaponUnset;
    uint32_t joinerWingWeapon = kWeaponUnset;
    uint32_t hostReady = 0;
    uint32_t joinerReady = 0;
};

// The network screen's player table in the page's screen-data block: slot 0 is this machine's
// player, slots 1 to 7 the others as their records arrive.
class NetworkPlayerTable : public CMenuPage::ScreenData {
public:
    static constexpr int kSlots = 8;

    virtual NetworkPlayer Player(int slot) const = 0;
    virtual void SetOwnPlayer(const NetworkPlayer& player) = 0;
    virtual void Reset() = 0;
    // A received player record (a short one is ignored) into its slot and the world.
    virtual void Update(const platform::MemoryBlock& record, CGameWorld* world) = 0;
};

class NetworkScreenServices {
public:
    // A settings blob of the options, its header words left for the sender.
    virtual platform::MemoryBlock SessionBlob(const TwoPlayerSettings& settings) = 0;
    // The other machine's part of its blob: the joiner's on the host, the host's on the joiner,
    // with the separation and altitude held to what the screens offer.
    virtual void TakeSessionBlob(const platform::MemoryBlock& blob, bool host, TwoPlayerSettings& settings) = 0;
    virtual std::unique_ptr<NetworkPlayerTable> NewPlayerTable() = 0;
    // This machine's player record from the world's fields, header words left for the sender.
    virtual platform::MemoryBlock PlayerRecord(const CGameWorld& world) = 0;
    virtual platform::MemoryBlock ChatRecord(const char* senderName, int32_t channel, const char* text) = 0;
    // Opens the chat's typed line again on its current channel.
    virtual void RepostChannelKey(CRadioChat* chat) = 0;
    // True when the chat's history or typed line changed since the last ask.
    virtual bool ChatChanged(CRadioChat* chat) = 0;
    // Ends the peer session: 0 when done.
    virtual int32_t Shutdown(CGameWorld* world) = 0;

protected:
    ~NetworkScreenServices() = default;
};

// The installed services, or null.
inline NetworkScreenServices* networkScreenServices = nullptr;
