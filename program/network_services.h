#pragma once
// Makes the network subsystem known to the layers below it, which cannot call it: the radio
// chat of the network games' flights, the multiplayer process of the start-up, the main menu's
// peer-session games, menu chat and online login, the world's online arena session, what the
// online pages read of it, the menus' refresh on a chat change and the aircraft's entries into it. The program and the tools that run it call it beside
// InstallFlightProcesses().
void InstallNetworkServices();
