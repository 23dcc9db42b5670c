/*
 * Turns the triangles of a motion part into four-sided faces and finds where a line segment first
 * enters them. Building pairs triangles of like normal within one mesh and stores each pair as a
 * plane with four inward edge normals. A query made by MakeSegmentQuery then goes through the
 * boxes in turn; each writes its hit into that same query, and NearestHit keeps the closest. Faces
 * count only when crossed from front to back.
 */
#include "render/motion/collision_box.h"

#include "app/report/message_report.h"
#include "render/model/model_mesh.h"
#include "render/motion/motion_axes.h"
#include "render/motion/motion_part.h"

namespace {

// Nothing is farther than this along a segment: the first face that counts is nearer.
constexpr float kFarthestParameter = 1000.0f;
// NearestHit compares with less-than, so a hit at this distance or beyond is not taken.
constexpr float kFarthestDistance = 1000000.0f;
// Two triangles lie in one plane when their normals agree this closely.
constexpr float kCoplanarDot = 0.95f;

Vector3 Corner(const CModelMesh& mesh, uint32_t triangle, int corner) {
    const platform::device3d::Vertex& v =
        mesh.vertices[mesh.triangles[size_t{3} * triangle + static_cast<size_t>(corner)]];
    return Vector3{v.x, v.y, v.z};
}

// Corners are shared only when their coordinates are exactly equal; nearly equal ones count as
// different.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The winding decides the side it points to: corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0,
// 1).
Vector3 TriangleNormal(const CModelMesh& mesh, uint32_t triangle) {
    Vector3 a = Corner(mesh, triangle, 0);
    Vector3 edge1, edge2, n;
    VecSub(edge1, Corner(mesh, triangle, 1), a);
    VecSub(edge2, Corner(mesh, triangle, 2), a);
    return VecNormalize(n, VecCross(n, edge1, edge2));
}

// The first corner of `a` that `b` does not have (0 when it has them all).
int UnsharedCorner(const Vector3 a[3], const Vector3 b[3]) {
    for (int i = 0; i < 3; ++i)
        if (!Same(a[i], b[0]) && !Same(a[i], b[1]) && !Same(a[i], b[2])) return i;
    return 0;
}

// Walks round the quad starting at the corner only `a` has. For a = P, Q, R and b = P, R, S, u is
// 1 and the corners become Q, R, S, P, with the shared edge P-R as the diagonal.
BoxFace MakeFace(const Vector3 a[3], const Vector3 b[3], const Vector3& normal) {
    const int u = UnsharedCorner(a, b);
    BoxFace face;
    face.corners[0] = a[u];
    face.corners[1] = a[(u + 1) % 3];
    face.corners[2] = b[UnsharedCorner(b, a)];
    face.corners[3] = a[(u + 2) % 3];
    face.normal = normal;
    // Points x of the plane satisfy normal . x = distance.
    face.distance = VecDot(normal, face.corners[0]);
    for (int i = 0; i < 4; ++i) {
        Vector3 edge, across;
        VecSub(edge, face.corners[(i + 1) % 4], face.corners[i]);
        // Normal x edge points into the face because the corners keep the winding the normal was
        // made from.
        VecNormalize(face.edgeNormals[i], VecCross(across, normal, edge));
    }
    return face;
}

}  // namespace

SegmentQuery MakeSegmentQuery(const Vector3& start, const Vector3& end) {
    SegmentQuery q;
    q.start = start;
    q.end = end;
    // Left unnormalised, so that a parameter of 0 is the start and 1 the end of the segment.
    VecSub(q.direction, end, start);
    q.length = VecLength(q.direction);
    VecNormalize(q.unitDirection, q.direction);
    return q;
}

// Stops at the first triangle that has no partner or finds the box full; the faces made up to then
// remain, so a box is usable only after a 1.
int CCollisionBox::Build(const MotionPart& part) {
    radius_ = part.radius;
    centre_ = part.referencePoint;
    for (const auto& mesh : part.meshes)
        for (uint32_t t = 0; t < mesh->triangleCount; ++t)
            if (!AddTriangle(*mesh, t, faceCount_)) return 0;
    return 1;
}

int CCollisionBox::AddTriangle(const CModelMesh& mesh, uint32_t triangle, uint32_t& faceCount) {
    const Vector3 normal = TriangleNormal(mesh, triangle);
    const uint32_t count = mesh.triangleCount;
    // The triangle count stands for "none found", as no index reaches it.
    uint32_t partner = count;
    // A dot product above 0.95 allows about 18 degrees between the normals. Opposite sides of a
    // box give -1, so they are never paired.
    for (uint32_t k = 0; k < count && partner == count; ++k)
        if (k != triangle && VecDot(TriangleNormal(mesh, k), normal) > kCoplanarDot) partner = k;
    if (partner == count) {
        MessageReport("Bounding Box Error : No Matching triangle to form a quad for bounding box!");
        return 0;
    }
    // Each pair makes its face once, when its first triangle is offered.
    if (triangle > partner) return 1;
    // Tested only when a face is about to be added, so the second triangle of a pair still passes
    // when the box is full.
    if (faceCount >= kMaxFaces) {
        MessageReport("Bounding Box Error : Too many planes already calculated!");
        return 0;
    }
    const Vector3 a[3] = {Corner(mesh, triangle, 0), Corner(mesh, triangle, 1), Corner(mesh, triangle, 2)};
    const Vector3 b[3] = {Corner(mesh, partner, 0), Corner(mesh, partner, 1), Corner(mesh, partner, 2)};
    faces_[faceCount] = MakeFace(a, b, normal);
    ++faceCount;
    return 1;
}

void CCollisionBox::IntersectSegment(SegmentQuery& query) const {
    const Vector3 nearest = NearestPointOnSegment(query.start, query.end, query.unitDirection, query.length, centre_);
    // A cheap rejection: a segment that stays outside the part's bounding sphere cannot reach its
    // faces.
    if (PointDistance(nearest, centre_) > radius_) return;

    float best = kFarthestParameter;
    bool found = false;
    Vector3 bestPoint;
    for (uint32_t f = 0; f < faceCount_; ++f) {
        const BoxFace& face = faces_[f];
        Vector3 rel;
        // The start must be strictly in front of the plane and the end strictly behind it. That
        // also makes the divisor below negative, never zero.
        if (VecDot(face.normal, VecSub(rel, query.start, face.corners[0])) <= 0.0f) continue;
        if (VecDot(face.normal, VecSub(rel, query.end, face.corners[0])) >= 0.0f) continue;
        // For normal (1, 0, 0), distance 2, a start at x = 5 and an end at x = -1, s = (2 - 5) /
        // -6 = 0.5, which puts the crossing at x = 2.
        const float s = (face.distance - VecDot(face.normal, query.start)) / VecDot(face.normal, query.direction);
        Vector3 x;
        VecAdd(x, query.start, VecScaleLeft(x, s, query.direction));
        bool inside = true;
        for (int i = 0; i < 4 && inside; ++i)
            inside = VecDot(face.edgeNormals[i], VecSub(rel, x, face.corners[i])) > 0.0f;
        if (inside && s < best) {
            best = s;
            bestPoint = x;
            found = true;
        }
    }
    // A miss leaves the query as it was, hit included, so the caller has to clear hit beforehand.
    if (!found) return;
    query.hit = 1;
    query.hitPoint = bestPoint;
}

int CCollisionBoxList::Add(const MotionPart& part) {
    auto box = std::make_unique<CCollisionBox>();
    // A box that fails to build is freed here and the list stays unchanged.
    if (!box->Build(part)) return 0;
    boxes_.push_back(std::move(box));
    return 1;
}

void CCollisionBoxList::NearestHit(SegmentQuery& query) const {
    float best = kFarthestDistance;
    bool found = false;
    Vector3 nearest;
    for (const auto& box : boxes_) {
        // Cleared for each box, or an earlier box's hit would be taken for this one's.
        query.hit = 0;
        box->IntersectSegment(query);
        if (!query.hit) continue;
        const float distance = PointDistance(query.start, query.hitPoint);
        // At equal distances the box added first wins.
        if (distance < best) {
            best = distance;
            nearest = query.hitPoint;
            query.zoneId = zoneId_;
            found = true;
        }
    }
    query.hit = found ? 1 : 0;
    // Later, farther boxes may have overwritten hitPoint, so the nearest one is put back; without
    // a hit the point has no meaning.
    if (found) query.hitPoint = nearest;
}
