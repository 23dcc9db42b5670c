/*
 * Builds collision boxes from the triangles of cube-shaped parts and sends line segments through
 * them. A box is built first, then a query carries the segment in and brings the hit flag and the
 * hit point back out. A list of boxes does the same for several boxes and adds its zone id to the
 * query. Failed builds are checked by return value and by the exact message that the capture
 * collects.
 */
#include "render/motion/collision_box.h"

#include <gtest/gtest.h>

#include "app/report/message_report.h"
#include "render/motion/motion_part.h"
#include "tests/fixtures/motion_fixture.h"

namespace {

// A part of one cube from low to high, its sphere around the cube's centre.
MotionPart Cube(const Vector3& low, const Vector3& high, float radius = 0.0f) {
    MotionPart part;
    KitMesh shape;
    std::string error;
    EXPECT_TRUE(BuildBox(low, high, shape, error)) << error;
    part.meshes.push_back(fixtures::MeshOf(shape));
    part.referencePoint = {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    // With no radius given the sphere reaches the corners: a cube from -1 to 1 has half sizes (1,
    // 1, 1) and so a radius of about 1.73.
    Vector3 half{(high.x - low.x) / 2, (high.y - low.y) / 2, (high.z - low.z) / 2};
    part.radius = radius > 0.0f ? radius : VecLength(half);
    return part;
}

// Each call makes its own query, so no hit is carried over from an earlier segment.
SegmentQuery Hit(const CCollisionBox& box, const Vector3& from, const Vector3& to) {
    SegmentQuery q = MakeSegmentQuery(from, to);
    box.IntersectSegment(q);
    return q;
}

TEST(CollisionBox, ACubeMakesSixFacesThatASegmentEntersThrough) {
    CCollisionBox box;
    ASSERT_EQ(box.Build(Cube({-1, -1, -1}, {1, 1, 1})), 1);
    EXPECT_EQ(box.FaceCount(), 6u);
    for (uint32_t f = 0; f < 6; ++f) {
        const BoxFace& face = box.Face(f);
        EXPECT_NEAR(VecLength(face.normal), 1.0f, 1e-6f);
        EXPECT_NEAR(face.distance, 1.0f, 1e-6f) << "the normals point out of the cube";
    }
    SegmentQuery q = Hit(box, {-5, 0.5f, 0.25f}, {5, 0.5f, 0.25f});
    ASSERT_EQ(q.hit, 1u);
    EXPECT_NEAR(q.hitPoint.x, -1.0f, 1e-6f);
    EXPECT_NEAR(q.hitPoint.y, 0.5f, 1e-6f);
    EXPECT_NEAR(q.hitPoint.z, 0.25f, 1e-6f);
    q = Hit(box, {0.25f, 9, 0}, {0.25f, -9, 0});
    ASSERT_EQ(q.hit, 1u);
    EXPECT_NEAR(q.hitPoint.y, 1.0f, 1e-6f);
}

TEST(CollisionBox, AMissingTriangleOrASeventhFaceFailsTheBuild) {
    MessageReportCapture reports;
    MotionPart open = Cube({-1, -1, -1}, {1, 1, 1});
    // Three indices make one triangle, so the last face loses its second half; the count is
    // lowered by hand to match.
    open.meshes[0]->triangles.resize(open.meshes[0]->triangles.size() - 3);
    open.meshes[0]->triangleCount -= 1;
    CCollisionBox first;
    EXPECT_EQ(first.Build(open), 0);
    EXPECT_EQ(
        reports.Texts(),
        (std::vector<std::string>{"Bounding Box Error : No Matching triangle to form a quad for bounding box!\r\n"}));

    reports.Clear();
    MotionPart two = Cube({-1, -1, -1}, {1, 1, 1});
    // The second cube brings a seventh face. The build fails there, but the six faces already made
    // stay in the box.
    two.meshes.push_back(std::move(Cube({3, -1, -1}, {5, 1, 1}).meshes[0]));
    CCollisionBox second;
    EXPECT_EQ(second.Build(two), 0);
    EXPECT_EQ(second.FaceCount(), 6u);
    EXPECT_EQ(reports.Texts(),
              (std::vector<std::string>{"Bounding Box Error : Too many planes already calculated!\r\n"}));

    CCollisionBoxList list(3);
    // A part that cannot be built is not added to the list.
    EXPECT_EQ(list.Add(open), 0);
    EXPECT_EQ(list.BoxCount(), 0u);
}

TEST(CollisionBox, SegmentsThatDoNotEnterMissIt) {
    CCollisionBox box;
    ASSERT_EQ(box.Build(Cube({-1, -1, -1}, {1, 1, 1})), 1);
    struct Case {
        const char* what;
        Vector3 from, to;
    } cases[] = {
        {"starting inside", {0, 0, 0}, {5, 0, 0}},
        {"ending on a face", {-5, 0, 0}, {-1, 0, 0}},
        {"passing beside", {-5, 1.5f, 0}, {5, 1.5f, 0}},
        {"stopping short", {-5, 0, 0}, {-2, 0, 0}},
    };
    // A hit needs a start outside the box and an end beyond the face it enters by; touching the
    // face is not enough.
    for (const Case& c : cases) {
        SegmentQuery q = Hit(box, c.from, c.to);
        EXPECT_EQ(q.hit, 0u) << c.what;
    }
    // Outside its sphere a segment is never tested against the faces, even where it crosses them.
    CCollisionBox small;
    // The line at y and z 0.9 passes about 1.27 from the centre, outside the radius of 0.5; the
    // one at 0.1 passes about 0.14 from it.
    ASSERT_EQ(small.Build(Cube({-1, -1, -1}, {1, 1, 1}, 0.5f)), 1);
    EXPECT_EQ(Hit(small, {-5, 0.9f, 0.9f}, {5, 0.9f, 0.9f}).hit, 0u);
    EXPECT_EQ(Hit(small, {-5, 0.1f, 0.1f}, {5, 0.1f, 0.1f}).hit, 1u);
}

TEST(CollisionBox, AListReportsTheHitNearestToTheStartWithItsZone) {
    CCollisionBoxList list(7);
    // The farther cube goes in first, so taking the first box that is hit would give x = 4 instead
    // of -1.
    ASSERT_EQ(list.Add(Cube({4, -1, -1}, {6, 1, 1})), 1);
    ASSERT_EQ(list.Add(Cube({-1, -1, -1}, {1, 1, 1})), 1);
    SegmentQuery q = MakeSegmentQuery({-10, 0, 0}, {10, 0, 0});
    list.NearestHit(q);
    ASSERT_EQ(q.hit, 1u);
    EXPECT_EQ(q.zoneId, 7u);
    EXPECT_NEAR(q.hitPoint.x, -1.0f, 1e-6f);
    q = MakeSegmentQuery({10, 0, 0}, {-10, 0, 0});
    list.NearestHit(q);
    EXPECT_NEAR(q.hitPoint.x, 6.0f, 1e-6f);
    q = MakeSegmentQuery({-10, 5, 0}, {10, 5, 0});
    list.NearestHit(q);
    EXPECT_EQ(q.hit, 0u);
}

}  // namespace
