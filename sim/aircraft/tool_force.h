#pragma once
// The force model of the tool, the viewpoint the pilot moves freely over the terrain: each
// sub-step moves it directly by the stick and the throttle, at a speed proportional to its
// height, and holds it level against gravity.
#include "sim/moving/force.h"

class CPlaneObject;

class CToolForce : public CForce {
public:
    // A missing aero data member leaves errorFlag set: the tool then stays where it is.
    CToolForce(CPlaneObject* owner, const char* member);

    void ApplyForces() override;

    float climbGain = 2.0f;
};
