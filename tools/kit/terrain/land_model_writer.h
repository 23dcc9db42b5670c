#pragma once
// Land models (model kind 2): after the model file's frame, the land's name, its origin in
// miles (east, then north), two words the game keeps but does not use, the tiles, and a
// trailing word. A tile is its reference point in file axes (x east, y up, z north, from the
// tile's corner), its bounding radius, the name of the material it is drawn with from far away,
// then its ground HAT records and its detail HAT records.
#include <cstdint>
#include <string>
#include <vector>

#include "app/math/vector_math.h"
#include "tools/kit/model/model_writer.h"

struct KitLandTile {
    Vector3 position{13200, 0, 13200};  // file axes: the tile's centre
    float radius = 0;                   // feet
    std::string material;               // as the game keeps it: upper case
    std::vector<KitHatRecord> groundParts;
    std::vector<KitHatRecord> detailParts;  // drawn after the ground, in the tile's draw orders
};

struct KitLandModel {
    uint32_t version = 1;
    std::vector<KitMaterial> materials;
    std::string name;
    int32_t originEast = 0, originNorth = 0;  // miles
    uint32_t words[2] = {};
    std::vector<KitLandTile> tiles;  // 1 (repeated everywhere) or up to 64, 8 by 8
};

// The bytes of the model file. A checking build refuses (false, with `error`) what the game
// would refuse or misread: a tile count outside 1 to 64, a tile material that is not in the
// table as its upper-case name, a radius or position that is not finite, more than two polygons
// in one cell of a tile, and vertices that fall on one grid point at different heights. With
// checking off the fields are written as they stand.
bool BuildLandModelFile(const KitLandModel& model, std::vector<uint8_t>& out, std::string& error, bool checking = true);
// Builds and writes the file through an atomic file, making its folders.
bool WriteLandModelFile(const KitLandModel& model, const std::string& path, std::string& error);
