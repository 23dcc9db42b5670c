#pragma once
#include <cstdint>

class CMotionElement;
class CPartTable;

// What a part motion needs of the instance whose parts it moves: the model's motions, one
// part table per variant, and the instance's motion records. The motion instance is the one
// in the game; tests drive the part motions through small stand-ins.
class PartMotionTarget {
public:
    // The root element of a motion kind of the instance's model, or null.
    virtual const CMotionElement* GetMotion(int kind) const = 0;
    virtual int VariantCount() const = 0;
    // The part table of a variant, or null when the model has no motion elements.
    virtual CPartTable* PartTable(int variant) = 0;
    virtual int MotionHasElement(int32_t id) const = 0;
    virtual void MotionAddElement(int32_t id) = 0;
    virtual void MotionRemoveElement(int32_t id) = 0;

protected:
    ~PartMotionTarget() = default;
};
