#pragma once
#include <cstdint>

#include "net/arena/rotations.h"

struct ArenaSlot;
struct NetMsg;

// The other players of the arena between the server's updates: each record moves its
// aircraft on by dead reckoning and, when a new update disagrees with where the aircraft is
// drawn, blends from the drawn state to the new one (position over 450 ms, 2,250 ms for the
// coarse updates of far players; attitude over 450 ms). Online axes (x = -world y,
// y = world x, z up), feet, seconds; times are local milliseconds that wrap at 2^32.
struct RemotePlane {
    int present = 0;
    int hasData = 0;
    int32_t sampleTime = 0;   // when the last received state was valid
    int32_t receiveTime = 0;  // when the last update arrived
    int newSample = 0;
    uint32_t playerId = 0;
    Vec3d received;
    Vec3d extrapolated;
    Vec3d positionOffset;  // drawn minus extrapolated at the last update
    Vec3d drawn;
    Vec3d velocity;
    Vec3d acceleration;
    Vec3d attitude;           // extrapolated (roll, pitch, heading)
    Vec3d attitudeOffset[2];  // drawn minus new image of the body x and y axes at 1,000 ft
    Vec3d receivedAttitude;
    Vec3d drawnAttitude;
    Vec3d rates;       // roll, pitch and heading rates, radians per second
    int sideCode = 0;  // side + 1
    int typeCode = 0;  // plane type + 1
    uint32_t appliedDamageMask = 0;
    uint32_t damageMask = 0;
    uint32_t appliedStateWord = 0;
    uint32_t stateWord = 0;
    int coarse = 0;
    // The first sample after a join starts where it is: there is no drawn state to blend from.
    int firstSample = 0;
};

inline constexpr int kRemotePlanes = 31;

// The handlers' entry points; each does nothing without a current session, and a slot index
// outside 0..30 is ignored.
void ArenaPlayerJoined(int slotIndex, uint32_t playerId, int sideCode, int typeCode);
void ArenaPlayerLeft(int slotIndex);
void ArenaSetPlaneDamage(int slotIndex, uint32_t damageMask, uint32_t stateWord);
// Decodes a bgUPDATE message into the records.
void ArenaPlayerUpdate(const NetMsg& message);

// The server-clock offset follows the samples (now minus server time) 2 ms an update and
// jumps only on the ninth successive sample more than 500 ms away. It lives for the whole run.
void ArenaClockSync(int32_t serverTime, int32_t now);
int32_t ArenaClockOffset();
void ArenaClockResetForTests();

// The per-frame step of one record on the session clock (ArenaNow, ArenaFrameStep).
void StepRemotePlane(RemotePlane& plane);
void RemotePlaneExtrapolate(RemotePlane& plane, double dtMs);
void RemotePlaneRotate(RemotePlane& plane, double dtMs);
void RemotePlaneBlendStep(RemotePlane& plane, double dtMs, int32_t sinceReceiveMs);
// Writes the record's drawn state into its slot, in world axes.
void ApplyRemoteState(ArenaSlot& slot, RemotePlane& plane);
void ResetRemoteSlot(ArenaSlot& slot);
