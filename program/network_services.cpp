/*
 * Connects the network code to the hooks, factories and service pointers that the menus, the world
 * and the aircraft call through. Most entries forward straight to a DirectPlay or arena function;
 * a few small adapters change the argument or result types. InstallNetworkServices stores them all
 * in globals, so it has to run before anything calls through those globals.
 */
#include "program/network_services.h"

#include <algorithm>

#include "app/kernel/arena_session_factory.h"
#include "app/kernel/game_world.h"
#include "frontend/handlers/main_menu_services.h"
#include "frontend/handlers/online_page_source.h"
#include "net/arena/arena_page_source.h"
#include "frontend/handlers/network_screen_services.h"
#include "net/arena/arena_session.h"
#include "net/chat/radio_chat.h"
#include "net/dplay/dplay_session.h"
#include "net/dplay/multiplayer_obj.h"
#include "net/dplay/network_screen_records.h"
#include "sim/aircraft/plane_object.h"
#include "sim/setup/setup_object.h"

namespace {

// The main menu's doors into the peer-session games, the online login and the menus' radio chat.
class NetworkMenuServices final : public MainMenuServices {
public:
    void ReleaseLeftoverSession(CGameWorld* world) override { DPlayShutdown(world); }
    // The dialog's answer is read from the world: a nonzero dplayModemCaller after the dialog
    // gives true.
    bool ModemChoiceDialog(CGameWorld* world) override {
        DPlayModemChoiceDialog(world);
        return world->dplayModemCaller != 0;
    }
    int32_t StartConnection(CGameWorld* world) override { return DPlayStartConnection(world); }
    int32_t ModemSessionDialog(CGameWorld* world) override { return DPlayModemSessionDialog(world); }
    int32_t HostModemSession(CGameWorld* world) override { return DPlayHostModemSession(world); }
    int32_t LanSessionDialog(CGameWorld* world) override { return DPlayLanSessionDialog(world); }
    void Shutdown(CGameWorld* world) override { DPlayShutdown(world); }
    void ReportError(int32_t result) override { DPlayReportError(result); }
    CRadioChat* CreateRadioChat(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) override {
        return MakeRadioChat(world, executeList, postOffice);
    }
    void SetChatDisabled(CRadioChat* chat, bool disabled) override { chat->SetDisabled(disabled); }
    void StartArenaSession(CGameWorld* world) override { world->StartArenaSession(); }
};

// The handler takes ownership of a memory block, while the hook receives a plain pointer and size.
// The bytes are therefore copied into a block of exactly that size, and the caller's buffer is
// left as it was.
void HandleSystemMessage(CGameWorld* world, const uint8_t* data, size_t size) {
    platform::MemoryBlock message(size);
    std::copy_n(data, size, message.data());
    DPlayHandleSystemMessage(world, std::move(message));
}

void ReportSessionError(uint32_t code) { DPlayReportError(int32_t(code)); }

// Gives -1 when the world has no multiplayer process. The cast also yields null for an object of
// another type, so that case ends in -1 too.
int32_t PeerSlot(CGameWorld* world, uint32_t player) {
    const auto* mp = dynamic_cast<const CMultiplayerObj*>(world->FindObjectByType(kTypeMultiplayer));
    return mp ? mp->SlotOfPlayer(player) : -1;
}

}  // namespace

void InstallNetworkServices() {
    // Static because mainMenuServices keeps its address after this function returns; a local
    // object would leave that pointer dangling.
    static NetworkMenuServices services;
    flightSetupHooks.makeRadioChat = MakeRadioChat;
    mainMenuServices = &services;
    networkScreenServices = &PeerNetworkScreenServices();
    // The three entries are matched by position, so their order must follow the members of the
    // hook structure.
    multiplayerSessionHooks = {HandleSystemMessage, DPlaySessionHost, ReportSessionError};
    SetMultiplayerProcessFactory(MakeMultiplayerProcess);
    arenaSessionFactory.create = MakeArenaSession;
    arenaSessionFactory.login = LoginArenaSession;
    aircraftSetupHooks.loadArenaGunAndDamage = LoadArenaGunAndDamage;
    aircraftSetupHooks.useArenaGunAndDamage = UseArenaGunAndDamage;
    aircraftSetupHooks.copyArenaOwnState = CopyArenaOwnPlaneState;
    aircraftSetupHooks.peerSlot = PeerSlot;
    onlinePageSource = ArenaPageSource();
}
