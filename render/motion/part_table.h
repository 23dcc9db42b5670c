#pragma once
#include <cstdint>
#include <vector>

#include "app/math/vector_math.h"
#include "render/motion/motion_profile.h"

// The pose of one element of one variant, as the part motions leave it.
struct PartPose {
    int32_t id = 0;
    Vector3 position;  // world axes, relative to the instance
    Vector3 rotation[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};  // rows, world axes
    int32_t dirty = 0;  // to be copied into the instance's motion record
};

// The poses of one variant of a motion instance, one per part name of the model.
class CPartTable {
public:
    void Build(const PartIdMap& partIds);
    PartPose* Find(int32_t id);
    size_t Count() const { return poses_.size(); }

private:
    std::vector<PartPose> poses_;
};
