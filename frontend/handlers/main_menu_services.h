#pragma once
// What the main menu's two-player, network and online choices need of the multiplayer layer:
// the peer-session dialogs, the menus' radio chat and the online login. The network layer
// installs it at start-up; while none is installed each of those choices fails at its first
// step and the player stays on the main menu.
#include <cstdint>

class CExecuteList;
class CGameWorld;
class CPostOffice;
class CRadioChat;

class MainMenuServices {
public:
    // Releases a peer-session interface that an earlier session left in the world's holder.
    virtual void ReleaseLeftoverSession(CGameWorld* world) = 0;
    // The call-or-answer question of a modem game: true when the player calls.
    virtual bool ModemChoiceDialog(CGameWorld* world) = 0;
    // The session steps: 0 when done, else the peer-session error.
    virtual int32_t StartConnection(CGameWorld* world) = 0;
    virtual int32_t ModemSessionDialog(CGameWorld* world) = 0;
    virtual int32_t HostModemSession(CGameWorld* world) = 0;
    virtual int32_t LanSessionDialog(CGameWorld* world) = 0;
    virtual void Shutdown(CGameWorld* world) = 0;
    // Tells the player which peer-session error ended the attempt.
    virtual void ReportError(int32_t result) = 0;
    // A new radio chat for the menus; null when it could not be made.
    virtual CRadioChat* CreateRadioChat(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) = 0;
    virtual void SetChatDisabled(CRadioChat* chat, bool disabled) = 0;
    // The online login; the world's online flag tells whether it succeeded.
    virtual void StartArenaSession(CGameWorld* world) = 0;

protected:
    ~MainMenuServices() = default;
};

// The installed services, or null.
inline MainMenuServices* mainMenuServices = nullptr;

// Makes the menus' radio chat when the world has none and services are installed, disabled
// (its keys left to the page) or live.
void CreateMenuChat(CGameWorld* world, bool disabled);
