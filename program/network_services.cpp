#include "program/network_services.h"

#include "app/kernel/arena_session_factory.h"
#include "net/arena/arena_session.h"
#include "net/chat/radio_chat.h"
#include "sim/aircraft/plane_object.h"
#include "sim/setup/setup_object.h"

void InstallNetworkServices() {
    flightSetupHooks.makeRadioChat = MakeRadioChat;
    arenaSessionFactory.create = MakeArenaSession;
    arenaSessionFactory.login = LoginArenaSession;
    aircraftSetupHooks.loadArenaGunAndDamage = LoadArenaGunAndDamage;
    aircraftSetupHooks.useArenaGunAndDamage = UseArenaGunAndDamage;
    aircraftSetupHooks.copyArenaOwnState = CopyArenaOwnPlaneState;
}
