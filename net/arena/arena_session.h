#pragma once
// The process that flies the player in an online arena. It starts the online kernels, runs
// the login dialog (133) and, while the player is online, is the one place where the flight
// and the online service meet: once a frame it polls the sockets, sends the player's state,
// chat, ground-object hits and hits scored on other players, writes what the server sent
// into the remote aircraft of the mission and hands incoming chat to the radio chat. It also
// holds the gun and damage geometry of each aircraft class for the remote aircraft.
//
// Only the world's current session (CGameWorld::arenaSession) takes part in the exchange; a
// session that is not, only drains its queue, freeing the chat records it owns.
#include <cstdint>

#include "app/kernel/arena_damage_query.h"
#include "app/kernel/process.h"
#include "net/arena/arena_state.h"
#include "sim/aircraft/gun_damage_geometry.h"

class CPlaneObject;
struct ObjectNode;

// The gun and damage geometry of one aircraft class, a copy of the aircraft's own fields.
using GunDamageRecord = GunDamageGeometry;

inline constexpr int kAircraftClasses = 10;
inline constexpr int kArenaLoginDialogId = 133;
inline constexpr int kLoginSaveCheckId = 1091;
inline constexpr int kLoginNameEditId = 1092;
inline constexpr int kLoginPasswordEditId = 1093;

// The table entry of a plane type: 0..6 as they are, 7..10 share 6, 11..13 are 7..9; above 13
// counts as 13, below 0 as 0.
int AircraftClassOf(int planeType);

class CArenaSession : public CProcess, public ArenaDamageQuery {
public:
    CArenaSession(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    ~CArenaSession() override;

    // The login dialog and the session start: 0 after a start (the world's online flag set),
    // the server login's code when it failed, 0 with the flag clear when cancelled.
    int Login();
    int Run() override;

    // A remote player's position (world axes) and side for the online map: 1 for a present
    // slot 1..31, else 0 with nothing written.
    int GetPlayerState(int slot, float* x, float* y, float* z, int* side) const;
    // Indices 4 to 13 are the arena map's ten bases; any other index is an object number.
    // False for an object number outside 1..1279, with nothing written.
    bool GetObjectDamage(int index, uint32_t* value) override;

    void LoadGunAndDamageData(const CPlaneObject& aircraft);
    void UseGunAndDamageData(CPlaneObject& aircraft);
    void CopyOwnPlaneState(CPlaneObject& aircraft);

    // The slot's state into its aircraft, and a slot without a player parked off the world.
    void PlaceRemotePlane(int slot);
    void ResetRemotePlane(int slot);

    ArenaState& State() { return state_; }

private:
    void InitNetwork();
    void ReadMessages(bool exchange);
    void CollectPlanes();
    void ForgetPlanes();
    void UpdateRemotePlanes();
    void NetStep();
    void SendOwnState();
    void SendChat();
    void SendObjectHits();
    void SendHitReports();
    void PostIncomingChat();
    bool IsWorldSession() const;

    ArenaState state_;
    int lastTunedChannel_ = 0;
    int clientReadySent_ = 0;
    int32_t lastUpdateTime_ = 0;
    int announcedType_ = 0;
    uint32_t lastStateWord_ = 0;
    char outgoingText_[kChatLineBytes] = {};
    int outgoingChannel_ = 0;
    char outgoingRecipient_[7] = {};
    // The aircraft are collected anew for each scene: a finished flight's are gone with it.
    const CProcess* collectedScene_ = nullptr;
    ObjectNode* collected_ = nullptr;
    GunDamageRecord gunDamage_[kAircraftClasses];
};

// The session's parts for the world's factory.
struct ArenaSessionParts;
ArenaSessionParts MakeArenaSession(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
int LoginArenaSession(CArenaSession* session);
// The aircraft's entries into the world's session, for its set-up hooks; each does nothing
// while the world has no session.
void LoadArenaGunAndDamage(CPlaneObject* aircraft);
void UseArenaGunAndDamage(CPlaneObject* aircraft);
void CopyArenaOwnPlaneState(CPlaneObject* aircraft);
