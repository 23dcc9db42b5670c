#pragma once
// What the target manager needs of the munitions: the explosion of a destroyed ground element.
// The munitions implement it with an explosion object (model 102, kind 53) at rest at the point,
// shooter code 99, scaled by the element's explosion scale. Without one no explosion is made.
#include "app/math/vector_math.h"

class ElementExplosions {
public:
    virtual void ExplodeElement(const Vector3& at, float scale) = 0;

protected:
    ~ElementExplosions() = default;
};
