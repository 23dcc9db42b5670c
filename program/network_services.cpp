#include "program/network_services.h"

#include "net/chat/radio_chat.h"
#include "net/dplay/multiplayer_obj.h"
#include "sim/setup/setup_object.h"

void InstallNetworkServices() {
    flightSetupHooks.makeRadioChat = MakeRadioChat;
    SetMultiplayerProcessFactory(MakeMultiplayerProcess);
}
