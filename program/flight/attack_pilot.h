#pragma once
// The play tool's attack: the stick and the fire key of a player who closes on another aircraft
// and fires at it, worked out afresh each pass from where both are.
#include <cstdint>

class CGameWorld;
class CPlaneObject;

// The aircraft the player flies; null while there is none.
const CPlaneObject* PlayerAircraft(const CGameWorld& world);

// The aircraft the attack goes for: in a peer-session game the nearest that another machine
// flies, else the nearest of another side; never one killed or parked off the world. Null
// when there is none within reach.
const CPlaneObject* AttackTarget(const CGameWorld& world, const CPlaneObject& own);

struct AttackInput {
    uint32_t stickX = 32768, stickY = 32768, stickZ = 32768;  // the stick's axes, 0 to 65535
    float throttle = 0.5f;                                    // what the Z axis stands for
    bool fire = false;                                        // the fire key held
};

// A lead pursuit: the wings rolled to put the point where the guns' rounds would meet the
// target above the canopy, the stick pulled towards it, the throttle set for a closing speed
// that falls with the range, and the fire key held while that point lies within the guns'
// reach and close to the nose.
AttackInput SteerAt(const CPlaneObject& own, const CPlaneObject& target);
