/*
 * Walks a motion model depth first and appends each level to the model writer: variants, their
 * levels of detail, the fixed and then the moving parts, and the box tree. Each list is preceded
 * by its count, and the tree by presence flags instead. The first refusal stops the walk, and the
 * callers add where it happened to the message. What was written before it stays in the writer, so
 * that writer cannot be used for another attempt.
 */
#include "tools/kit/model/motion_model_writer.h"

namespace {

void PutVector(kit::ByteWriter& out, const Vector3& v) { out.F32(v.x).F32(v.y).F32(v.z); }

// Writes a node before its children, with 1 for a node and 0 for an empty slot, so the shape can
// be read back without a count. A lone root gives 1, its name, three vectors, 0, 0.
bool PutBoxTree(const KitBoxNode* node, int depth, bool checking, ModelWriter& writer, std::string& error) {
    kit::ByteWriter& out = writer.Body();
    if (!node) {
        out.U32(0);
        return true;
    }
    // The root has depth 1, so 64 levels pass and a node on level 65 is refused. Empty slots have
    // returned by then, so a leaf on level 64 can still write its two zeros.
    if (checking && depth > kKitMaxBoxTreeDepth) {
        error = "the box tree is deeper than " + std::to_string(kKitMaxBoxTreeDepth);
        return false;
    }
    out.U32(1);
    if (!writer.String(node->name, error)) return false;
    for (const Vector3& v : node->vectors) PutVector(out, v);
    // The second child slot comes first.
    return PutBoxTree(node->children[1].get(), depth + 1, checking, writer, error) &&
           PutBoxTree(node->children[0].get(), depth + 1, checking, writer, error);
}

// Serves both the fixed and the moving parts, which have the same layout; only their place in the
// level tells them apart.
bool PutParts(const std::vector<KitMotionPart>& parts, ModelWriter& writer, std::string& error) {
    kit::ByteWriter& out = writer.Body();
    out.U32(static_cast<uint32_t>(parts.size()));
    for (const KitMotionPart& part : parts) {
        if (!writer.String(part.name, error)) return false;
        out.I32(part.id);
        PutVector(out, part.referencePoint);
        out.F32(part.radius).F32(part.second).U32(static_cast<uint32_t>(part.meshes.size()));
        for (const KitMeshRecord& mesh : part.meshes) {
            if (!writer.Mesh(mesh, error)) {
                error = "part " + part.name + ": " + error;
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool WriteMotionModel(const KitMotionModel& model, ModelWriter& writer, std::string& error, bool checkTree) {
    if (!writer.Begin(model.version, 1, model.materials, error)) return false;
    kit::ByteWriter& out = writer.Body();
    out.U32(static_cast<uint32_t>(model.variants.size()));
    for (const KitMotionVariant& variant : model.variants) {
        if (!writer.String(variant.name, error)) return false;
        out.I32(variant.id).U32(static_cast<uint32_t>(variant.lods.size()));
        for (const KitMotionLod& lod : variant.lods) {
            if (!writer.String(lod.name, error)) return false;
            out.U32(lod.switchDistance).U32(lod.scaleWithDistance).F32(lod.scaleFactor).F32(lod.radius);
            // The order of these operands is the order in the file. The first failure skips the
            // rest, so the message below is about the call that failed.
            if (!PutParts(lod.fixedParts, writer, error) || !PutParts(lod.movingParts, writer, error) ||
                !PutBoxTree(lod.boxTree.get(), 1, checkTree, writer, error)) {
                error = "variant " + std::to_string(variant.id) + ", level " + lod.name + ": " + error;
                return false;
            }
        }
    }
    return true;
}
