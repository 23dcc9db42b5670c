#pragma once
#include "app/math/vector_math.h"

// The visibility test every instance's Draw applies first (world axes, feet): 1 when a sphere
// of `radius` at `position` reaches into the cone of half-angle 37.5 degrees around the unit
// `forward` axis from `eye` and lies closer than 132000 ft, or when the eye is inside the
// sphere; else 0. Callers pass the camera's right axis as well; the test does not use it.
int IsInViewCone(float radius, const Vector3& position, const Vector3& eye, const Vector3& forward,
                 const Vector3& right);
