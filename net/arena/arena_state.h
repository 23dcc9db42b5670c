#pragma once
#include <cstdint>

#include "net/arena/arena_slot.h"
#include "net/arena/remote_plane.h"

class CGameWorld;
class CPostOffice;

// The tables of one arena session that the message handlers act on. The session owns one;
// the handlers reach it through the current-session pointer, which the session sets every
// frame before it polls the sockets. Until then (during the login's waits) nothing arriving
// finds a session, and it is ignored.

inline constexpr int kFieldObjects = 1280;
inline constexpr int kChatLines = 10;
inline constexpr int kChatLineBytes = 80;
inline constexpr int kPrivateChannel = 90;

struct ArenaState {
    CGameWorld* world = nullptr;
    CPostOffice* postOffice = nullptr;
    char chatLines[kChatLines][kChatLineBytes] = {};  // an empty text is a free line
    int chatChannels[kChatLines] = {};
    uint32_t pendingOwnDamageMask = 0;  // 0 nothing new
    RemotePlane remote[kRemotePlanes];  // record k serves slot k + 1
    ArenaSlot slots[kArenaSlots];
    int objectDamage[kFieldObjects] = {};       // 0 or 100 per ground object
    int pendingObjectHits[kFieldObjects] = {};  // percentages not yet sent
    int32_t config[4] = {};                     // the arena's configuration, kept as it came
};

ArenaState* CurrentArenaSession();
void SetCurrentArenaSession(ArenaState* session);

// The session clock in milliseconds and the step of the last frame.
int32_t ArenaNow();
int32_t ArenaFrameStep();
// Sets now; the frame step becomes the difference to the previous now.
void ArenaAdvanceClock(int32_t now);

// The operations of the handlers on the current session.
void ArenaSetObjectDamage(int object, int value);
void ArenaSetOwnDamage(uint32_t damageMask);
// "sender:text" into the first free line; with none free the line is dropped.
void ArenaAddChatLine(int channel, const char* senderName, const char* text);
// The server ends the flight: the mission director is told while the player has an aircraft;
// code 13 also clears the ground objects' damage.
void ArenaOnExitFlight(int code);
// The game connection's lost callback: the world's quit flag ends the flight. 0.
int ArenaOnConnectionLost(int index, const uint8_t* bytes, int length, int reason);

// Tests: no session and a clock at 0.
void ArenaResetForTests();
