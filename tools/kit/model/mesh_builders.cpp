/*
 * Builds triangle meshes with unit normals and texture coordinates for boxes, wedges, lofted
 * bodies, cylinders, cones and flat grids. Each shape checks its arguments before it creates a
 * Builder, because creating one empties the output mesh; a refused call thus leaves the caller's
 * mesh alone. The Builder settles the winding of each triangle from its vertex normals, so a shape
 * may list corners in either direction but must give outward normals. Cylinders and cones are
 * lofts of two sections and leave the rest of their checks to the loft.
 */
#include "tools/kit/model/mesh_builders.h"

#include <cmath>
#include <initializer_list>

#include "tools/kit/model/model_writer.h"

using platform::device3d::Vertex;

namespace {

constexpr uint64_t kMaxVertices = 65536;  // what 16-bit indices reach
constexpr float kTwoPi = 6.28318530717958647692f;

Vector3 Position(const Vertex& v) { return {v.x, v.y, v.z}; }
Vector3 NormalOf(const Vertex& v) { return {v.nx, v.ny, v.nz}; }
Vector3 Diff(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecSub(out, a, b);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return VecCross(out, a, b);
}
Vector3 Unit(const Vector3& v) {
    Vector3 out;
    return VecNormalize(out, v);
}

bool AllFinite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

using kit::Refuse;

bool FitsIndices(uint64_t vertices, std::string& error) {
    if (vertices <= kMaxVertices) return true;
    return Refuse(error, "the shape needs " + std::to_string(vertices) + " vertices, more than 16-bit indices reach");
}

// Appends vertices and triangles; every triangle is turned clockwise as seen from the side its
// vertex normals point to.
class Builder {
public:
    explicit Builder(KitMesh& mesh) : mesh_(mesh) { mesh_ = KitMesh{}; }

    uint16_t Add(const Vector3& p, const Vector3& n, float u, float v) {
        // Normals may come in at any length; the loft passes raw cross products.
        const Vector3 unit = Unit(n);
        mesh_.vertices.push_back(Vertex{p.x, p.y, p.z, unit.x, unit.y, unit.z, u, v});
        return uint16_t(mesh_.vertices.size() - 1);
    }

    void Triangle(uint16_t a, uint16_t b, uint16_t c) {
        const Vertex &va = mesh_.vertices[a], &vb = mesh_.vertices[b], &vc = mesh_.vertices[c];
        // Only the sign of the dot product counts, so the three normals are summed without
        // scaling. For the corners (0,0,0), (1,0,0), (1,0,1) of a flat grid the cross product is
        // (0,-1,0) against normals of (0,1,0); the sign is negative, and b and c change places.
        const Vector3 facing = Cross(Diff(Position(vb), Position(va)), Diff(Position(vc), Position(va)));
        Vector3 outward, sum;
        VecAdd(outward, VecAdd(sum, NormalOf(va), NormalOf(vb)), NormalOf(vc));
        if (VecDot(facing, outward) < 0)
            mesh_.triangles.push_back({a, c, b});
        else
            mesh_.triangles.push_back({a, b, c});
    }

    // A flat face: its corners in order around it, fanned from the first.
    void Face(std::initializer_list<Vector3> corners, const Vector3& normal) {
        // The table limits a face to four corners. Each face adds its own vertices, so faces that
        // meet at an edge keep different normals there.
        static const float kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const uint16_t first = uint16_t(mesh_.vertices.size());
        int i = 0;
        for (const Vector3& c : corners) {
            Add(c, normal, kUV[i][0], kUV[i][1]);
            ++i;
        }
        // Four corners give (0, 1, 2) and (0, 2, 3), three give (0, 1, 2) alone. A fan like this
        // needs a convex face.
        for (int k = 1; k + 1 < i; ++k) Triangle(first, uint16_t(first + k), uint16_t(first + k + 1));
    }

private:
    KitMesh& mesh_;
};

bool CheckExtent(const Vector3& low, const Vector3& high, std::string& error) {
    if (!AllFinite({low.x, low.y, low.z, high.x, high.y, high.z}))
        return Refuse(error, "the corners must be finite numbers");
    if (!(low.x < high.x && low.y < high.y && low.z < high.z))
        return Refuse(error, "the low corner must lie below the high corner on every axis");
    return true;
}

// Comparing exactly with 0 is enough, because CheckLoft refuses a section with just one half size
// at 0 or with a negative one.
bool IsPoint(const LoftSection& s) { return s.halfWidth == 0 && s.halfHeight == 0; }

Vector3 RingPoint(const LoftSection& s, int j, int segments) {
    // The modulo makes the seam column repeat column 0 exactly; the sine of a rounded full turn is
    // not quite 0 and would leave a gap.
    const float a = kTwoPi * float(j % segments) / float(segments);
    return {s.x + s.halfWidth * std::cos(a), s.y + s.halfHeight * std::sin(a), s.z};
}

bool CheckLoft(const std::vector<LoftSection>& sections, int segments, std::string& error) {
    if (segments < 3) return Refuse(error, "a round shape needs at least 3 segments");
    if (sections.size() < 2) return Refuse(error, "a loft needs at least 2 sections");
    for (size_t i = 0; i < sections.size(); ++i) {
        const LoftSection& s = sections[i];
        const std::string which = "section " + std::to_string(i);
        if (!AllFinite({s.z, s.x, s.y, s.halfWidth, s.halfHeight}))
            return Refuse(error, which + " must hold finite numbers");
        if (!IsPoint(s) && !(s.halfWidth > 0 && s.halfHeight > 0))
            return Refuse(error, which + " must be a point or have both half sizes above 0");
        // LoftNormal points outwards only while z rises from section to section. Two points in a
        // row would have no surface between them.
        if (i > 0 && !(s.z > sections[i - 1].z)) return Refuse(error, which + " must lie ahead of the one before");
        if (i > 0 && IsPoint(s) && IsPoint(sections[i - 1])) return Refuse(error, which + " joins two points");
    }
    const uint64_t caps = uint64_t(!IsPoint(sections.front())) + uint64_t(!IsPoint(sections.back()));
    return FitsIndices((sections.size() + caps) * uint64_t(segments + 1), error);
}

// The outward normal of ring point (i, j) from its neighbours around and along; at a point
// section, that of the triangle the point closes in column j.
Vector3 LoftNormal(const std::vector<LoftSection>& s, int i, int j, int n) {
    const int last = int(s.size()) - 1;
    if (IsPoint(s[size_t(i)])) {
        const int ring = i == 0 ? 1 : i - 1;
        const Vector3 a = RingPoint(s[size_t(ring)], j, n), b = RingPoint(s[size_t(ring)], j + 1, n);
        const Vector3 tip = RingPoint(s[size_t(i)], j, n);
        // Around from a to b, then along z towards or away from the tip.
        return i == 0 ? Cross(Diff(b, a), Diff(a, tip)) : Cross(Diff(b, a), Diff(tip, a));
    }
    // j + n - 1 is the column before j without going negative. On a circle at j = 0, around points
    // to +y and along to +z, and their cross product to +x, away from the axis.
    const Vector3 around = Diff(RingPoint(s[size_t(i)], j + 1, n), RingPoint(s[size_t(i)], j + n - 1, n));
    // An end section takes its own ring in place of the missing neighbour. At the base of a cone
    // of radius 1 and length 2, along is (-1, 0, 2) in column 0, and the normal has the direction
    // (2, 0, 1), leaning towards the tip.
    const Vector3 along =
        Diff(RingPoint(s[size_t(i < last ? i + 1 : i)], j, n), RingPoint(s[size_t(i > 0 ? i - 1 : i)], j, n));
    return Cross(around, along);
}

// The rim is added again instead of reusing the body's ring, whose normals point sideways, so the
// edge stays hard. The texture is a disc within the unit square: angle 0 falls on (1, 0.5), a
// quarter turn on (0.5, 1).
void Cap(Builder& b, const LoftSection& s, int segments, float facing) {
    const Vector3 normal{0, 0, facing};
    const uint16_t centre = b.Add({s.x, s.y, s.z}, normal, 0.5f, 0.5f);
    const uint16_t first = uint16_t(centre + 1);
    for (int j = 0; j <= segments; ++j) {
        const float a = kTwoPi * float(j) / float(segments);
        b.Add(RingPoint(s, j, segments), normal, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (int j = 0; j < segments; ++j) b.Triangle(centre, uint16_t(first + j), uint16_t(first + j + 1));
}

}  // namespace

bool BuildBox(const Vector3& low, const Vector3& high, KitMesh& out, std::string& error) {
    if (!CheckExtent(low, high, error)) return false;
    Builder b(out);
    const float lo[3] = {low.x, low.y, low.z}, hi[3] = {high.x, high.y, high.z};
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes span the face. Its corners run around the edge as Face needs, and one
        // order serves both sides because Triangle corrects the winding. Six faces give 24
        // vertices and 12 triangles.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            // Every corner is made of the same low and high values, so shared corners are equal.
            auto corner = [&](bool uHigh, bool vHigh) {
                float p[3];
                p[axis] = side ? hi[axis] : lo[axis];
                p[u] = uHigh ? hi[u] : lo[u];
                p[v] = vHigh ? hi[v] : lo[v];
                return Vector3{p[0], p[1], p[2]};
            };
            float n[3] = {0, 0, 0};
            n[axis] = side ? 1.0f : -1.0f;
            b.Face({corner(false, false), corner(true, false), corner(true, true), corner(false, true)},
                   {n[0], n[1], n[2]});
        }
    }
    return true;
}

bool BuildWedge(const Vector3& low, const Vector3& high, KitMesh& out, std::string& error) {
    if (!CheckExtent(low, high, error)) return false;
    Builder b(out);
    const float lx = low.x, ly = low.y, lz = low.z, hx = high.x, hy = high.y, hz = high.z;
    b.Face({{lx, ly, lz}, {hx, ly, lz}, {hx, ly, hz}, {lx, ly, hz}}, {0, -1, 0});
    b.Face({{lx, ly, lz}, {hx, ly, lz}, {hx, hy, lz}, {lx, hy, lz}}, {0, 0, -1});
    // The slope falls from full height at low z to the bottom at high z. Its normal swaps depth
    // and height: with depth 4 and height 3 the slope runs along (0, 3, -4) and the normal is (0,
    // 4, 3), whose dot product is 12 - 12 = 0.
    b.Face({{lx, ly, hz}, {hx, ly, hz}, {hx, hy, lz}, {lx, hy, lz}}, {0, hz - lz, hy - ly});
    b.Face({{lx, ly, hz}, {lx, ly, lz}, {lx, hy, lz}}, {-1, 0, 0});
    b.Face({{hx, ly, hz}, {hx, ly, lz}, {hx, hy, lz}}, {1, 0, 0});
    return true;
}

bool BuildLoftedFuselage(const std::vector<LoftSection>& sections, int segments, KitMesh& out, std::string& error) {
    if (!CheckLoft(sections, segments, error)) return false;
    Builder b(out);
    const int count = int(sections.size());
    // One ring a section, its first point repeated at the end for the texture seam.
    const int ring = segments + 1;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j <= segments; ++j) {
            // The second texture coordinate goes by section number, not by z: the middle one of
            // three sections gets 0.5 wherever it lies.
            b.Add(RingPoint(sections[size_t(i)], j, segments), LoftNormal(sections, i, j % segments, segments),
                  float(j) / float(segments), float(i) / float(count - 1));
        }
    }
    for (int i = 0; i + 1 < count; ++i) {
        for (int j = 0; j < segments; ++j) {
            // A point section has a full row of vertices too, so one formula serves all sections:
            // with 8 segments a row is 9 long, and row 2, column 3 is vertex 21.
            const auto at = [&](int row, int col) { return uint16_t(row * ring + col); };
            // Next to a point the quad is one triangle, closed by the point's copy of column j,
            // whose normal is that triangle's.
            if (IsPoint(sections[size_t(i + 1)])) {
                b.Triangle(at(i, j), at(i, j + 1), at(i + 1, j));
            } else {
                // If section i is a point, its columns j and j + 1 coincide and this triangle
                // would have no area.
                if (!IsPoint(sections[size_t(i)])) b.Triangle(at(i, j), at(i, j + 1), at(i + 1, j + 1));
                b.Triangle(at(i, j), at(i + 1, j + 1), at(i + 1, j));
            }
        }
    }
    if (!IsPoint(sections.front())) Cap(b, sections.front(), segments, -1.0f);
    if (!IsPoint(sections.back())) Cap(b, sections.back(), segments, 1.0f);
    return true;
}

bool BuildCylinder(const RoundSpec& spec, KitMesh& out, std::string& error) {
    // The negated comparisons refuse a NaN as well.
    if (!(spec.radius > 0) || !(spec.zFrom < spec.zTo))
        return Refuse(error, "a cylinder needs a radius above 0 and zFrom below zTo");
    return BuildLoftedFuselage(
        {{spec.zFrom, spec.x, spec.y, spec.radius, spec.radius}, {spec.zTo, spec.x, spec.y, spec.radius, spec.radius}},
        spec.segments, out, error);
}

bool BuildCone(const RoundSpec& spec, KitMesh& out, std::string& error) {
    if (!(spec.radius > 0) || !(spec.zFrom != spec.zTo))
        return Refuse(error, "a cone needs a radius above 0 and its tip away from its base");
    const LoftSection base{spec.zFrom, spec.x, spec.y, spec.radius, spec.radius};
    const LoftSection tip{spec.zTo, spec.x, spec.y, 0, 0};
    // Sections must rise in z, so a tip at the lower z goes first: base at 5 and tip at 0 give
    // tip, base, and the base is capped facing +z. A NaN end passes the test above and is refused
    // by CheckLoft.
    return BuildLoftedFuselage(
        spec.zFrom < spec.zTo ? std::vector<LoftSection>{base, tip} : std::vector<LoftSection>{tip, base},
        spec.segments, out, error);
}

bool BuildFlatGrid(float width, float length, int columns, int rows, float height, KitMesh& out, std::string& error) {
    if (!AllFinite({width, length, height}) || !(width > 0) || !(length > 0))
        return Refuse(error, "a grid needs a finite width and length above 0");
    if (columns < 1 || rows < 1) return Refuse(error, "a grid needs at least one column and one row");
    // 255 by 255 cells need 256 * 256 = 65536 vertices and just pass; 256 by 256 cells are
    // refused.
    if (!FitsIndices(uint64_t(columns + 1) * uint64_t(rows + 1), error)) return false;
    Builder b(out);
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const float u = float(c) / float(columns), v = float(r) / float(rows);
            // One corner lies at x = 0, z = 0. Cells share their vertices, since the whole grid
            // has a single normal.
            b.Add({width * u, height, length * v}, {0, 1, 0}, u, v);
        }
    }
    const auto at = [columns](int c, int r) { return uint16_t(r * (columns + 1) + c); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            b.Triangle(at(c, r), at(c + 1, r), at(c + 1, r + 1));
            b.Triangle(at(c, r), at(c + 1, r + 1), at(c, r + 1));
        }
    }
    return true;
}
