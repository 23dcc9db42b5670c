#pragma once
// The aircraft's force model: lift follows the pitch command's load factor through a commanded
// angle of attack, pitch and roll are rate-command laws whose outputs act as angular
// accelerations, yaw a damped rudder law with weathercock stability, thrust engine power over
// speed; near a runway or deck a spring-damper ground contact with friction, an arresting
// pull, a nose-wheel and a wing-levelling moment takes over. One force and one moment in body
// axes (x forward, y right, z down; lb and rad/s^2) go into the owner's sums per sub-step;
// gravity and the integration are the aircraft's.
#include "sim/moving/force.h"

class CGameWorld;
class CPlaneObject;

class CAeroForce : public CForce {
public:
    // Reads the aero data member (a missing one leaves errorFlag set), places the engine parts
    // of models 19 and 20, fills the owner's gun working tables and gives the pilot the type's
    // top speed. A wing area, an induced-drag divisor or a roll break point that a step divides
    // by and that cannot be divided by is reported with its value and sets errorFlag.
    CAeroForce(CPlaneObject* owner, const char* member);

    void ApplyForces() override;
    // Force (lb, body axes) and moment; status 0 and scale (1, 1, 1).
    void ComputeForces(Vector3* force, Vector3* moment, float* status, Vector3* scale) override;

    // Working values of the last computation, for the displays and the stick shaker.
    float DragCoef() const { return workingBlock[kDragCoef]; }
    float RollRateLimit() const { return workingBlock[kRollRateLimit]; }
    float CommandedAlpha() const { return workingBlock[kCommandedAlpha]; }
    float LiftCoef() const { return workingBlock[kLiftCoef]; }
    float CommandedPitchRate() const { return workingBlock[kCommandedPitchRate]; }

    CGameWorld* World = nullptr;

private:
    enum WorkingValue {
        kDragCoef,
        kRollRateLimit,
        kCosAlphaApprox,
        kAlphaCopy,
        kCommandedAlpha,
        kLiftCoef,
        kCommandedPitchRate,
    };
    bool CheckDivisors(const char* member);
    CPlaneObject* Plane() const;
};

// The ApplyForces of the aircraft and carrier models: computes, then adds the force and the
// moment to the owner's sums.
void ApplyComputedForces(CForce& model, CPlaneObject& plane);
