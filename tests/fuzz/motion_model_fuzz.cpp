// The body of a motion model (kind 1), read against a fixed material table and a profile beside
// it that arranges a leg on its marker and builds a zone: what loads is whole, its instance
// selects, draws no record it lacks and answers a segment.
#include <sstream>

#include "render/motion/motion_instance.h"
#include "render/motion/motion_model.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/kit/model/model_writer.h"

namespace {

// The material table of a file holding the one material "HULL", without the frame's first words.
const std::string& Materials() {
    static const std::string table = [] {
        KitMaterial hull;
        hull.name = "HULL";
        ModelWriter writer;
        std::string error;
        fuzz::Require(writer.Begin(1, 1, {hull}, error));
        return std::string(writer.Bytes().begin() + 12, writer.Bytes().end());
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool profile = [] {
        const char text[] =
            "[GearDown]\nMotions = Leg\n"
            "[Leg]\nElement = Leg\nRotationRange = 90\nTenths = 20\nRotationDirection = 1\nRotationAxis = LegAxis\n"
            "RotationAxisRule = 2\n"
            "[Bounding Boxes]\nZoneList = 4\nZone_4 = HitBox\n";
        fuzz::WriteInput(reinterpret_cast<const uint8_t*>(text), sizeof text - 1, "Models/Fuzz.MDF");
        return true;
    }();
    fuzz::Require(profile);
    CMotionModel model("Models\\Fuzz.mdl");
    std::istringstream table(Materials());
    fuzz::Require(model.ReadMaterials(table, nullptr) == 1);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!model.Load(in, nullptr)) return 0;
    for (const MotionVariant& variant : model.variants)
        for (const MotionLod& lod : variant.lods) {
            for (const auto& zone : lod.zones) fuzz::Require(zone->BoxCount() > 0);
            for (const auto* parts : {&lod.fixedParts, &lod.movingParts})
                for (const auto& part : *parts)
                    for (const auto& mesh : part->meshes) {
                        fuzz::Require(mesh->material != nullptr);
                        fuzz::Require(mesh->triangles.size() == size_t{3} * mesh->triangleCount);
                        for (uint16_t index : mesh->triangles) fuzz::Require(index < mesh->vertexCount);
                    }
        }
    CMotionInstance instance(&model);
    if (!model.variants.empty()) instance.SelectVariant(model.variants.back().id);
    Vector3 hit;
    instance.IntersectSegment({-50, 0, 0}, {50, 0, 0}, hit);
    return 0;
}
