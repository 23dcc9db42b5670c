#pragma once
// What the AI's decisions and manoeuvres share: the aircraft a pilot flies (the owner of an AI
// controller is always an aircraft) and the few vector forms they all use.
#include <algorithm>

#include "app/math/vector_math.h"
#include "sim/aircraft/plane_object.h"
#include "sim/control/control.h"

inline CPlaneObject& PilotedAircraft(const CControl& control) { return *static_cast<CPlaneObject*>(control.owner); }

inline float Clamp1(float x) { return std::clamp(x, -1.0f, 1.0f); }

// Value forms of the maths' vector operations, so the manoeuvres read as their formulas.
inline Vector3 Sub(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecSub(out, a, b);
}
inline Vector3 Add(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecAdd(out, a, b);
}
inline Vector3 Scale(float s, const Vector3& v) {
    Vector3 out;
    return VecScaleLeft(out, s, v);
}
inline Vector3 Unit(const Vector3& v) {
    Vector3 out;
    return VecNormalize(out, v);
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecCross(out, a, b);
}
inline float Distance(const Vector3& a, const Vector3& b) { return VecLength(Sub(a, b)); }
