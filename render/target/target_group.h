#pragma once
// A ground-target group of the target database, placed on the terrain and drawn by its target
// instance, with the elements that hits damage one by one.
#include <cstdint>
#include <vector>

#include "app/math/vector_math.h"

class CSceneObject;
class CTargetInstance;

struct TargetElement {
    int32_t globalId = 0;  // id + group id x 1000
    int32_t id = 0;        // the part shown and its zone, equal to the element's index
    uint32_t counted = 0;  // counts towards the group's damage total and destruction
    int32_t variant = 0;   // shown now; 1 once destroyed (the wreck)
    uint8_t flags = 0;     // stored
    float values[2] = {};  // stored
    int32_t reserved = 0;
    int32_t damageLimit = 0;
    int32_t damage = 0;      // never above the limit
    Vector3 groundPoint;     // world feet
    Vector3 referencePoint;  // where explosions and area damage aim
    float explosionScale = 1.0f;
    int32_t onlineIndex = -1;
};

struct CTargetGroup {
    CTargetInstance* instance = nullptr;  // made and removed through the scene's render list 3
    std::vector<TargetElement> elements;
    Vector3 position;  // world feet
    CSceneObject* scene = nullptr;
    int32_t groupId = 0;
    int32_t modelId = 0;  // 200 + the index of the group's mesh
    int32_t side = 1;
    int32_t damage = 0;       // taken by the counted elements
    int32_t damageTotal = 0;  // the counted elements' limits
    int32_t type = 6;
    int32_t scoreValue = 0;
    uint32_t shown = 1;  // the tactical display shows only groups with this set
};

// The score value a destroyed group of this type is worth.
int32_t TargetScoreValue(int32_t type);
