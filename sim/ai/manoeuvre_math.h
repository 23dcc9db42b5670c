#pragma once
// What the AI manoeuvres share: the aircraft a pilot flies, and vector expressions written the
// way the steering formulas read, each over the one vector module of the program.
#include "app/math/vector_math.h"
#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/waypoint_actions.h"
#include "sim/control/control.h"

namespace manoeuvre {

inline constexpr float kGravity = 32.17f;  // ft/s^2, as the AI's turn geometry takes it
inline constexpr float kMphToFps = 1.4667f;
inline constexpr float kPi = 3.1415927f;
inline constexpr float kFeetPerMile = 5280.0f;

// The manoeuvres fly aircraft only: the pilot of a CPlaneObject.
inline CPlaneObject& Aircraft(const CControl& pilot) { return *static_cast<CPlaneObject*>(pilot.owner); }

// Data values the manoeuvres would divide by, one bit each of CControl::reportedDataFaults.
enum DataFault : uint32_t {
    kFaultRollBoostBand = 1u << 0,
    kFaultPitchBoostBand = 1u << 1,
    kFaultPatrolSpeed = 1u << 2,
    kFaultTurnOffset = 1u << 3,
};

// Reports `text` the first time the pilot meets `fault`; the caller then uses its safe value.
inline void ReportDataFaultOnce(CControl& pilot, DataFault fault, const char* text) {
    if (pilot.reportedDataFaults & fault) return;
    pilot.reportedDataFaults |= fault;
    LogPilotDataFault(pilot, "%s", text);
}

inline Vector3 operator+(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecAdd(out, a, b);
}
inline Vector3 operator-(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecSub(out, a, b);
}
inline Vector3 operator-(const Vector3& a) { return Vector3{} - a; }
inline Vector3 operator*(float s, const Vector3& v) {
    Vector3 out;
    return VecScaleLeft(out, s, v);
}
inline float Dot(const Vector3& a, const Vector3& b) { return VecDot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecCross(out, a, b);
}
inline float Length(const Vector3& v) { return VecLength(v); }
// Unit length; a vector shorter than the normalising floor comes out (nearly) zero.
inline Vector3 Unit(const Vector3& v) {
    Vector3 out;
    return VecNormalize(out, v);
}
inline Vector3 Horizontal(const Vector3& v) { return Vector3{v.x, v.y, 0.0f}; }
inline float Distance(const Vector3& a, const Vector3& b) { return Length(a - b); }
// The vector cut to `limit` feet when it is longer.
inline Vector3 CutTo(const Vector3& v, float limit) {
    const float length = Length(v);
    return length > limit ? (limit / length) * v : v;
}
// Clamp to [-1, 1], the bound every "clamp" of the steering formulas means unless it names one.
inline float Clamp1(float x) { return CControl::ClampSymmetric(x, 1.0f); }
inline float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

}  // namespace manoeuvre
