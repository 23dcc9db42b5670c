#pragma once
#include <cstdint>

// What the mission director reads of an aircraft. The aircraft object implements it; the
// director looks for it among the scene's aircraft (category 1).
class DirectorAircraft {
public:
    // Set on the aircraft the player flies.
    virtual bool IsHumanPlane() const = 0;
    // The mission vehicle index, the id senders name it by.
    virtual int32_t ObjectId() const = 0;
    virtual int32_t WingStoreType() const = 0;
    virtual int32_t CenterStoreType() const = 0;
    // Fuel left in the internal tanks and in the external ones; the landing bonus counts it.
    virtual float InternalFuel() const = 0;
    virtual float ExternalFuel() const = 0;

protected:
    ~DirectorAircraft() = default;
};
