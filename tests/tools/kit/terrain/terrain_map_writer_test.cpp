/*
 * Writes a 4 x 2 terrain map, loads it through the game's loader and compares entries, origin and
 * cells, then breaks the same map one way at a time and looks for the writer's message. Cells and
 * the default entry refer to entries by slot number, not by their position in the kit's list, and
 * the sample lists its slots out of order to keep the two apart.
 */
#include "tools/kit/terrain/terrain_map_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/material/material.h"
#include "tests/render/terrain/terrain_fixture.h"

namespace {

using namespace terrain_test;

// Slots 2 and 0 name the land model Open, once with its extension. Slot 1 has kind 5 and names
// materials instead: it needs REEF and REEF_Flat, which the differently cased Reef and Reef_Flat
// satisfy.
KitTerrainMap Sample() {
    KitTerrainMap map;
    map.version = 9;
    map.materials = {Ground("Reef", 10, 80, 90), Ground("Reef_Flat", 10, 80, 90)};
    // Written out of order: slot 2 first.
    map.entries = {{0, "Open.mdl", "skipped", 2}, {0, "Open", "", 0}, {5, "REEF", "x", 1}};
    map.defaultEntry = 2;
    map.originEast = -85;
    map.originNorth = 25;
    map.width = 4;
    map.height = 2;
    map.cells = {0, 1, 2, 0, 2, 2, 1, 0};
    return map;
}

TEST(TerrainMapWriter, AMapReadsBackFieldForField) {
    TerrainFiles files;
    // Both Open entries refer to this model, so it is put in place before the map is loaded.
    files.Write("Open", LandBytes(LandModel({SeaTile()})));
    auto map = files.LoadMap("Written", MapBytes(Sample()));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->version, 9u);
    EXPECT_EQ(map->entryCount, 3);
    EXPECT_EQ(map->entries[2]->name, "Open");
    EXPECT_EQ(map->entries[2]->modelPath, "Models\\Open");
    EXPECT_EQ(map->entries[1]->kind, 5u);
    EXPECT_EQ(map->entries[1]->name, "REEF");
    EXPECT_EQ(std::string(map->entries[1]->flatMaterial->GetName()), "REEF_FLAT");
    EXPECT_EQ(map->defaultEntry, 2);
    EXPECT_EQ(map->x0, -85);
    EXPECT_EQ(map->z0, 25);
    // Here east comes first, -85 x 5280 = -448800, while a loaded land model keeps north in
    // origin[0].
    EXPECT_EQ(map->origin[0], -85 * 5280.0f);
    EXPECT_EQ(map->origin[1], 25 * 5280.0f);
    EXPECT_EQ(map->width, 4u);
    EXPECT_EQ(map->height, 2u);
    EXPECT_EQ(map->map, Sample().cells);
}

// List position 1 holds slot 0, so renaming it to ".mdl", which leaves nothing before the
// extension, is reported as entry 0. The default entry 1 is refused because that slot names
// materials and not a land model. With three entries, 3 is the first slot past the list.
TEST(TerrainMapWriter, ACheckingWriterRefusesWhatTheGameWouldRefuseOrMisread) {
    struct Case {
        const char* why;
        std::function<void(KitTerrainMap&)> change;
    } cases[] = {
        {"1 to 256 entries, not 0", [](KitTerrainMap& m) { m.entries.clear(); }},
        {"1 to 256 entries, not 257", [](KitTerrainMap& m) { m.entries.resize(257, m.entries[0]); }},
        {"outside the list or written twice", [](KitTerrainMap& m) { m.entries[1].index = 2; }},
        {"outside the list or written twice", [](KitTerrainMap& m) { m.entries[1].index = 3; }},
        {"needs the materials \"REEF\" and \"REEF_Flat\"", [](KitTerrainMap& m) { m.materials.pop_back(); }},
        {"the default entry is past the list", [](KitTerrainMap& m) { m.defaultEntry = 3; }},
        {"entry 1 must name a land model", [](KitTerrainMap& m) { m.defaultEntry = 1; }},
        {"entry 0 must name a land model", [](KitTerrainMap& m) { m.entries[1].name = ".mdl"; }},
        {"needs 8 cells, not 7", [](KitTerrainMap& m) { m.cells.pop_back(); }},
        {"cell 3 names an entry past the list", [](KitTerrainMap& m) { m.cells[3] = 3; }},
    };
    for (const Case& c : cases) {
        KitTerrainMap m = Sample();
        c.change(m);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(BuildTerrainMapFile(m, bytes, error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(BuildTerrainMapFile(m, bytes, error, false)) << c.why << ": written as it stands";
    }
}

}  // namespace
