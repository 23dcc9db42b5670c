// Opening a session as its host or joining one, with the local player.
#include <algorithm>
#include <string>

#include "app/kernel/game_world.h"
#include "net/dplay/dplay_object.h"
#include "net/dplay/dplay_session.h"
#include "platform/base/thread.h"

namespace {

using platform::PeerResult;

// The own player, named after the world's user and told of arrivals by the receive event.
PeerResult CreateLocalPlayer(CGameWorld* world, DPlayObject& object) {
    // The id stays local until the call succeeds, so a failure leaves the world's player id as it
    // was; DPlayShutdown takes a non-zero id for a player to destroy.
    uint32_t id = 0;
    const PeerResult r = object.session.CreatePlayer(world->dplayUserName, world->dplayInfo->receiveEvent, &id);
    if (r == PeerResult::Ok) world->dplayInfo->playerId = id;
    return r;
}

// A failure of a cable or a modem says which device and what it answered.
int32_t Failed(CGameWorld* world, DPlayObject& object, PeerResult r) {
    // The text is copied before Close, so closing the session cannot change it.
    const std::string why = object.session.LastError();
    object.session.Close();
    const int32_t code = DPlayErrorFor(r);
    // With no text from the device nothing is posted, and the caller learns of the failure from
    // the code alone.
    if (!why.empty()) DPlayPostError(world, code, why);
    return code;
}

}  // namespace

// Both ends are inclusive and are clamped to the table: -2 to 1 marks places 0 and 1. Every place
// gets the own player's id, so the player must exist first.
void DPlayMarkPresent(CGameWorld* world, int first, int last) {
    for (int i = std::max(first, 0); i <= last && i < kNetPlayerSlots; ++i) {
        world->netPlayers.inUse[i] = 1;
        world->netPlayers.ids[i] = world->dplayInfo->playerId;
    }
}

// The host flag is set only once both the session and the player exist. If the player fails, the
// session just opened is closed again.
int32_t DPlayOpenSession(CGameWorld* world, uint32_t maxPlayers) {
    DPlayObject* object = DPlayObjectOf(world);
    if (!object) return DPERR_INVALIDOBJECT;
    // Comes before CreateLocalPlayer, which names the player from the world's user name.
    DPlayEnsureUserName(world);
    const platform::PeerSessionDesc desc{DPlayApplicationGuid(), {}, platform::kSessionKeepAlive | platform::kSessionMigrateHost,
                                         maxPlayers, world->dplaySessionName};
    PeerResult r = object->session.Open(desc, platform::PeerOpenMode::Host);
    if (r == PeerResult::Ok) r = CreateLocalPlayer(world, *object);
    if (r != PeerResult::Ok) return Failed(world, *object, r);
    DPlaySetHostFlag(world, 1);
    return DP_OK;
}

int32_t DPlayHostSession(CGameWorld* world) { return DPlayOpenSession(world, platform::kMaxSessionPlayers); }

int32_t DPlayHostTwoPlayerSession(CGameWorld* world) { return DPlayOpenSession(world, 2); }

// Replaces the world's user and session names with ones made from the system user: "ace" gives the
// session "ace - Vavezurodu".
int32_t DPlayHostModemSession(CGameWorld* world) {
    if (!world) return kDPlayFailure;
    const std::string user = DPlaySystemUserName();
    DPlayCopyName(world->dplayUserName, user);
    DPlayCopyName(world->dplaySessionName, user + " - Vavezurodu");
    const int32_t r = DPlayHostTwoPlayerSession(world);
    // The detailed code ends here: callers see only kDPlayFailure.
    if (r != DP_OK) return kDPlayFailure;
    // The host holds the first machine's four places of the two-player game.
    DPlayMarkPresent(world, 0, 3);
    DPlaySetHostFlag(world, 1);
    world->dplayLocalNetwork = 0;
    return DP_OK;
}

int32_t DPlayJoinSession(CGameWorld* world, const platform::PeerGuid& session) {
    DPlayObject* object = DPlayObjectOf(world);
    if (!object) return DPERR_INVALIDOBJECT;
    DPlayEnsureUserName(world);
    // The session is picked by its id alone; the flags, player limit and name are left zero or
    // empty, as DPlayOpenSession gives them when hosting.
    PeerResult r = object->session.Open(platform::PeerSessionDesc{DPlayApplicationGuid(), session, 0, 0, ""},
                                        platform::PeerOpenMode::Join);
    if (r == PeerResult::Ok) r = CreateLocalPlayer(world, *object);
    if (r != PeerResult::Ok) return Failed(world, *object, r);
    DPlaySetHostFlag(world, 0);
    return DP_OK;
}
