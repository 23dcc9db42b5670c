#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "render/model/model.h"
#include "render/motion/collision_box.h"
#include "render/motion/motion_part.h"
#include "render/motion/motion_profile.h"

// A node of a level's box tree, read and kept as it stands.
struct BoxTreeNode {
    std::unique_ptr<BoxTreeNode> children[2];
    Vector3 vectors[3];
};

// One level of detail of a variant, used from its switch distance on. The articulated level
// (switch distance 0) has its parts arranged by the motion profile and carries the zones.
struct MotionLod {
    std::vector<std::unique_ptr<MotionPart>> fixedParts;   // drawn with the instance's transform
    std::vector<std::unique_ptr<MotionPart>> movingParts;  // drawn through motion records
    std::unique_ptr<BoxTreeNode> boxTree;
    Vector3 boxMin;  // the box of the last fixed part, file axes
    Vector3 boxMax;
    uint32_t switchDistance = 0;  // feet
    uint32_t scaleWithDistance = 0;
    float scaleFactor = 0.0f;
    float radius = 0.0f;  // feet at unit scale
    std::vector<std::unique_ptr<CCollisionBoxList>> zones;
};

// One look of the model, chosen by its id.
struct MotionVariant {
    int32_t id = 0;
    std::vector<MotionLod> lods;
};

// The model of kind 1: variants of levels of detail of parts, with the motions and collision
// zones of its profile.
class CMotionModel : public CModel {
public:
    // A box tree deeper than this is refused.
    static constexpr int kMaxBoxTreeDepth = 64;

    explicit CMotionModel(std::string fileName);
    ~CMotionModel() override;

    int Load(std::istream& in, HarrikFile* textureArchive) override;
    CTransformNode* CreateVisualInstance() override;

    // The root element of a motion kind, or null.
    const CMotionElement* GetMotion(int kind) const;

    std::vector<MotionVariant> variants;
    std::string fileName;
    MotionMap motions;
    PartIdMap partIds;

private:
    int ReadLod(std::istream& in, MotionLod& lod, int variant);
    int ReadParts(std::istream& in, std::vector<std::unique_ptr<MotionPart>>& parts);
    int ReadPart(std::istream& in, MotionPart& part);

    std::string profilePath_;  // empty when the model has no profile
};

// Enters kind 1 in the model kind table.
void RegisterMotionModelKind();
