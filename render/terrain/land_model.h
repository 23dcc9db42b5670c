#pragma once
// The land model (model kind 2): up to 64 land tiles laid out 8 by 8 around its origin, or one
// tile that repeats every 26400 ft, and the two ground queries of the land: the height above the
// ground with its normal, and land or water. Points are in model space (world y, -world z,
// world x): x east, y up, z north.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "app/math/vector_math.h"
#include "render/model/model.h"
#include "render/terrain/land_tile.h"

class CLandInstance;

inline constexpr int32_t kMaxLandTiles = 64;

class CLandModel : public CModel {
public:
    CLandModel() = default;
    ~CLandModel() override = default;

    // Marks the textures of its materials as terrain textures (and with a ramp driver sets every
    // material's ramp to 1) before reading the name, origin, tiles and trailing word. 1, or 0
    // when a tile cannot be read or the tile count is not 1 to 64.
    int Load(std::istream& in, HarrikFile* textureArchive) override;
    // Land instances are made only by CreateInstanceAt.
    CTransformNode* CreateVisualInstance() override { return nullptr; }

    // A new instance of the tile that covers the world position, placed there; null when
    // memory runs out.
    CLandInstance* CreateInstanceAt(const Vector3& worldPosition);
    // The tile that covers a model point and the point relative to that tile's corner, within
    // 0 to 26399.9 in x and z. Points outside a multi-tile block count as on its nearest edge.
    void LocalPoint(float x, float y, float z, int32_t* tileIndex, Vector3* local) const;
    float HeightAt(const Vector3& point, Vector3& normal) const;
    uint32_t IsLandAt(const Vector3& point) const;

    std::string name;
    int32_t tileCount = 0;
    uint32_t fileWords[2] = {};  // kept as read, not used
    std::vector<CLandTile> tiles;
    float origin[3] = {};  // feet: the second origin word pairs with model z, the first with model x

private:
    // The tile of a block offset (east, north), each limited to the block first.
    int32_t BlockTile(float dx, float dz, int32_t* column, int32_t* row) const;
};

// Makes an empty land model for the model kind table.
CModel* MakeLandModel(const std::string& fileName);
