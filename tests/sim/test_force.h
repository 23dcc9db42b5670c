#pragma once
// A force model that produces nothing, for the tests of what the force base holds and reads.
#include "sim/moving/force.h"

namespace fixtures {

struct TestForce : CForce {
    using CForce::CForce;
    void ApplyForces() override {}
};

}  // namespace fixtures
