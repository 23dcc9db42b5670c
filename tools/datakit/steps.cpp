#include "tools/datakit/datakit.h"

// Each subsystem adds its step here, in the order the tree needs them.

const DataKitStepEntry kDataKitSteps[] = {
    {nullptr, nullptr},
};
