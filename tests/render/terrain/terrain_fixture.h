#pragma once
// Land models and terrain maps written by the data kit into a temporary data tree and loaded
// through LoadModelFile as the game loads them, and a camera for the software pipeline.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/settings.h"
#include "render/material/texture_list.h"
#include "render/model/model_file.h"
#include "render/model/model_kinds.h"
#include "render/pipeline/transform_pipeline.h"
#include "render/terrain/land_instance.h"
#include "render/terrain/land_model.h"
#include "render/terrain/terrain_kinds.h"
#include "render/terrain/terrain_map_model.h"
#include "tests/fixtures/temp_dir.h"
#include "tools/kit/terrain/land_tile_builder.h"
#include "tools/kit/terrain/terrain_map_writer.h"

namespace terrain_test {

// A material without a texture whose diffuse colour is the ground colour the land sees.
inline KitMaterial Ground(const std::string& name, uint8_t red, uint8_t green, uint8_t blue) {
    KitMaterial m;
    m.name = name;
    m.ambient = {uint8_t(red / 2), uint8_t(green / 2), uint8_t(blue / 2)};
    m.diffuse = {red, green, blue};
    return m;
}

// Sea and land materials with their flat ones: SEA is water, LAND is not.
inline std::vector<KitMaterial> GroundMaterials() {
    return {Ground("SEA", 30, 60, 100), Ground("SEA_FLAT", 30, 60, 100), Ground("LAND", 64, 60, 100),
            Ground("LAND_FLAT", 64, 60, 100)};
}
inline KitTilePart SeaPart(bool detail = false) { return {"SEA", "SEA_FLAT", detail}; }
inline KitTilePart LandPart(bool detail = false) { return {"LAND", "LAND_FLAT", detail}; }

// A surface with grid heights height(c, r) and every cell in part(c, r).
inline KitTileSurface Surface(const std::function<float(int, int)>& height, const std::function<int(int, int)>& part) {
    KitTileSurface s;
    for (int r = 0; r < kKitTileSide; ++r)
        for (int c = 0; c < kKitTileSide; ++c) {
            s.heights[size_t(r * kKitTileSide + c)] = height(c, r);
            s.normals[size_t(r * kKitTileSide + c)] = {0, 1, 0};
        }
    for (int r = 0; r < kKitTileCells; ++r)
        for (int c = 0; c < kKitTileCells; ++c) s.cellPart[size_t(r * kKitTileCells + c)] = part(c, r);
    return s;
}

inline KitLandTile Tile(const KitTileSurface& surface, const std::vector<KitTilePart>& parts,
                        const std::string& material = "SEA") {
    KitLandTile tile;
    std::string error;
    EXPECT_TRUE(BuildGridTile(surface, parts, material, tile, error)) << error;
    return tile;
}

// A flat sea tile at height 0.
inline KitLandTile SeaTile() {
    return Tile(Surface([](int, int) { return 0.0f; }, [](int, int) { return 0; }), {SeaPart()});
}

inline KitLandModel LandModel(std::vector<KitLandTile> tiles, const std::string& name = "Land") {
    KitLandModel m;
    m.materials = GroundMaterials();
    m.name = name;
    m.tiles = std::move(tiles);
    return m;
}

inline std::vector<uint8_t> LandBytes(const KitLandModel& model, bool checking = true) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildLandModelFile(model, bytes, error, checking)) << error;
    return bytes;
}

inline std::vector<uint8_t> MapBytes(const KitTerrainMap& map, bool checking = true) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildTerrainMapFile(map, bytes, error, checking)) << error;
    return bytes;
}

// A temporary data tree with the terrain kinds registered.
struct TerrainFiles {
    TempDir dir;
    ScopedSetting root{platform::kSettingDataRoot, dir.Path()};

    TerrainFiles() { RegisterTerrainModelKinds(""); }
    ~TerrainFiles() {
        RegisterModelKind(2, nullptr);
        RegisterModelKind(16, nullptr);
        FreeTextureList();
    }
    TerrainFiles(const TerrainFiles&) = delete;
    TerrainFiles& operator=(const TerrainFiles&) = delete;

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir.Write("Models/" + name + ".mdl", bytes);
    }
    CModel* Load(const std::string& name) { return LoadModelFile("", ("Models\\" + name).c_str(), 0, nullptr); }
    // Writes the file and loads it; null when it did not load as a model of that class.
    template <class Model>
    std::unique_ptr<Model> LoadAs(const std::string& name, const std::vector<uint8_t>& bytes) {
        Write(name, bytes);
        std::unique_ptr<CModel> m(Load(name));
        if (!dynamic_cast<Model*>(m.get())) return nullptr;
        return std::unique_ptr<Model>(static_cast<Model*>(m.release()));
    }
    std::unique_ptr<CLandModel> LoadLand(const std::string& name, const std::vector<uint8_t>& bytes) {
        return LoadAs<CLandModel>(name, bytes);
    }
    std::unique_ptr<CTerrainMapModel> LoadMap(const std::string& name, const std::vector<uint8_t>& bytes) {
        return LoadAs<CTerrainMapModel>(name, bytes);
    }
};

// The pipeline of the program looking from `eye` at `target` (model space) through a 90-degree
// view onto a 64 x 48 viewport.
inline void LookAt(const Vector3& eye, const Vector3& target, float nearPlane = 10.0f, float farPlane = 200000.0f) {
    using platform::device3d::Matrix;
    Vector3 z, x, y, up{0, 1, 0};
    VecSub(z, target, eye);
    VecNormalize(z, z);
    VecNormalize(x, VecCross(x, up, z));
    VecCross(y, z, x);
    const Matrix view{{{x.x, y.x, z.x, 0},
                       {x.y, y.y, z.y, 0},
                       {x.z, y.z, z.z, 0},
                       {-VecDot(x, eye), -VecDot(y, eye), -VecDot(z, eye), 1}}};
    const float q = farPlane / (farPlane - nearPlane);
    const Matrix projection{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, q, 1}, {0, 0, -q * nearPlane, 0}}};
    CTransformPipeline& p = TransformPipeline();
    p.SetProjection(platform::device3d::ViewportDesc{0, 0, 64, 48, -1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f});
    p.SetWorldMatrix(Matrix::Identity());
    p.SetViewMatrix(view);
    p.SetThirdMatrix(projection);
    p.SetFogRange(1e6f, 2e6f);
}

// World axes (x north, y east, z down) of a model point.
inline Vector3 World(const Vector3& model) { return {model.z, model.x, -model.y}; }

}  // namespace terrain_test
