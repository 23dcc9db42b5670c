// Land models (kind 2) through the model file loader: what loads holds 1 to 64 tiles, makes an
// instance at any point and answers heights and land or water in and around its tiles.
#include <cmath>
#include <memory>

#include "render/material/texture_list.h"
#include "render/model/model_file.h"
#include "render/terrain/land_instance.h"
#include "render/terrain/land_model.h"
#include "render/terrain/terrain_kinds.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterTerrainModelKinds("");
        return true;
    }();
    fuzz::Require(registered);
    fuzz::WriteInput(data, size, "Models/Fuzz.mdl");
    std::unique_ptr<CModel> model(LoadModelFile("", "Models\\Fuzz", 0, nullptr));
    if (auto* land = dynamic_cast<CLandModel*>(model.get())) {
        fuzz::Require(land->tileCount >= 1 && land->tileCount <= kMaxLandTiles &&
                      size_t(land->tileCount) == land->tiles.size());
        // Across a whole block of 8 x 8 tiles and beyond it, from the model's origin.
        Vector3 normal;
        for (float dx : {-250000.0f, -105600.0f, -13200.0f, 0.0f, 26399.9f, 90000.0f, 250000.0f, NAN})
            for (float dz : {-105600.0f, 0.0f, 13200.0f, 105599.0f, 300000.0f}) {
                const Vector3 q{land->origin[1] + dx, 0.0f, land->origin[0] + dz};
                land->HeightAt(q, normal);
                land->IsLandAt(q);
                std::unique_ptr<CLandInstance> instance(land->CreateInstanceAt({q.z, q.x, 0.0f}));
                fuzz::Require(instance != nullptr);
            }
    }
    FreeTextureList();
    return 0;
}
