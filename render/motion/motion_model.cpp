/*
 * Reads a motion model from a stream into variants, levels of detail, parts and meshes, and makes
 * the instances that draw it. Load reads the motion profile, if one is found, before the levels,
 * because a level at switch distance 0 is arranged and given its collision zones from it. Counts
 * are checked against the bytes left before memory is set aside for them. A failure at any depth
 * returns 0 up through Load and leaves the model partly filled.
 */
#include "render/motion/motion_model.h"

#include <algorithm>
#include <new>
#include <optional>

#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "render/model/model_kinds.h"
#include "render/model/model_stream.h"
#include "render/motion/motion_instance.h"
#include "render/motion/part_arrangement.h"

namespace {

// The fewest bytes a record can take: a count is refused when that many of them do not fit.
constexpr uint64_t kVariantBytes = 1 + 4 + 4;
// A name of at least one byte, four numbers, two part counts and the box tree's flag: 29 bytes, so
// 100 levels need at least 2900 bytes left.
constexpr uint64_t kLodBytes = 1 + 4 + 4 + 4 + 4 + 4 + 4 + 4;
constexpr uint64_t kPartBytes = 1 + 4 + 12 + 4 + 4 + 4;
constexpr uint64_t kMeshBytes = 1 + 4 + 32 + 4 + 6;

Vector3 ReadVector(std::istream& in) {
    Vector3 v;
    v.x = StreamReadFloat(in);
    v.y = StreamReadFloat(in);
    v.z = StreamReadFloat(in);
    return v;
}

void SkipString(std::istream& in) {
    char text[256];
    StreamReadString(in, text);
}

// Reads a count and checks that so many records of at least `recordBytes` can follow.
bool ReadCount(std::istream& in, uint64_t recordBytes, const char* what, uint32_t& count) {
    // A negative count turns into a huge one, -1 into 4294967295, and is then held to the same
    // size check.
    count = static_cast<uint32_t>(StreamReadLong(in));
    if (in.fail()) return false;
    if (StreamHolds(in, count, recordBytes)) return true;
    MessageReport("Model Loading Error:\n  %u %s do not fit in what is left of the file.\n", count, what);
    return false;
}

// A node flag, then the node and its subtrees, the second child slot first.
bool ReadBoxTree(std::istream& in, int depth, std::unique_ptr<BoxTreeNode>& node) {
    // A zero flag is a successful read that leaves the node null, which is how each branch ends.
    const uint32_t present = static_cast<uint32_t>(StreamReadLong(in));
    if (in.fail()) return false;
    if (present == 0) return true;
    // The root is read at depth 1, so a node at exactly the limit is accepted. The limit bounds
    // the recursion, whose depth the file would otherwise decide.
    if (depth > CMotionModel::kMaxBoxTreeDepth) {
        MessageReport("Model Loading Error:\n  The box tree is deeper than %d.\n", CMotionModel::kMaxBoxTreeDepth);
        return false;
    }
    node = std::make_unique<BoxTreeNode>();
    SkipString(in);
    for (Vector3& v : node->vectors) v = ReadVector(in);
    // The order of the operands is the order in the stream: swapping them would exchange the
    // subtrees. The first failure stops the reading.
    return ReadBoxTree(in, depth + 1, node->children[1]) && ReadBoxTree(in, depth + 1, node->children[0]) && !in.fail();
}

bool WithinReach(const Vector3& p) { return WithinModelReach(p.x) && WithinModelReach(p.y) && WithinModelReach(p.z); }

// A part's axes and boxes are built from its points.
bool WithinReach(const CModelMesh& mesh) {
    return std::all_of(mesh.vertices.begin(), mesh.vertices.end(), [](const platform::device3d::Vertex& v) {
        return WithinReach(Vector3{v.x, v.y, v.z});
    });
}

// Returns 0 so that ReadPart can report and fail in one statement.
int FarPart(const MotionPart& part) {
    MessageReport("Model Loading Error:\n  Part %s has a point beyond a billion feet or no number.\n",
                  part.name.c_str());
    return 0;
}

void Grow(Vector3& low, Vector3& high, const platform::device3d::Vertex& v) {
    low = Vector3{std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = Vector3{std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
}

}  // namespace

CMotionModel::CMotionModel(std::string name) : fileName(std::move(name)) {}

CMotionModel::~CMotionModel() = default;

const CMotionElement* CMotionModel::GetMotion(int motionKind) const {
    // The range is checked before the cast to 16 bits, where 65536 would wrap round to 0 and find
    // the wrong motion.
    if (motionKind < 0 || motionKind >= kMotionKindCount) return nullptr;
    auto found = motions.find(static_cast<uint16_t>(motionKind));
    return found == motions.end() ? nullptr : found->second.get();
}

// The instance keeps a pointer to this model and to entries of its variants, so Load must not run
// again while instances exist. Null when the instance cannot be allocated.
CTransformNode* CMotionModel::CreateVisualInstance() { return new (std::nothrow) CMotionInstance(this); }

int CMotionModel::Load(std::istream& in, HarrikFile*) {
    uint32_t variantCount = 0;
    if (!ReadCount(in, kVariantBytes, "variants", variantCount)) return 0;
    variants.resize(variantCount);
    // The profile comes first, so that the part ids and the trees exist when parts are arranged.
    if (std::optional<std::string> profile = FindMotionProfile(fileName)) {
        profilePath_ = *profile;
        // The variant count goes along because each element holds one axis record per variant.
        ReadMotionProfile(profilePath_, static_cast<int>(variantCount), partIds, motions);
    }
    for (uint32_t v = 0; v < variantCount; ++v) {
        MotionVariant& variant = variants[v];
        SkipString(in);
        variant.id = StreamReadLong(in);
        uint32_t lodCount = 0;
        if (in.fail() || !ReadCount(in, kLodBytes, "levels of detail", lodCount)) return 0;
        variant.lods.resize(lodCount);
        for (MotionLod& lod : variant.lods)
            if (!ReadLod(in, lod, static_cast<int>(v))) return 0;
    }
    return 1;
}

// The fields are read in stream order, and the box tree follows the parts whether or not a profile
// was found.
int CMotionModel::ReadLod(std::istream& in, MotionLod& lod, int variant) {
    SkipString(in);
    lod.switchDistance = static_cast<uint32_t>(StreamReadLong(in));
    lod.scaleWithDistance = static_cast<uint32_t>(StreamReadLong(in));
    lod.scaleFactor = StreamReadFloat(in);
    lod.radius = StreamReadFloat(in);
    if (in.fail()) return 0;
    if (!ReadParts(in, lod.fixedParts) || !ReadParts(in, lod.movingParts)) return 0;
    // Only levels at switch distance 0 are arranged. Without a profile the path is empty and the
    // level gets no zones.
    if (lod.switchDistance == 0 && !profilePath_.empty()) {
        PartList markers;
        ArrangeParts(profilePath_, motions, variant, lod.fixedParts, lod.movingParts, markers);
        // Runs after ArrangeParts, so the zones are built from the fixed parts as the arrangement
        // leaves them.
        if (!ReadCollisionZones(profilePath_, lod.fixedParts, lod.zones)) return 0;
    }
    if (!ReadBoxTree(in, 1, lod.boxTree)) return 0;
    for (const auto& part : lod.fixedParts) {
        lod.boxMin = part->boxMin;
        lod.boxMax = part->boxMax;
    }
    return 1;
}

int CMotionModel::ReadParts(std::istream& in, std::vector<std::unique_ptr<MotionPart>>& parts) {
    uint32_t count = 0;
    if (!ReadCount(in, kPartBytes, "parts", count)) return 0;
    parts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The part joins the list before it is read, so a failed read leaves a partly filled part
        // behind; the whole load then fails.
        parts.push_back(std::make_unique<MotionPart>());
        if (!ReadPart(in, *parts.back())) return 0;
    }
    return 1;
}

int CMotionModel::ReadPart(std::istream& in, MotionPart& part) {
    char name[256];
    StreamReadString(in, name);
    part.name = name;
    part.id = StreamReadLong(in);
    part.referencePoint = ReadVector(in);
    part.radius = StreamReadFloat(in);
    part.second = StreamReadFloat(in);
    uint32_t meshCount = 0;
    if (in.fail() || !ReadCount(in, kMeshBytes, "meshes", meshCount)) return 0;
    // Checked before the reference point starts the bounding box, and only after the stream is
    // known to be good.
    if (!WithinReach(part.referencePoint) || !WithinModelReach(part.radius)) return FarPart(part);
    // The box grows from the reference point, so it contains that point even when the meshes lie
    // to one side: a reference x of 0 and vertices from 2 to 5 give 0 to 5. A part without meshes
    // has a box of no size.
    part.boxMin = part.referencePoint;
    part.boxMax = part.referencePoint;
    part.meshes.reserve(meshCount);
    for (uint32_t m = 0; m < meshCount; ++m) {
        auto mesh = std::make_unique<CModelMesh>();
        // A mesh that fails leaves the stream misaligned and would be drawn without a
        // material: it fails the part and the model.
        if (!ReadModelMesh(mesh.get(), in, materials)) return 0;
        if (!WithinReach(*mesh)) return FarPart(part);
        for (const auto& v : mesh->vertices) Grow(part.boxMin, part.boxMax, v);
        part.meshes.push_back(std::move(mesh));
    }
    return 1;
}

// The registered function makes an empty model that knows only its name; Load fills it. It gives
// null when memory runs out for the object.
void RegisterMotionModelKind() {
    RegisterModelKind(kModelKindMotion,
                      [](const std::string& name) -> CModel* { return new (std::nothrow) CMotionModel(name); });
}
