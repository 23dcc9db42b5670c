#pragma once
// Shapes for the sample models, as the meshes of model files hold them: points in file axes
// (x right, y up, z forward, feet), unit outward normals, and triangles clockwise seen from
// outside, so that the device's counter-clockwise culling drops the faces turned away.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/math/vector_math.h"
#include "platform/device3d/types.h"

struct KitMesh {
    std::vector<platform::device3d::Vertex> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;
};

// Each builder replaces `out`; false (with `error`) for a shape that cannot be built, such as
// one with no extent or more vertices than 16-bit indices reach.

// An axis-aligned box from `low` to `high`: four vertices a face with the face's normal,
// corners at exactly the same coordinates on every face that meets there, and each face one
// pair of coplanar triangles sharing a diagonal (what collision boxes are built from).
bool BuildBox(const Vector3& low, const Vector3& high, KitMesh& out, std::string& error);

// A ramp over the box from `low` to `high`: its top rises from low.y at the front (high.z) to
// high.y at the back (low.z). Flat faces, each with its own vertices.
bool BuildWedge(const Vector3& low, const Vector3& high, KitMesh& out, std::string& error);

// Round shapes along the z axis, centred on (x, y), smooth around and capped with flat ends.
struct RoundSpec {
    float x = 0, y = 0;
    float radius = 1;
    float zFrom = 0, zTo = 1;  // a cone's base lies at zFrom, its tip at zTo
    int segments = 12;         // at least 3
};
bool BuildCylinder(const RoundSpec& spec, KitMesh& out, std::string& error);
bool BuildCone(const RoundSpec& spec, KitMesh& out, std::string& error);

// A fuselage lofted through elliptical sections along z (strictly increasing). A section of
// zero size is a point (a nose or a tail); other ends are closed by flat caps.
struct LoftSection {
    float z = 0;
    float x = 0, y = 0;                   // centre
    float halfWidth = 0, halfHeight = 0;  // along x and y
};
bool BuildLoftedFuselage(const std::vector<LoftSection>& sections, int segments, KitMesh& out, std::string& error);

// A flat grid facing up at `height`, from (0, 0) to (width, length) in x and z, of columns x
// rows cells, texture coordinates 0 to 1 over it.
bool BuildFlatGrid(float width, float length, int columns, int rows, float height, KitMesh& out, std::string& error);
