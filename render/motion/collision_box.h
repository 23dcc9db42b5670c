#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "app/math/vector_math.h"

class CModelMesh;
struct MotionPart;

// A segment tested against collision boxes, in the coordinate space of the model's parts.
// The caller fills the points (MakeSegmentQuery the rest); the tests fill the results.
struct SegmentQuery {
    Vector3 start;
    Vector3 end;
    Vector3 direction;  // end - start
    Vector3 unitDirection;
    float length = 0.0f;
    uint32_t hit = 0;
    Vector3 hitPoint;
    uint32_t zoneId = 0;
};
SegmentQuery MakeSegmentQuery(const Vector3& start, const Vector3& end);

// One four-cornered face of a box: its corners in order around it, the inward normals of
// its edges within its plane, its plane distance and its outward normal.
struct BoxFace {
    Vector3 corners[4];
    Vector3 edgeNormals[4];
    float distance = 0.0f;
    Vector3 normal;
};

// A box of up to six faces built from a model part whose meshes form a closed box: each pair
// of coplanar triangles makes one face. A segment hits it when it enters through a face.
class CCollisionBox {
public:
    static constexpr uint32_t kMaxFaces = 6;

    // Offers every triangle of every mesh of the part; 1, or 0 (reported) at the first that
    // finds no partner or would make a seventh face.
    int Build(const MotionPart& part);
    int AddTriangle(const CModelMesh& mesh, uint32_t triangle, uint32_t& faceCount);
    // Sets hit and the hit point where the segment enters the box; leaves the query as it
    // was otherwise.
    void IntersectSegment(SegmentQuery& query) const;

    uint32_t FaceCount() const { return faceCount_; }
    const BoxFace& Face(uint32_t i) const { return faces_[i]; }

private:
    BoxFace faces_[kMaxFaces];
    float radius_ = 0.0f;  // the sphere a segment must reach before the faces are tested
    Vector3 centre_;
    uint32_t faceCount_ = 0;
};

// The boxes of one collision zone of a model.
class CCollisionBoxList {
public:
    explicit CCollisionBoxList(uint32_t zoneId) : zoneId_(zoneId) {}

    // Builds a box from the part and keeps it; 0 (no box kept) when the build fails.
    int Add(const MotionPart& part);
    // The hit nearest to the segment's start over every box; hit, hit point and the zone id
    // go into the query.
    void NearestHit(SegmentQuery& query) const;

    uint32_t ZoneId() const { return zoneId_; }
    size_t BoxCount() const { return boxes_.size(); }

private:
    uint32_t zoneId_;
    std::vector<std::unique_ptr<CCollisionBox>> boxes_;
};
