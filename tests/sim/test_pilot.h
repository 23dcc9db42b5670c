#pragma once
// A pilot that flies nothing, for the tests of what the pilot base holds and reads.
#include "sim/control/control.h"

namespace fixtures {

struct TestPilot : CControl {
    using CControl::CControl;
    void Update() override {}
};

}  // namespace fixtures
