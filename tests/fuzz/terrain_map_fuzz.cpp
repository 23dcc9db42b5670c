// The terrain map (kind 16) through the model file loader, beside flat land models that its
// entries may name (the damaged-input sweep's "Sea", "Isle" and "Hill", the sample tree's
// "VexalSea"): what loads keeps its default entry and every map byte below its entry count and
// answers heights and land or water in and around its cells, loading the land models they name.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render/material/texture_list.h"
#include "render/model/model_file.h"
#include "render/terrain/terrain_kinds.h"
#include "render/terrain/terrain_map_model.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/kit/terrain/land_tile_builder.h"

namespace {

// One tile at `height` everywhere, every cell in one part of MATERIAL and MATERIAL_FLAT.
bool WriteFlatLand(const std::string& name, float height, const std::string& material) {
    KitTileSurface surface;
    surface.heights.fill(height);
    surface.normals.fill({0, 1, 0});
    KitLandModel land;
    land.name = name;
    KitMaterial textured, flat;
    textured.name = material;
    flat.name = material + "_FLAT";
    textured.diffuse = flat.diffuse = {30, 60, 100};
    land.materials = {textured, flat};
    land.tiles.resize(1);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!BuildGridTile(surface, {{textured.name, flat.name, false}}, material, land.tiles[0], error) ||
        !BuildLandModelFile(land, bytes, error))
        return false;
    fuzz::WriteInput(bytes.data(), bytes.size(), "Models/" + name + ".mdl");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        RegisterTerrainModelKinds("");
        return WriteFlatLand("Sea", 0, "SEA") && WriteFlatLand("Isle", 30, "LAND") &&
               WriteFlatLand("Hill", 100, "LAND") && WriteFlatLand("VexalSea", 0, "SEA");
    }();
    fuzz::Require(ready);
    fuzz::WriteInput(data, size, "Models/Fuzz.mdl");
    std::unique_ptr<CModel> model(LoadModelFile("", "Models\\Fuzz", 0, nullptr));
    if (auto* map = dynamic_cast<CTerrainMapModel*>(model.get())) {
        fuzz::Require(map->entryCount > 0 && size_t(map->entryCount) == map->entries.size() &&
                      map->defaultEntry < map->entryCount && map->map.size() == size_t(map->width) * map->height);
        for (uint8_t entry : map->map) fuzz::Require(entry < map->entryCount);
        // The cells around the map's first corner and past its far edge, and a point that is no number.
        Vector3 normal;
        for (float i : {-1.5f, 0.5f, 1.5f, 2.5f, float(map->width) + 0.5f, NAN})
            for (float j : {-1.5f, 0.5f, 1.5f, float(map->height) + 0.5f}) {
                const Vector3 q{map->origin[0] + i * 26400.0f, 0.0f, map->origin[1] + j * 26400.0f};
                fuzz::Require(map->TerrainTileIndex(q) < map->entryCount);
                map->TerrainHeightAt(q, normal);
                map->TerrainQueryAt(q);
            }
    }
    FreeTextureList();
    return 0;
}
