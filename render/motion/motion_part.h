#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/math/vector_math.h"
#include "render/model/model_mesh.h"

// One part of a motion model's level of detail: meshes with a name and an id, a reference
// point and a radius. Everything is in the model file's axes (y up).
struct MotionPart {
    std::string name;
    Vector3 boxMin;
    Vector3 boxMax;
    Vector3 referencePoint;
    Vector3 pivot;  // where the part turns; set when the parts are arranged
    std::vector<std::unique_ptr<CModelMesh>> meshes;
    float radius = 0.0f;  // feet
    float second = 0.0f;  // read and kept as it stands
    int32_t id = 0;
};

// Moves the part's turning point to the origin of its vertices: the pivot is kept and taken
// off every vertex position.
void PartRecentre(MotionPart& part, const Vector3& pivot);
