#pragma once
// The body of a motion model file (kind 1): variants of levels of detail of parts, each part a
// name, an id, a reference point, a radius, a second value and its meshes, each level ending in
// its box tree. Written on the model writer's frame and mesh records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/kit/model/model_writer.h"

struct KitMotionPart {
    std::string name;
    int32_t id = 0;          // moving parts are matched by it
    Vector3 referencePoint;  // file axes
    float radius = 0;        // feet
    float second = 0;        // kept by the game as it stands
    std::vector<KitMeshRecord> meshes;
};

// A node of a level's box tree; the game reads and keeps it.
struct KitBoxNode {
    std::string name;
    Vector3 vectors[3];
    std::shared_ptr<KitBoxNode> children[2];  // shared, so that levels copy
};

struct KitMotionLod {
    std::string name;
    uint32_t switchDistance = 0;  // feet; 0 is the articulated level
    uint32_t scaleWithDistance = 0;
    float scaleFactor = 1;
    float radius = 0;  // feet at unit scale
    std::vector<KitMotionPart> fixedParts;
    std::vector<KitMotionPart> movingParts;
    std::shared_ptr<KitBoxNode> boxTree;
};

struct KitMotionVariant {
    std::string name;
    int32_t id = 0;
    std::vector<KitMotionLod> lods;
};

struct KitMotionModel {
    uint32_t version = 1;
    std::vector<KitMaterial> materials;
    std::vector<KitMotionVariant> variants;
};

// The game refuses a box tree deeper than this.
inline constexpr int kKitMaxBoxTreeDepth = 64;

// The whole file through `writer`, whose checking refuses what the game would refuse (a mesh
// without its material, a name it cannot hold). A box tree deeper than the game reads is
// refused too unless `checkTree` is off, as tests making broken files turn it.
bool WriteMotionModel(const KitMotionModel& model, ModelWriter& writer, std::string& error, bool checkTree = true);
