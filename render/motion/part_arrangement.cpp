/*
 * Decides which parts of a level move, which only mark axes and which become collision boxes, by
 * moving their owning pointers between lists. For each element the markers are read first, since
 * they give the pivot on which its part is then recentred. A part leaves `fixed` on its first use
 * and is looked up in its new list afterwards, so elements can share it. The result for a variant
 * is an axis record, whose valid flag CPartMotion::Step checks before it moves a pose.
 */
#include "render/motion/part_arrangement.h"

#include "app/report/message_report.h"
#include "render/motion/motion_axes.h"
#include "render/motion/motion_reader.h"

namespace {

Vector3 Position(const platform::device3d::Vertex& v) { return Vector3{v.x, v.y, v.z}; }

// The last part of that name in the list (exact bytes), or the list's end.
PartList::iterator FindLast(PartList& list, const std::string& name) {
    for (auto it = list.end(); it != list.begin();) {
        --it;
        if ((*it)->name == name) return it;
    }
    return list.end();
}

// The axis and pivot of a marker named by `markerKey`, read with its rule from `ruleKey`.
// An empty name keeps the defaults; a marker that is missing or gives no axis clears valid.
void ReadMarker(CMotionReader& reader, const CMotionElement& element, MotionKey markerKey, MotionKey ruleKey,
                PartList& fixed, PartList& markers, Vector3& axis, Vector3& pivot, int32_t& valid) {
    std::string name;
    reader.Key(markerKey).GetString(element.name, name);
    if (name.empty()) return;
    MotionPart* marker = TakePartByName(fixed, markers, name);
    if (!marker) {
        valid = 0;
        return;
    }
    int rule = 0;
    reader.Key(ruleKey).GetInt(element.name, rule);
    if (!AxisFromMarker(*marker, rule, axis, pivot)) {
        MessageReport("The motion axis marker %s has no triangles.", name.c_str());
        valid = 0;
    }
}

void ArrangeElement(CMotionReader& reader, CMotionElement& element, int variant, PartList& fixed, PartList& moving,
                    PartList& markers) {
    int32_t valid = 1;
    Vector3 rotationAxis{1.0f, 0.0f, 0.0f};
    Vector3 linearAxis{1.0f, 0.0f, 0.0f};
    Vector3 pivot{};
    ReadMarker(reader, element, MotionKey::RotationAxis, MotionKey::RotationAxisRule, fixed, markers, rotationAxis,
               pivot, valid);
    // Both calls write the same pivot, so when both keys name usable markers the middle of the
    // linear marker's edge is kept.
    ReadMarker(reader, element, MotionKey::LinearAxis, MotionKey::LinearAxisRule, fixed, markers, linearAxis, pivot,
               valid);
    std::string partName;
    reader.Key(MotionKey::Element).GetString(element.name, partName);
    auto found = FindLast(fixed, partName);
    if (found != fixed.end()) {
        std::unique_ptr<MotionPart> part = std::move(*found);
        fixed.erase(found);
        part->id = element.elementId;
        // Done once, as the part leaves `fixed`: a later element with the same part finds it in
        // `moving` and must not shift the vertices again.
        PartRecentre(*part, pivot);
        moving.push_back(std::move(part));
    } else if (FindLast(moving, partName) == moving.end()) {
        valid = 0;
    }
    if (variant < 0 || static_cast<size_t>(variant) >= element.axisRecords.size()) return;
    MotionAxisRecord& record = element.axisRecords[static_cast<size_t>(variant)];
    record.valid = valid;
    record.rotationAxis = FileToWorld(rotationAxis);
    record.linearAxis = FileToWorld(linearAxis);
    // Unlike the axes, the pivot stays in file axes here; SetStartingPose converts it.
    record.pivot = pivot;
}

}  // namespace

bool AxisFromMarker(const MotionPart& marker, int rule, Vector3& direction, Vector3& pivot) {
    bool any = false;
    Vector3 p{}, q{};
    float kept = 0.0f;
    for (const auto& mesh : marker.meshes) {
        for (size_t t = 0; t < mesh->triangleCount; ++t) {
            const uint16_t* triangle = &mesh->triangles[3 * t];
            for (int i = 0; i < 3; ++i) {
                Vector3 a = Position(mesh->vertices[triangle[i]]);
                Vector3 b = Position(mesh->vertices[triangle[(i + 1) % 3]]);
                Vector3 edge;
                float length = VecLength(VecSub(edge, b, a));
                // The first edge always counts; a later one must be more than twice as long.
                if (!any || length * 0.5f > kept) {
                    p = a;
                    q = b;
                    kept = length;
                    any = true;
                }
            }
        }
    }
    if (!any) return false;
    Vector3 d;
    VecSub(d, q, p);
    // Must come before the turn below: d still runs from p to q here, so p plus half of d is the
    // middle.
    VecAdd(pivot, p, VecScaleRight(pivot, d, 0.5f));
    // Rules 1 to 6 turn the edge to point along +x, -x, +y, -y, +z and -z; any other keeps it.
    if (rule >= 1 && rule <= 6) {
        const float from[3] = {p.x, p.y, p.z}, to[3] = {q.x, q.y, q.z};
        // Rules pair up by axis, odd for plus and even for minus: rule 4 gives axis 1, which is y,
        // and an edge from y 2 to y 6 is reversed. Equal coordinates leave the edge as it is.
        const int axis = (rule - 1) / 2;
        const bool reverse = rule % 2 ? to[axis] < from[axis] : from[axis] < to[axis];
        if (reverse) VecScaleRight(d, d, -1.0f);
    }
    VecNormalize(direction, d);
    return true;
}

MotionPart* TakePartByName(PartList& source, PartList& destination, const std::string& name) {
    auto found = FindLast(source, name);
    if (found != source.end()) {
        // The part is moved out before its emptied slot is erased. The returned pointer stays good
        // when the list grows, as the list holds only owning pointers.
        destination.push_back(std::move(*found));
        source.erase(found);
        return destination.back().get();
    }
    found = FindLast(destination, name);
    return found == destination.end() ? nullptr : found->get();
}

void ArrangeParts(const std::string& profilePath, MotionMap& motions, int variant, PartList& fixed, PartList& moving,
                  PartList& markers) {
    if (fixed.empty() || motions.empty()) return;
    CMotionReader reader(profilePath);
    // The order matters for shared parts: the first element reached recentres the part, so one of
    // kind 9 does it before one of kind 1.
    for (int kind = kMotionKindCount - 1; kind >= 1; --kind) {
        auto motion = motions.find(static_cast<uint16_t>(kind));
        if (motion == motions.end()) continue;
        VisitElementsDepthFirst(motion->second->motions, [&](CMotionElement& element) {
            ArrangeElement(reader, element, variant, fixed, moving, markers);
        });
    }
}

int ReadCollisionZones(const std::string& profilePath, PartList& fixed,
                       std::vector<std::unique_ptr<CCollisionBoxList>>& zones) {
    if (fixed.empty()) return 1;
    CMotionReader reader(profilePath);
    // Keeps the taken parts until the return, so that a part named in two zones is found again for
    // the second.
    PartList zoneParts;
    int zone = 0;
    std::string name;
    while (reader.NextZone(zone)) {
        auto list = std::make_unique<CCollisionBoxList>(static_cast<uint32_t>(zone));
        const std::string key = "Zone_" + std::to_string(zone);
        while (reader.NextZonePart(key, name)) {
            MotionPart* part = TakePartByName(fixed, zoneParts, name);
            // Names without a part are skipped; a failed Add ends the reading and leaves the zones
            // built before it in `zones`.
            if (part && !list->Add(*part)) return 0;
        }
        if (list->BoxCount() > 0) zones.push_back(std::move(list));
    }
    return 1;
}
