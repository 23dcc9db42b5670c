/*
 * Adapts the multiplayer records, the menu's slot table and the chat calls to the interfaces that
 * the front end's screens work with. Settings pass between the screens' struct and the blob's
 * record through one copy helper, in both directions. The services object holds no data of its
 * own: state lives in the player tables it hands out and in the settings, world and chat that
 * callers pass in.
 */
#include "net/dplay/network_screen_records.h"

#include "app/kernel/address_book.h"
#include "frontend/handlers/network_screen_services.h"
#include "net/chat/chat_record.h"
#include "net/chat/radio_chat.h"
#include "net/dplay/dplay_session.h"
#include "net/dplay/multiplayer_menu.h"
#include "net/dplay/multiplayer_settings.h"

namespace {

// The screens' settings and the blob's record share their field names: one copy serves both ways.
template <class From, class To>
void CopySettings(const From& from, To& to) {
    // A setting added to both types needs its own line here; without one the code still compiles,
    // but the receiving side keeps its old value.
    to.separationMiles = from.separationMiles;
    to.startAltitude = from.startAltitude;
    to.hostAircraft = from.hostAircraft;
    to.joinerAircraft = from.joinerAircraft;
    to.hostCentreWeapon = from.hostCentreWeapon;
    to.hostWingWeapon = from.hostWingWeapon;
    to.joinerCentreWeapon = from.joinerCentreWeapon;
    to.joinerWingWeapon = from.joinerWingWeapon;
    to.hostReady = from.hostReady;
    to.joinerReady = from.joinerReady;
}

CMultiplayerSettings ToRecord(const TwoPlayerSettings& settings) {
    CMultiplayerSettings record;
    CopySettings(settings, record);
    return record;
}

class PlayerTable final : public NetworkPlayerTable {
    static_assert(kSlots == CMultiplayerMenu::kSlots);

public:
    NetworkPlayer Player(int slot) const override {
        // A slot outside 0 to kSlots - 1 gives a default NetworkPlayer instead of an access beyond
        // the table.
        return slot >= 0 && slot < kSlots ? NetworkPlayer(menu_.slots[slot]) : NetworkPlayer{};
    }
    // The assignment goes through the NetworkPlayer reference, so anything else that slot 0 holds
    // stays as it was.
    void SetOwnPlayer(const NetworkPlayer& p) override { static_cast<NetworkPlayer&>(menu_.slots[0]) = p; }
    void Reset() override { menu_.Reset(); }
    void Update(const platform::MemoryBlock& record, CGameWorld* world) override { menu_.Update(record, world); }

private:
    CMultiplayerMenu menu_;
};

class PeerScreenServices final : public NetworkScreenServices {
public:
    platform::MemoryBlock SessionBlob(const TwoPlayerSettings& settings) override { return ToRecord(settings).ToBlob(); }
    void TakeSessionBlob(const platform::MemoryBlock& blob, bool host, TwoPlayerSettings& settings) override {
        // The record starts from the current settings, so a field the chosen parser leaves alone
        // is copied back unchanged.
        CMultiplayerSettings record = ToRecord(settings);
        if (host)
            record.FromJoinBlob(blob);
        else
            record.FromBlob(blob);
        CopySettings(record, settings);
    }
    // The caller owns the table, and each table has its own menu state.
    std::unique_ptr<NetworkPlayerTable> NewPlayerTable() override { return std::make_unique<PlayerTable>(); }
    platform::MemoryBlock PlayerRecord(const CGameWorld& world) override { return CMultiplayerMenu::ToBlob(world); }
    platform::MemoryBlock ChatRecord(const char* senderName, int32_t channel, const char* text) override {
        return BuildChatRecord(kNetChat, senderName, "", channel, text);
    }
    void RepostChannelKey(CRadioChat* chat) override { chat->RepostChannelKey(); }
    // NameChanged() is called only when TextChanged() returns false.
    bool ChatChanged(CRadioChat* chat) override { return chat->TextChanged() || chat->NameChanged(); }
    int32_t Shutdown(CGameWorld* world) override { return DPlayShutdown(world); }
};

}  // namespace

NetworkScreenServices& PeerNetworkScreenServices() {
    static PeerScreenServices services;
    return services;
}
