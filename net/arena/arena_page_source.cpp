/*
 * Answers the online pages' questions from the world's arena session, the player id and the radio
 * chat. Without a session the state queries return false, and without a chat ReopenChat does
 * nothing.
 */
#include "net/arena/arena_page_source.h"

#include "app/kernel/game_world.h"
#include "frontend/handlers/online_page_source.h"
#include "net/arena/arena_session.h"
#include "net/chat/radio_chat.h"
#include "net/online/game_connection.h"
#include "net/online/id_kern.h"

namespace {

class SessionPageSource final : public OnlinePageSource {
public:
    // On false, *player is left untouched. The height is fetched but not passed on.
    bool PlayerState(CGameWorld* world, int32_t slot, OnlinePlayer* player) override {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        int side = 0;
        if (!world->arenaSession || !world->arenaSession->GetPlayerState(slot, &x, &y, &z, &side)) return false;
        *player = OnlinePlayer{x, y, side};
        return true;
    }
    bool ObjectDamage(CGameWorld* world, int32_t index, uint32_t* percent) override {
        return world->arenaSession && world->arenaSession->GetObjectDamage(index, percent);
    }
    uint32_t OwnPlayerId() override { return GetOwnPlayerId(); }
    void ExitOnline(CGameWorld*) override { CloseGameConnection(); }
    void ReopenChat(CGameWorld* world) override {
        if (world->radioChat) world->radioChat->RepostChannelKey();
    }
};

}  // namespace

OnlinePageSource* ArenaPageSource() {
    // One object without state serves all callers and lives until the program ends; nobody may
    // delete it.
    static SessionPageSource source;
    return &source;
}
