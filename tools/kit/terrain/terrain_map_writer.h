#pragma once
// Terrain maps (model kind 16): after the model file's frame, the entries (each with its slot
// index: a kind, a string the game skips, the entry's name, three spare bytes), the default
// entry, the origin in miles (east, then north), the size in cells and one entry byte a cell,
// row by row from the south, each row from the west. A kind-0 entry names the land model
// "Models\<name>.mdl" (the game cuts the name at its first '.'); other kinds name the map's
// materials NAME and NAME_FLAT.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/model/model_writer.h"

struct KitTerrainEntry {
    uint32_t kind = 0;
    std::string name;
    std::string skipped;  // the first string of the record
    int64_t index = -1;   // the slot written; -1: the entry's place in the list
};

struct KitTerrainMap {
    uint32_t version = 1;
    std::vector<KitMaterial> materials;
    std::vector<KitTerrainEntry> entries;
    uint32_t defaultEntry = 0;
    int32_t originEast = 0, originNorth = 0;  // miles
    uint32_t width = 0, height = 0;           // cells of 26400 ft
    std::vector<uint8_t> cells;               // width x height entry indices
};

// The bytes of the model file. A checking build refuses (false, with `error`) what the game
// would refuse or misread: no entries or more than a byte can name, a slot outside the list or
// written twice, a default entry or entry 0 that is not a kind-0 entry with a name, an entry of
// another kind without its two materials, a cell list that is not width x height or names an
// entry past the list. With checking off the fields are written as they stand.
bool BuildTerrainMapFile(const KitTerrainMap& map, std::vector<uint8_t>& out, std::string& error, bool checking = true);
// Builds and writes the file through an atomic file, making its folders.
bool WriteTerrainMapFile(const KitTerrainMap& map, const std::string& path, std::string& error);
