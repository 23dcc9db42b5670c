/*
 * Builds boxes, wedges, round shapes and grids and tests their geometry instead of fixed vertex
 * lists: closed surfaces, normals that point outwards, clockwise winding and exactly shared
 * corners. The checks compare positions, not indices, because faces that meet at a corner may have
 * vertices of their own there with different normals. Facing supplies the winding of a triangle,
 * and ExpectClosedAndOutward uses it to test a whole convex shape. Shapes that can't be built must
 * be refused with a reason.
 */
#include "tools/kit/model/mesh_builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

using Point = std::tuple<float, float, float>;

// A tuple gives exact comparison and an order, which lets positions serve as keys of the sets and
// maps below. Two corners are the same only if all three floats are equal.
Point At(const KitMesh& m, uint16_t i) { return {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z}; }
Vector3 Vec(const Point& p) { return {std::get<0>(p), std::get<1>(p), std::get<2>(p)}; }

// (b - a) x (c - a): along the outward normal exactly when the triangle is clockwise seen
// from outside in the device's left-handed axes.
Vector3 Facing(const KitMesh& m, const std::array<uint16_t, 3>& t) {
    // For the corners (0,0,0), (0,1,0), (1,0,0) the product is (0,0,-1). An eye on the -z side,
    // with x to the right and y up, sees them run up and then right, which is clockwise. The
    // length is twice the area, so a degenerate triangle gives 0.
    Vector3 ab, ac, out;
    VecSub(ab, Vec(At(m, t[1])), Vec(At(m, t[0])));
    VecSub(ac, Vec(At(m, t[2])), Vec(At(m, t[0])));
    return VecCross(out, ab, ac);
}

// A closed convex shape around `centre`: unit normals pointing away from it, every triangle
// facing away from it and along its normals, and every edge met once in each direction.
void ExpectClosedAndOutward(const KitMesh& m, const Vector3& centre) {
    // An empty mesh would pass the loops below without being tested at all. The centre must lie
    // strictly inside the shape, or the outward tests fail on a correct mesh.
    ASSERT_FALSE(m.triangles.empty());
    for (const auto& v : m.vertices) {
        const Vector3 n{v.nx, v.ny, v.nz}, p{v.x, v.y, v.z};
        Vector3 off;
        EXPECT_NEAR(VecLength(n), 1.0f, 1e-5f);
        EXPECT_GT(VecDot(n, VecSub(off, p, centre)), 0.0f) << v.x << "," << v.y << "," << v.z;
    }
    // Counts directed edges. Two neighbours with the same winding run along their common edge in
    // opposite directions, so on a closed surface each direction occurs once; a hole lacks the
    // reverse edge, and a flipped or repeated triangle uses one twice.
    std::map<std::pair<Point, Point>, int> edges;
    for (const auto& t : m.triangles) {
        // Checked before any position is looked up, since the code below indexes the vertices with
        // these values.
        for (uint16_t i : t) ASSERT_LT(i, m.vertices.size());
        const Vector3 f = Facing(m, t);
        Vector3 normals{}, middle{}, off;
        for (uint16_t i : t) {
            const auto& v = m.vertices[i];
            VecAdd(normals, normals, Vector3{v.nx, v.ny, v.nz});
            // Adding a third of each corner gives the triangle's centroid.
            VecAdd(middle, middle, Vector3{v.x / 3, v.y / 3, v.z / 3});
        }
        EXPECT_GT(VecLength(f), 0.0f) << "no degenerate triangles";
        EXPECT_GT(VecDot(f, normals), 0.0f);
        EXPECT_GT(VecDot(f, VecSub(off, middle, centre)), 0.0f);
        for (int e = 0; e < 3; ++e) ++edges[{At(m, t[e]), At(m, t[(e + 1) % 3])}];
    }
    for (const auto& [edge, uses] : edges) {
        EXPECT_EQ(uses, 1);
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "an open or doubled edge";
    }
}

TEST(MeshBuilders, ABoxHasExactlySharedCornersAndCoplanarTrianglePairs) {
    KitMesh box;
    std::string error;
    ASSERT_TRUE(BuildBox({-1.5f, 0.25f, -3}, {2.5f, 1.75f, 7.1f}, box, error)) << error;
    // Four vertices for each of the six faces, so a corner can have three different normals, and
    // two triangles a face.
    EXPECT_EQ(box.vertices.size(), 24u);
    ASSERT_EQ(box.triangles.size(), 12u);
    // The midpoint of the two corners: (-1.5 + 2.5) / 2 = 0.5, (0.25 + 1.75) / 2 = 1 and (-3 +
    // 7.1) / 2 = 2.05.
    ExpectClosedAndOutward(box, {0.5f, 1.0f, 2.05f});
    std::set<Point> corners;
    for (uint16_t i = 0; i < box.vertices.size(); ++i) corners.insert(At(box, i));
    EXPECT_EQ(corners.size(), 8u) << "corners meet at exactly equal coordinates";
    // Each triangle has one partner of the same normal sharing exactly two corners.
    for (size_t j = 0; j < box.triangles.size(); ++j) {
        int partners = 0;
        for (size_t k = 0; k < box.triangles.size(); ++k) {
            if (k == j) continue;
            Vector3 a = Facing(box, box.triangles[j]), b = Facing(box, box.triangles[k]);
            Vector3 ua, ub;
            // Facings on a box are equal, at right angles or opposite, so the dot product is near
            // 1, 0 or -1 and this limit keeps only the triangle of the same face.
            if (VecDot(VecNormalize(ua, a), VecNormalize(ub, b)) < 0.95f) continue;
            ++partners;
            int shared = 0;
            for (uint16_t x : box.triangles[j])
                for (uint16_t y : box.triangles[k]) shared += At(box, x) == At(box, y);
            // The two halves of a face have just the ends of its diagonal in common.
            EXPECT_EQ(shared, 2) << j << " and " << k;
        }
        EXPECT_EQ(partners, 1) << j;
    }
}

TEST(MeshBuilders, SeenFromInFrontOnlyTheNearFaceIsClockwiseOnScreen) {
    KitMesh box;
    std::string error;
    ASSERT_TRUE(BuildBox({-1, -1, -1}, {1, 1, 1}, box, error)) << error;
    // An eye at z = -10 looking along +z; the screen's y grows downwards, as the device's.
    std::set<uint32_t> kept;
    for (uint32_t t = 0; t < box.triangles.size(); ++t) {
        float sx[3], sy[3];
        for (int i = 0; i < 3; ++i) {
            const auto& v = box.vertices[box.triangles[t][i]];
            // Divides by the distance from the eye, which is 9 for the near face at z = -1 and 11
            // for the far one.
            sx[i] = v.x / (v.z + 10);
            sy[i] = -v.y / (v.z + 10);
        }
        // With y growing downwards a positive value means clockwise: (0,0), (1,0), (1,1) runs
        // right and then down and gives 1 * 1 - 0 * 1 = 1. Edge-on triangles give 0 and are
        // dropped.
        if ((sx[1] - sx[0]) * (sy[2] - sy[0]) - (sy[1] - sy[0]) * (sx[2] - sx[0]) > 0) kept.insert(t);
    }
    ASSERT_EQ(kept.size(), 2u) << "counter-clockwise culling keeps the two triangles of the near face";
    for (uint32_t t : kept)
        for (uint16_t i : box.triangles[t]) EXPECT_EQ(box.vertices[i].z, -1.0f);
}

TEST(MeshBuilders, TheRoundShapesAndTheWedgeAreClosedWithOutwardNormals) {
    std::string error;
    KitMesh m;
    ASSERT_TRUE(BuildWedge({0, 0, 0}, {4, 2, 6}, m, error)) << error;
    // Three four-sided faces of two triangles each and two triangular ends.
    EXPECT_EQ(m.triangles.size(), 8u);
    ExpectClosedAndOutward(m, {2, 0.5f, 2});

    ASSERT_TRUE(BuildCylinder({1, 2, 0.5f, -3, 4, 8}, m, error)) << error;
    ExpectClosedAndOutward(m, {1, 2, 0.5f});
    // The inner point is kept 1 from the base, where the cone is wide: z = 1 with the base at 0,
    // and z = 4 when the cone is turned round and its base is at 5.
    ASSERT_TRUE(BuildCone({0, 0, 2, 0, 5, 10}, m, error)) << error;
    ExpectClosedAndOutward(m, {0, 0, 1});
    ASSERT_TRUE(BuildCone({0, 0, 2, 5, 0, 10}, m, error)) << error;  // pointing backwards
    ExpectClosedAndOutward(m, {0, 0, 4});

    // The first section has half sizes of 0, so the nose is a single point. The two middle
    // sections are alike, which gives the straight run from z = 8 to z = 30.
    const std::vector<LoftSection> fuselage = {
        {0, 0, 1, 0, 0}, {8, 0, 1, 2, 2.5f}, {30, 0, 1, 2, 2.5f}, {42, 0, 1.5f, 0.8f, 1}};
    ASSERT_TRUE(BuildLoftedFuselage(fuselage, 12, m, error)) << error;
    ExpectClosedAndOutward(m, {0, 1, 20});
    // Where the fuselage runs straight the normals are the ellipse's: at its side (x = 2) along +x.
    bool sawSide = false;
    for (const auto& v : m.vertices) {
        if (v.z == 30 && std::abs(v.x - 2) < 1e-5f) {
            sawSide = true;
            EXPECT_NEAR(v.nx, 1.0f, 0.05f);
        }
    }
    // Without this the test would pass even if no vertex lay at the side and the normal were never
    // looked at.
    EXPECT_TRUE(sawSide);
}

TEST(MeshBuilders, AFlatGridFacesUpAndSpansItsTextureOnce) {
    KitMesh grid;
    std::string error;
    ASSERT_TRUE(BuildFlatGrid(26400, 26400, 8, 8, 12.5f, grid, error)) << error;
    // Eight cells a side need 9 * 9 = 81 points and 8 * 8 * 2 = 128 triangles.
    EXPECT_EQ(grid.vertices.size(), 81u);
    EXPECT_EQ(grid.triangles.size(), 128u);
    for (const auto& v : grid.vertices) {
        EXPECT_EQ(v.ny, 1.0f);
        EXPECT_EQ(v.y, 12.5f);
        EXPECT_EQ(v.tu, v.x / 26400);
        EXPECT_EQ(v.tv, v.z / 26400);
        // 26400 feet over 8 cells is a spacing of 3300, which a float holds exactly, so the
        // remainder can be compared with 0.
        EXPECT_EQ(std::fmod(v.x, 3300.0f), 0.0f) << "points on the grid lines";
    }
    for (const auto& t : grid.triangles) EXPECT_GT(Facing(grid, t).y, 0.0f) << "clockwise seen from above";
}

TEST(MeshBuilders, ShapesThatCannotBeBuiltAreRefusedWithAReason) {
    KitMesh m;
    // In the last case 300 by 300 cells would need 301 * 301 = 90601 points, more than the 65536 a
    // 16-bit index can tell apart.
    struct Case {
        // The builders capture the mesh by reference, so a plain function pointer would not do
        // here.
        std::function<bool(std::string&)> build;
        const char* why;
    } cases[] = {
        {[&](std::string& e) {
             return BuildBox({0, 0, 0}, {1, 0, 1}, m, e);
         },
         "below the high corner"},
        {[&](std::string& e) {
             return BuildBox({0, 0, 0}, {1, NAN, 1}, m, e);
         },
         "finite"},
        {[&](std::string& e) {
             return BuildCylinder({0, 0, 1, 2, 2, 8}, m, e);
         },
         "zFrom below zTo"},
        {[&](std::string& e) {
             return BuildCone({0, 0, 1, 0, 1, 2}, m, e);
         },
         "at least 3 segments"},
        {[&](std::string& e) {
             return BuildLoftedFuselage({{0, 0, 0, 1, 1}, {0, 0, 0, 1, 1}}, 8, m, e);
         },
         "ahead of the one before"},
        {[&](std::string& e) {
             return BuildLoftedFuselage({{0, 0, 0, 1, 0}, {1, 0, 0, 1, 1}}, 8, m, e);
         },
         "both half sizes"},
        {[&](std::string& e) {
             return BuildLoftedFuselage({{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}, 8, m, e);
         },
         "joins two points"},
        {[&](std::string& e) { return BuildFlatGrid(10, 10, 0, 4, 0, m, e); }, "one column"},
        {[&](std::string& e) { return BuildFlatGrid(10, 10, 300, 300, 0, m, e); }, "16-bit indices"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(c.build(error)) << c.why;
        // Looks for a fragment of the reason, so a shape refused for some other fault than the
        // intended one fails the test.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

}  // namespace
