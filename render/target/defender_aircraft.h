#pragma once
// What the target manager needs of an aircraft to wake the defenders of a ground target: who
// flies it and how damaged it is, and a way to send its pilot against the shooter. The aircraft
// implements it beside its world object (category 1); one that does not is never alerted.
#include <cstdint>

class CWorldObject;

class DefenderAircraft {
public:
    virtual int32_t DefenderVehicleIndex() const = 0;  // the mission vehicle index
    virtual bool DefenderIsHuman() const = 0;
    virtual int32_t DefenderSide() const = 0;
    virtual float DefenderDamage() const = 0;
    virtual float DefenderDamageLimit() const = 0;
    // The controller takes the shooter as its assigned target and best hostile, and engages it
    // at any range.
    virtual void EngageShooter(CWorldObject* shooter) = 0;

protected:
    ~DefenderAircraft() = default;
};
