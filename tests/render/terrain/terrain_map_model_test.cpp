/*
 * Builds small terrain maps with the data kit, loads them through the model loader and checks what
 * they answer for points, instances and materials. MapFiles puts three flat land models on disk,
 * SampleMap describes a 3 x 2 map that names them, and a test changes that sample before MapBytes
 * turns it into file bytes. Land models load lazily, so a query such as TerrainTileIndex can
 * change an entry's state, and several tests depend on that order. The fixture is declared before
 * the map, which makes the map go first while the model kinds are still registered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/report/message_report.h"
#include "render/material/material.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/fixtures/model_fixture.h"
#include "tests/render/terrain/terrain_fixture.h"

namespace {

using namespace terrain_test;

// Side of a map cell in the same units as the corner below: 26400 is 5 x 5280, so a cell is five
// miles wide.
constexpr float kCell = 26400;
// The map's first cell corner: 10 miles east, 5 miles south.
constexpr float kWest = 10 * 5280.0f, kSouth = -5 * 5280.0f;

// Builds a land model of one flat tile whose cells all use part 0, the given part. The tile's
// material is that part's textured one, so a LandPart tile does not fall back on Tile's default of
// SEA.
KitLandModel FlatLand(float height, const KitTilePart& part) {
    return LandModel({Tile(Surface([height](int, int) { return height; }, [](int, int) { return 0; }), {part},
                           part.texturedMaterial)});
}

// Three columns and two rows: row 0 holds Isle, Sea and Hill, row 1 Sea, the rock entry and
// Isle again; entry 4 names a land model that is not there.
KitTerrainMap SampleMap() {
    // The origin is given in miles and is compared with kWest and kSouth after loading. Cells run
    // row by row, so cell (i, j) is cells[j * 3 + i]: the rock entry at cell (1, 1) is cells[4].
    KitTerrainMap map;
    map.materials = {Ground("Rock", 90, 90, 90), Ground("Rock_Flat", 90, 90, 90)};
    // The first number picks what the name means: 0 names a land model, 1 a material. Isle carries
    // its extension here and Sea and Hill do not, so the load test can check that the extension is
    // taken off.
    map.entries = {{0, "Sea", "sea tile"}, {0, "Isle.mdl", ""}, {0, "Hill", ""}, {1, "ROCK", ""}, {0, "Missing", ""}};
    map.originEast = 10;
    map.originNorth = -5;
    map.width = 3;
    map.height = 2;
    map.cells = {1, 0, 2, 0, 3, 1};
    return map;
}

// The base constructor has set the data root and registered the terrain kinds before these files
// are written. The heights 0, 30 and 100 differ so that a height query shows which model answered.
struct MapFiles : TerrainFiles {
    MapFiles() {
        Write("Sea", LandBytes(FlatLand(0, SeaPart())));
        Write("Isle", LandBytes(FlatLand(30, LandPart())));
        Write("Hill", LandBytes(FlatLand(100, LandPart())));
    }
};

// The model point in the middle of map cell (i, j).
Vector3 In(int i, int j, float y = 0) {
    // Model space has x east and z north, so column i moves x and row j moves z. In(0, 0) is
    // (52800 + 13200, y, -26400 + 13200) = (66000, y, -13200).
    return {kWest + (float(i) + 0.5f) * kCell, y, kSouth + (float(j) + 0.5f) * kCell};
}

// Checks the state straight after loading, before a query has had the chance to load more entries.
TEST(TerrainMap, LoadsItsEntriesOriginAndMapAndEntryZerosLandModel) {
    MapFiles files;
    MessageReportCapture capture;
    auto map = files.LoadMap("Map", MapBytes(SampleMap()));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(capture.Texts().empty());
    EXPECT_EQ(map->entryCount, 5);
    EXPECT_EQ(map->origin[0], kWest);
    EXPECT_EQ(map->origin[1], kSouth);
    EXPECT_EQ(map->width, 3u);
    EXPECT_EQ(map->height, 2u);
    EXPECT_EQ(map->entries[0]->loaded, 1u) << "entry 0 is loaded with the map";
    EXPECT_EQ(map->entries[1]->loaded, 0u) << "the others when a cell first needs them";
    EXPECT_EQ(map->entries[1]->name, "Isle");
    EXPECT_EQ(map->entries[1]->modelPath, "Models\\Isle");
    // A material entry keeps an empty model path and holds a textured and a flat material instead.
    EXPECT_EQ(map->entries[3]->modelPath, "");
    ASSERT_NE(map->entries[3]->texturedMaterial, nullptr);
    EXPECT_EQ(std::string(map->entries[3]->texturedMaterial->GetName()), "ROCK");
    ASSERT_NE(map->entries[3]->flatMaterial, nullptr);
    EXPECT_EQ(std::string(map->entries[3]->flatMaterial->GetName()), "ROCK_FLAT");
    for (CMaterial* m : map->materials) EXPECT_EQ(m->globalLit, 1u) << m->GetName();
    // A map cannot be placed as an ordinary visual. The call returns null and reports it, and
    // since the capture was empty until here, the single text must come from this call.
    EXPECT_EQ(map->CreateVisualInstance(), nullptr);
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0], "Called illegal CreateVisualInstance...\r\n");
}

TEST(TerrainMap, PointsOutsideTheMapAndCellsWithoutLandModelsUseTheDefaultEntry) {
    MapFiles files;
    KitTerrainMap sample = SampleMap();
    // Hill becomes the default so that its index, 2, differs from entry 0 and a fallback to the
    // wrong entry would show.
    sample.defaultEntry = 2;
    auto map = files.LoadMap("Map", MapBytes(sample));
    ASSERT_NE(map, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The edges are half open: x = 52800 belongs to column 0, x = 131999 to column 2, and x =
    // 132000 is already outside. NaN, infinity and 3e9 check that a coordinate which does not fit
    // the table, or an integer, is sent to the default and not used as an index.
    struct Case {
        Vector3 q;
        uint8_t entry;
    } cases[] = {
        {In(0, 0), 1},
        {In(1, 0), 0},
        {In(2, 1), 1},
        {{kWest, 0, kSouth}, 1},
        {{kWest + 3 * kCell - 1, 0, kSouth + 2 * kCell - 1}, 1},
        {In(1, 1), 2},  // the rock entry has no land model
        {{kWest - 1, 0, kSouth + 100}, 2},
        {{kWest + 100, 0, kSouth - 1}, 2},
        {{kWest + 3 * kCell, 0, kSouth + 100}, 2},
        {{kWest + 100, 0, kSouth + 2 * kCell}, 2},
        {{nan, 0, kSouth + 100}, 2},
        {{kWest + 100, 0, std::numeric_limits<float>::infinity()}, 2},
        {{3e9f, 0, kSouth + 100}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(map->TerrainTileIndex(c.q), c.entry) << c.q.x << ", " << c.q.z;
    Vector3 n{};
    // The result is the height of the point above the ground: 100 over Isle at 30 gives 70, over
    // Hill at 100 gives 0 and over Sea gives 100. The normal comes back through the second
    // argument.
    EXPECT_FLOAT_EQ(map->TerrainHeightAt(In(0, 0, 100), n), 70.0f);
    EXPECT_FLOAT_EQ(n.y, 1.0f);
    EXPECT_FLOAT_EQ(map->TerrainHeightAt(In(1, 1, 100), n), 0.0f) << "on the hill of the default entry";
    EXPECT_FLOAT_EQ(map->TerrainHeightAt(In(1, 0, 100), n), 100.0f);
    // The query tells water from land: cell (1, 0) is Sea and gives 0, cell (2, 1) is Isle and
    // gives 1.
    EXPECT_EQ(map->TerrainQueryAt(In(1, 0)), 0u);
    EXPECT_EQ(map->TerrainQueryAt(In(2, 1)), 1u);
}

// The returned instance belongs to the caller, and its tile pointer leads into the land model held
// by the map. The instances are declared after the map so that they are destroyed before it.
TEST(TerrainMap, AnInstanceComesFromTheEntryOfItsCorner) {
    MapFiles files;
    auto map = files.LoadMap("Map", MapBytes(SampleMap()));
    ASSERT_NE(map, nullptr);
    // World axes: x north, y east.
    std::unique_ptr<CLandInstance> hill(map->CreateInstanceAt({kSouth, kWest + 2 * kCell, 0}));
    ASSERT_NE(hill, nullptr);
    // Comparing addresses proves that the instance shares the tile of the loaded model and that
    // cell (2, 0) led to Hill. The corner is read back in model space, so east is x again and
    // north is z.
    EXPECT_EQ(hill->tile, &map->entries[2]->model->tiles[0]);
    EXPECT_EQ(hill->box[0].position.x, kWest + 2 * kCell);
    EXPECT_EQ(hill->box[0].position.z, kSouth);
    // Five cells south of the map's corner lies outside it, and the instance comes from Sea, entry
    // 0, as this sample sets no default of its own.
    std::unique_ptr<CLandInstance> sea(map->CreateInstanceAt({kSouth - 5 * kCell, kWest, 0}));
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea->tile, &map->entries[0]->model->tiles[0]);
}

// Checks that a failed load is remembered: the first query reports it and marks the entry, and
// later calls go straight to entry 0.
TEST(TerrainMap, AFailedLandModelIsReportedOnceAndItsCellsUseEntryZero) {
    // Entry 4 names a file that is not there, or a model of another kind.
    const struct {
        const char* entry;
        const char* report;
    } cases[] = {{"Missing", "Could not find model file"}, {"Fake", "Models\\Fake is not a land model"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        MapFiles files;
        fixtures::ScopedFakeKind fake;
        files.Write("Fake", fixtures::SampleModelBytes());
        KitTerrainMap sample = SampleMap();
        sample.entries[4].name = c.entry;
        // Cell (1, 1) is switched from the rock entry to entry 4, so that a query there is what
        // triggers the load.
        sample.cells[4] = 4;
        auto map = files.LoadMap("Map", MapBytes(sample));
        ASSERT_NE(map, nullptr);
        // The capture starts after the map has loaded, so the one report counted below comes from
        // the first query of the cell.
        MessageReportCapture capture;
        EXPECT_EQ(map->TerrainTileIndex(In(1, 1)), 0);
        ASSERT_EQ(capture.Texts().size(), 1u);
        EXPECT_NE(capture.Texts()[0].find(c.report), std::string::npos) << capture.Texts()[0];
        EXPECT_EQ(map->entries[4]->failed, 1u);
        Vector3 n;
        // A height of 20 above ground for a point at 20 means that Sea, at height 0, answered.
        EXPECT_FLOAT_EQ(map->TerrainHeightAt(In(1, 1, 20), n), 20.0f);
        // The world point (0, 79200) is the corner of the same cell (1, 1). This second route must
        // also use entry 0 without another attempt at the file.
        std::unique_ptr<CLandInstance> instance(map->CreateInstanceAt({kSouth + kCell, kWest + kCell, 0}));
        EXPECT_EQ(instance->tile, &map->entries[0]->model->tiles[0]);
        EXPECT_EQ(capture.Texts().size(), 1u) << "not tried again";
    }
}

TEST(TerrainMap, ReleasingMaterialsReachesEveryLoadedLandModel) {
    MapFiles files;
    auto map = files.LoadMap("Map", MapBytes(SampleMap()));
    ASSERT_NE(map, nullptr);
    // Called for its side effect: the query makes entry 2 load. Isle is left unloaded, so the walk
    // over the entries has to skip it.
    map->TerrainTileIndex(In(2, 0));  // loads Hill
    std::vector<CMaterial*> all;
    for (CMaterial* m : map->materials) all.push_back(m);
    for (const auto& e : map->entries)
        if (e->loaded)
            for (CMaterial* m : e->model->materials) all.push_back(m);
    // Two materials belong to the map and four to each of Sea and Hill. The count guards the test
    // itself, since an empty list would pass the loop below.
    ASSERT_EQ(all.size(), 2u + 4 + 4);
    // The flag is set by hand, so the release can be observed without creating materials on a
    // device.
    for (CMaterial* m : all) m->created = 1;
    map->ReleaseMaterials();
    for (CMaterial* m : all) EXPECT_EQ(m->created, 0u) << m->GetName();
}

TEST(TerrainMap, MapBytesPastTheEntriesBecomeTheDefaultEntry) {
    MapFiles files;
    KitTerrainMap sample = SampleMap();
    // Five entries make 0 to 4 the valid bytes, so 5 is the first one past the end and 255 the
    // largest a byte can hold.
    sample.cells[0] = 5;
    sample.cells[2] = 255;
    sample.defaultEntry = 2;
    // The kit's own checking is turned off, as it has to write a map with bad cells for the loader
    // to correct.
    auto map = files.LoadMap("Map", MapBytes(sample, false));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->map[0], 2);
    EXPECT_EQ(map->map[2], 2);
    EXPECT_EQ(map->TerrainTileIndex(In(0, 0)), 2);
}

// Each case damages one thing in a fresh sample and names the text the first report must contain.
// Apart from the case of the absent flat material, the load has to return null.
TEST(TerrainMap, RefusesMapsWhoseEntriesOrCellsCannotBeTrusted) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(KitTerrainMap&);
        const char* report;
    } cases[] = {
        {"no entries", [](KitTerrainMap& m) { m.entries.clear(); }, "0 map entries do not fit"},
        {"slot past the list", [](KitTerrainMap& m) { m.entries[2].index = 5; },
         "Invalid Map index! Aborting Mission!"},
        {"negative slot", [](KitTerrainMap& m) { m.entries[2].index = 0xFFFFFFFF; },
         "Invalid Map index! Aborting Mission!"},
        {"default past the list", [](KitTerrainMap& m) { m.defaultEntry = 5; }, "Map entry 5 must name a land model"},
        {"default of another kind", [](KitTerrainMap& m) { m.defaultEntry = 3; }, "Map entry 3 must name a land model"},
        {"entry 0 of another kind",
         [](KitTerrainMap& m) {
             // The slot and name are those of a valid rock entry, so its kind is the one reason to
             // refuse it as entry 0.
             m.entries[0] = {1, "ROCK", ""};
         },
         "Map entry 0 must name a land model"},
        {"entry 0 without a name", [](KitTerrainMap& m) { m.entries[0].name = ""; },
         "Map entry 0 must name a land model"},
        {"entry 0 not there", [](KitTerrainMap& m) { m.entries[0].name = "Missing"; }, "Could not find model file"},
        {"entry 0 the map itself", [](KitTerrainMap& m) { m.entries[0].name = "Map"; },
         "A terrain map stands where a land model belongs"},
        {"cells past the file", [](KitTerrainMap& m) { m.height = 3; }, "A map of 3 x 3 cells does not fit"},
        {"entry materials missing", [](KitTerrainMap& m) { m.materials.pop_back(); },
         "Could not find flat material needed to render generic terrain!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFiles files;
        KitTerrainMap sample = SampleMap();
        c.change(sample);
        MessageReportCapture capture;
        // LoadMap writes Map.mdl before loading it, so in the case where entry 0 names the map
        // itself the file does exist and the refusal is about its kind.
        auto map = files.LoadMap("Map", MapBytes(sample, false));
        const bool refused = map == nullptr;
        // An entry that fails its read is reported and keeps its cells off a land model.
        if (std::string(c.name) == "entry materials missing") {
            ASSERT_NE(map, nullptr);
            // Cell (1, 1) holds the rock entry, whose flat material was taken out. The map still
            // loads and the cell answers with entry 0.
            EXPECT_EQ(map->TerrainTileIndex(In(1, 1)), 0);
        } else {
            EXPECT_TRUE(refused);
        }
        ASSERT_FALSE(capture.Texts().empty());
        // Just the first report is compared, because a refusal may be followed by further texts.
        EXPECT_NE(capture.Texts()[0].find(c.report), std::string::npos) << capture.Texts()[0];
    }
}

// The sweep's suite is named for the fuzz seeds it leaves (scripts/fuzz).
TEST(DamagedTerrainMap, CutAndCorruptedFilesAreRefusedOrAnswerWithinTheirTables) {
    MapFiles files;
    const std::vector<uint8_t> bytes = MapBytes(SampleMap());
    fixtures::SweepDamagedCopies(bytes, 16, 400, [&](const std::vector<uint8_t>& copy) {
        MessageReportCapture capture;
        files.Write("Damaged", copy);
        // Loads without LoadMap because a damaged copy may come back as null or as another kind.
        // The smart pointer owns the model whichever it is, and the cast below is a view of it.
        std::unique_ptr<CModel> m(files.Load("Damaged"));
        auto* map = dynamic_cast<CTerrainMapModel*>(m.get());
        // Leaves the callback for this copy, and the sweep goes on with the next one.
        if (!map) return;
        // A map that loads answers every finite point, inside it or not, from its land models:
        // a finite height with a finite normal, and land (1) or water (0).
        for (int i = -1; i <= 3; ++i)
            for (int j = -1; j <= 2; ++j) {
                // The ranges take in the 3 x 2 cells and a ring of one cell around them, so both
                // the table and the default entry are asked.
                Vector3 n{};
                const float height = map->TerrainHeightAt(In(i, j), n);
                EXPECT_TRUE(std::isfinite(height)) << "cell " << i << ", " << j;
                EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << i << ", " << j;
                EXPECT_LE(map->TerrainQueryAt(In(i, j)), 1u) << "cell " << i << ", " << j;
            }
    });
}

}  // namespace
