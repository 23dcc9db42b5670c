#pragma once
// The peer-session side of the modem, serial and network screens: their settings blob and
// player table over the multiplayer records, their chat record and the menus' radio chat.
class NetworkScreenServices;

// The one instance, which InstallNetworkServices() hands to the front end.
NetworkScreenServices& PeerNetworkScreenServices();
