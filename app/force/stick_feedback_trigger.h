#pragma once
#include <cstdint>

class CGameWorld;

// The aircraft's record of a hit taken, written when a projectile hits it.
struct AircraftHitRecord {
    int32_t marker = -1;  // -1: no hit pending
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    float angle = 0.0f;  // direction of the hit relative to the aircraft, radians
};

// What the trigger reads of the aircraft it watches; the aircraft object implements it.
class StickFeedbackAircraft {
public:
    virtual CGameWorld* FeedbackWorld() const = 0;
    virtual float FeedbackHeightAboveGround() const = 0;  // feet; below -5 it has struck the ground
    virtual bool FeedbackDestroyed() const = 0;
    virtual float FeedbackMachNumber() const = 0;
    virtual bool FeedbackStickShaker() const = 0;
    virtual float FeedbackFlaps() const = 0;       // 0 up to 1
    virtual float FeedbackAirDensity() const = 0;  // slugs per cubic foot
    virtual float FeedbackAirspeed() const = 0;    // ft/s
    virtual AircraftHitRecord& FeedbackHitRecord() = 0;

protected:
    ~StickFeedbackAircraft() = default;
};

// Looks at the player's aircraft once a frame and posts the stick-effect messages.
class CStickFeedbackTrigger {
public:
    CStickFeedbackTrigger() = default;

    void Bind(StickFeedbackAircraft* aircraft);
    void Reset();
    int Update();

private:
    void Post(uint32_t id, uint32_t p1, float p2);

    StickFeedbackAircraft* aircraft_ = nullptr;
    CGameWorld* world_ = nullptr;
};
