// The terrain: data/Terrain/theatre.txt with the runways of data/Missions/airbases.txt becomes
// the terrain map "Models\VexalMap.mdl", its open sea "Models\VexalSea.mdl" (entry 0 and the
// default entry) and one single-tile land model for each map cell with land in it.
#include <array>
#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/datakit/datakit.h"
#include "tools/kit/airbase/airbase_file_writer.h"
#include "tools/kit/terrain/land_tile_builder.h"
#include "tools/kit/terrain/terrain_map_writer.h"
#include "tools/kit/terrain/theatre.h"

namespace {

constexpr int kMilesPerTile = 5;
// Indexed by ground kind, so the order must follow the GroundKind values. These names also link a
// tile's parts to its materials.
const char* const kMaterialNames[kGroundKinds] = {"SEA", "BEACH", "JUNGLE", "RUNWAY"};

bool Fail(const std::string& where, const std::string& why) {
    std::fprintf(stderr, "datakit: %s: %s\n", where.c_str(), why.c_str());
    return false;
}

// The textured material of a ground kind and its flat one.
void AddMaterials(const TheatreGroundStyle& style, GroundKind kind, std::vector<KitMaterial>& out) {
    // The textured material is lit in neutral greys so the texture keeps its own colours; the flat
    // one carries the style's colour, with half of it as ambient, so 120 becomes 60.
    const std::array<uint8_t, 3> c = style.colour;
    KitMaterial textured;
    textured.name = kMaterialNames[int(kind)];
    textured.texturePath = style.texture;
    textured.ambient = {110, 110, 110};
    textured.diffuse = {235, 235, 235};
    KitMaterial flat;
    // TileModel and SeaModel spell out the same suffix when they name a part's flat material.
    flat.name = textured.name + "_FLAT";
    flat.ambient = {uint8_t(c[0] / 2), uint8_t(c[1] / 2), uint8_t(c[2] / 2)};
    flat.diffuse = c;
    out.push_back(textured);
    out.push_back(flat);
}

// The land model of map cell (column, row); false for a cell of open sea at height 0.
bool TileModel(const Theatre& theatre, const TheatreGround& ground, uint32_t column, uint32_t row, KitLandModel& out,
               std::string& error) {
    KitTileSurface surface;
    bool land = false;
    int used[kGroundKinds] = {};
    // Widened to 64 bits before multiplying, so the grid position can't wrap. Heights and normals
    // are then read at grid points, ground kinds at the cells between them.
    const int64_t c0 = int64_t(column) * kKitTileCells, r0 = int64_t(row) * kKitTileCells;
    for (int r = 0; r < kKitTileSide; ++r)
        for (int c = 0; c < kKitTileSide; ++c) {
            const size_t p = size_t(r * kKitTileSide + c);
            surface.heights[p] = ground.GridHeight(c0 + c, r0 + r);
            surface.normals[p] = ground.GridNormal(c0 + c, r0 + r);
            land = land || surface.heights[p] != 0;
        }
    for (int r = 0; r < kKitTileCells; ++r)
        for (int c = 0; c < kKitTileCells; ++c) {
            const GroundKind kind = ground.CellKind(c0 + c, r0 + r);
            // The kind doubles as an index into the parts list below. That list gets an entry for
            // all kinds in order, including unused ones, so the index fits.
            surface.cellPart[size_t(r * kKitTileCells + c)] = int(kind);
            ++used[int(kind)];
            land = land || kind != GroundKind::Sea;
        }
    // Returns false with the error untouched. The caller tells open sea from a failed build by
    // whether the error is empty.
    if (!land) return false;
    std::vector<KitTilePart> parts;
    int most = 0;
    out = KitLandModel{};
    for (int k = 0; k < kGroundKinds; ++k) {
        // Runways are detail polygons, drawn after the ground around them.
        parts.push_back(
            {kMaterialNames[k], std::string(kMaterialNames[k]) + "_FLAT", GroundKind(k) == GroundKind::Runway});
        // Materials are added only for kinds that occur in this tile.
        if (used[k]) AddMaterials(theatre.grounds[size_t(k)], GroundKind(k), out.materials);
        // A tie keeps the lower kind, because the comparison is strict: 40 cells of sea and 40 of
        // beach give sea.
        if (used[k] > used[most]) most = k;
    }
    KitLandTile tile;
    // From far away the tile shows its commonest ground.
    if (!BuildGridTile(surface, parts, kMaterialNames[most], tile, error)) return false;
    // Column 3, row 12 gives "Vexal0312". The buffer has room for two full 32-bit numbers: 5
    // letters, 20 digits and the terminator.
    char name[32];
    std::snprintf(name, sizeof name, "Vexal%02u%02u", column, row);
    out.name = name;
    // Tile origins are in miles: with the map's edge at 100, column 3 starts at 115.
    out.originEast = theatre.mapEastMiles + int32_t(column) * kMilesPerTile;
    out.originNorth = theatre.mapNorthMiles + int32_t(row) * kMilesPerTile;
    out.tiles = {tile};
    return true;
}

std::string Lower(std::string text) {
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 may be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every ground texture is one the texture step puts in the texture archive: named in
// data/Textures/textures.txt by its file name (the part after the last backslash, as the game names it).
bool CheckTextures(const Theatre& theatre, const std::string& textures, std::string& error) {
    std::set<std::string> names;
    std::istringstream lines(textures);
    std::string line, word, name;
    while (std::getline(lines, line)) {
        std::istringstream in(line.substr(0, line.find('#')));
        // Lines of other kinds, or with fewer than two words, are ignored. Both sides are lowered,
        // so case makes no difference.
        if (in >> word >> name && word == "texture") names.insert(Lower(name));
    }
    for (int k = 0; k < kGroundKinds; ++k) {
        const std::string& path = theatre.grounds[size_t(k)].texture;
        // With no backslash, rfind gives npos and adding 1 wraps to 0, so the whole path is
        // compared.
        if (!names.count(Lower(path.substr(path.rfind('\\') + 1)))) {
            error = std::string("ground ") + GroundKindName(GroundKind(k)) + ": " + path + " is not a sample texture";
            return false;
        }
    }
    return true;
}

// One tile with its normals straight up and the sea as its sole part. It is not tied to a map
// position, since all open-sea cells share it.
KitLandModel SeaModel(const Theatre& theatre) {
    KitTileSurface surface;
    for (Vector3& n : surface.normals) n = {0, 1, 0};
    KitLandModel sea;
    sea.name = "VexalSea";
    AddMaterials(theatre.grounds[size_t(GroundKind::Sea)], GroundKind::Sea, sea.materials);
    KitLandTile tile;
    std::string unused;
    BuildGridTile(surface, {{"SEA", "SEA_FLAT", false}}, "SEA", tile, unused);
    sea.tiles = {tile};
    return sea;
}

}  // namespace

bool BuildTerrain(const DataKitContext& context) {
    std::string text, airbases, textures, error;
    if (!context.ReadSource("Terrain/theatre.txt", text) || !context.ReadSource("Missions/airbases.txt", airbases) ||
        !context.ReadSource("Textures/textures.txt", textures))
        return false;
    Theatre theatre;
    if (!ParseTheatre(text, theatre, error) || !CheckTextures(theatre, textures, error))
        return Fail(context.Source("Terrain/theatre.txt"), error);
    std::vector<AirbaseFileRecord> records;
    if (!ParseAirbaseSource(airbases, records, error)) return Fail(context.Source("Missions/airbases.txt"), error);
    // Runways go in before the ground is built, so that they show up in the cell kinds.
    AddRunways(records, theatre);
    TheatreGround ground;
    if (!ground.Build(theatre, error)) return Fail(context.Source("Terrain/theatre.txt"), error);

    KitTerrainMap map;
    map.originEast = theatre.mapEastMiles;
    map.originNorth = theatre.mapNorthMiles;
    map.width = theatre.columns;
    map.height = theatre.rows;
    // Cells start at 0, the index of the sea entry pushed next. Skipping an open-sea tile in the
    // loop is thus enough to make it sea, and that entry must stay first.
    map.cells.assign(size_t(map.width) * map.height, 0);
    map.entries.push_back({0, "VexalSea", ""});
    if (!WriteLandModelFile(SeaModel(theatre), context.Out("Models/VexalSea.mdl"), error))
        return Fail("Models/VexalSea.mdl", error);
    for (uint32_t row = 0; row < theatre.rows; ++row)
        for (uint32_t column = 0; column < theatre.columns; ++column) {
            KitLandModel model;
            // Cleared so that an empty error after a false return means open sea.
            error.clear();
            if (!TileModel(theatre, ground, column, row, model, error)) {
                if (!error.empty()) return Fail(context.Source("Terrain/theatre.txt"), error);
                continue;
            }
            // A map cell is one byte, so the highest index is 255: the sea and at most 255 land
            // tiles. The test comes before the cast below, which would otherwise wrap to 0 and
            // show sea.
            if (map.entries.size() == 256)
                return Fail(context.Source("Terrain/theatre.txt"), "more land cells than a map names");
            const std::string path = "Models/" + model.name + ".mdl";
            if (!WriteLandModelFile(model, context.Out(path), error)) return Fail(path, error);
            // The current size is the index of the entry pushed on the next line, so these two
            // must stay in this order. Cells run row by row: at width 10, row 2 and column 3 is
            // cell 23.
            map.cells[size_t(row) * map.width + column] = uint8_t(map.entries.size());
            map.entries.push_back({0, model.name, ""});
        }
    // Written last, when the models it names have all been written.
    if (!WriteTerrainMapFile(map, context.Out("Models/VexalMap.mdl"), error)) return Fail("Models/VexalMap.mdl", error);
    return true;
}
