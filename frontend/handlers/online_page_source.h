#pragma once
// What the online arena's map and comm pages (39, 40) read of the arena session and ask of the
// menus' radio chat. The network layer installs it at start-up; while none is installed the
// pages see no players and no base damage, and "exit online" closes no connection.
#include <cstdint>

class CGameWorld;

// A remote player as the map shows it: world axes (x north, y east), feet, and the side.
struct OnlinePlayer {
    float x = 0.0f, y = 0.0f;
    int32_t side = 0;
};

class OnlinePageSource {
public:
    // The player of slot 1 to 31; false when the slot holds none or there is no session.
    virtual bool PlayerState(CGameWorld* world, int32_t slot, OnlinePlayer* player) = 0;
    // The damage in percent of an arena object (4 to 13 are the map's bases); false when the
    // session does not know it.
    virtual bool ObjectDamage(CGameWorld* world, int32_t index, uint32_t* percent) = 0;
    // The id the service gave this player's call sign; 0 before a login.
    virtual uint32_t OwnPlayerId() = 0;
    // Closes the connection to the game server.
    virtual void ExitOnline(CGameWorld* world) = 0;
    // The menus' chat opens its line again on its channel.
    virtual void ReopenChat(CGameWorld* world) = 0;

protected:
    ~OnlinePageSource() = default;
};

// The installed source, or null.
inline OnlinePageSource* onlinePageSource = nullptr;
