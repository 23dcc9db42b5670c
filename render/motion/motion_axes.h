#pragma once
// Small geometry shared by the motion code. Model files are y up: a file point (x, y, z) is
// the world point (z, x, -y) (north, east, down).
#include "app/math/vector_math.h"

inline Vector3 FileToWorld(const Vector3& p) { return Vector3{p.z, p.x, -p.y}; }

inline float PointDistance(const Vector3& a, const Vector3& b) {
    Vector3 d;
    return VecLength(VecSub(d, a, b));
}

// The point of the segment from `start` along the unit direction over `length` that lies
// nearest to `centre`: the start when the projection is 0 or less, the end at the length or
// beyond.
inline Vector3 NearestPointOnSegment(const Vector3& start, const Vector3& end, const Vector3& unit, float length,
                                     const Vector3& centre) {
    Vector3 toCentre, point;
    const float t = VecDot(unit, VecSub(toCentre, centre, start));
    if (t <= 0.0f) return start;
    if (t >= length) return end;
    return VecAdd(point, start, VecScaleLeft(point, t, unit));
}
