#pragma once
// The force model of the carriers: a lift of the carrier's weight perpendicular to the air
// flow in its symmetry plane, so that a level carrier keeps its height and its velocity.
#include "sim/moving/force.h"

class CPlaneObject;

class CCarrierForce : public CForce {
public:
    // A missing aero data member leaves errorFlag set: the carrier then falls under gravity.
    CCarrierForce(CPlaneObject* owner, const char* member);

    void ApplyForces() override;
    void ComputeForces(Vector3* force, Vector3* moment, float* status, Vector3* scale) override;
};
