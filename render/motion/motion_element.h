#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/math/vector_math.h"

// How one element moves in one variant of its model, found when the model's parts are
// arranged. Axes are unit vectors in world axes (a file vector (x, y, z) stored as (z, x, -y));
// the pivot stays in the model file's axes.
struct MotionAxisRecord {
    int32_t valid = 0;
    Vector3 rotationAxis;
    Vector3 linearAxis;
    Vector3 pivot;
};

// One node of a motion's element tree: an element section of the profile, or the root of a
// motion kind, whose motion list holds the elements that start together.
class CMotionElement {
public:
    using List = std::vector<std::unique_ptr<CMotionElement>>;

    explicit CMotionElement(int axisRecordCount);
    // Chains of "Next" lists can be long: the tree is taken apart without recursion.
    ~CMotionElement();
    CMotionElement(const CMotionElement&) = delete;
    CMotionElement& operator=(const CMotionElement&) = delete;

    List children;               // the "Next" list, in file order
    List motions;                // a root's "Motions" list, in file order
    int32_t kind = 10;           // 1..9 for a root, 0 for an element
    float rotationRange = 0.0f;  // degrees
    float linearRange = 0.0f;    // hundredths of a foot
    int32_t rotationDirection = 0;
    int32_t linearDirection = 0;
    int32_t tenths = 0;      // duration, tenths of a second
    int32_t elementId = -1;  // the moved part's id; -1 for a root, which moves nothing
    int32_t inStartingPosition = 0;
    int32_t disableAfterMotion = 0;
    int32_t axisRecordCount;
    std::string name;                           // the section read
    std::vector<MotionAxisRecord> axisRecords;  // one per model variant
};

// Calls visit(element) for every element of the list and of their "Next" lists, depth first,
// each element before its children.
template <typename Visit>
void VisitElementsDepthFirst(const CMotionElement::List& list, Visit visit) {
    std::vector<CMotionElement*> pending;
    for (auto it = list.rbegin(); it != list.rend(); ++it) pending.push_back(it->get());
    while (!pending.empty()) {
        CMotionElement* element = pending.back();
        pending.pop_back();
        visit(*element);
        for (auto it = element->children.rbegin(); it != element->children.rend(); ++it) pending.push_back(it->get());
    }
}
