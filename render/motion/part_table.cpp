/*
 * Holds a flat list of poses that Build replaces whole and Find scans by id; a rebuild invalidates
 * pointers found earlier.
 */
#include "render/motion/part_table.h"

void CPartTable::Build(const PartIdMap& partIds) {
    poses_.clear();
    poses_.reserve(partIds.size());
    for (const auto& entry : partIds) {
        PartPose pose;
        pose.id = entry.second;
        poses_.push_back(pose);
    }
}

PartPose* CPartTable::Find(int32_t id) {
    for (PartPose& pose : poses_)
        if (pose.id == id) return &pose;
    return nullptr;
}
