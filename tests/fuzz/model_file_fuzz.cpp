// Model files of a kind registered here (meshes and HAT records, as the tests' own kind) through
// the model file loader: what loads has the kind, id and names it was read with, its meshes and
// records index only their own vertices, use the model's own materials, and a refusal says why.
#include <memory>

#include "app/report/message_report.h"
#include "render/material/texture_list.h"
#include "render/model/model_file.h"
#include "tests/fixtures/fake_model_kind.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool OwnMaterial(const CModel& model, const CMaterial* material) {
    for (const CMaterial* m : model.materials)
        if (m == material) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterModelKind(fixtures::kFakeModelKind, fixtures::MakeFakeModel);
        return true;
    }();
    fuzz::Require(registered);
    fuzz::WriteInput(data, size, "Models/Fuzz.mdl");
    MessageReportCapture reports;
    std::unique_ptr<CModel> model(LoadModelFile("", "Models\\FUZZ", 9, nullptr));
    if (!model) {
        fuzz::Require(!reports.Texts().empty());
        FreeTextureList();
        return 0;
    }
    fuzz::Require(model->id == 9);
    auto* fake = dynamic_cast<fixtures::FakeModel*>(model.get());
    fuzz::Require(fake != nullptr && model->kind == fixtures::kFakeModelKind);
    for (const auto& mesh : fake->meshes) {
        fuzz::Require(mesh->material == nullptr || OwnMaterial(*model, mesh->material));
        fuzz::Require(mesh->triangles.size() == size_t{3} * mesh->triangleCount &&
                      mesh->vertices.size() == mesh->vertexCount);
        for (uint16_t index : mesh->triangles) fuzz::Require(index < mesh->vertexCount);
    }
    for (const auto& hat : fake->hats) {
        for (const CMaterial* m : {hat->flatMaterial, hat->texturedMaterial})
            fuzz::Require(m == nullptr || OwnMaterial(*model, m));
        fuzz::Require(hat->flatMaterial != nullptr);
        fuzz::Require(hat->triangles.size() == size_t{3} * hat->triangleCount &&
                      hat->vertices.size() == hat->vertexCount && hat->gridPoints.size() == hat->vertexCount);
        for (uint16_t index : hat->triangles) fuzz::Require(index < hat->vertexCount);
        for (uint16_t point : hat->gridPoints) fuzz::Require(point < kTileGridPoints);
    }
    model.reset();
    FreeTextureList();
    return 0;
}
