// The sample terrain of the data tree, loaded as the game loads it with the textures of the
// sample texture archive, against the ground the data kit's generator says it built.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/report/message_report.h"
#include "render/material/texture_list.h"
#include "render/model/model_file.h"
#include "render/model/model_kinds.h"
#include "render/terrain/land_instance.h"
#include "render/terrain/land_model.h"
#include "render/terrain/terrain_kinds.h"
#include "render/terrain/terrain_map_model.h"
#include "tests/render/texture/texture_fixture.h"
#include "tools/kit/airbase/airbase_file_writer.h"
#include "tools/kit/terrain/theatre.h"

namespace {

// Finds the data folder from this source file's own path, three folders up, so the result does not
// depend on the working directory. A file that cannot be opened gives an empty string, not an
// error.
std::string SourceFile(const std::string& relative) {
    const std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.rfind('/')) + "/../../../data/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds two views of the same terrain: the ground computed from the text sources, and the map
// loaded from the model file. ExpectGround compares them at a point. A failed ASSERT in SetUp
// skips the test body but TearDown still runs, so TearDown has to cope with an empty map.
class SampleTerrain : public fixtures::TextureDevice {
protected:
    void SetUp() override {
        UseDriver(true);
        // The kinds must be registered and the archive opened before LoadModelFile, which needs
        // both.
        RegisterTerrainModelKinds("");
        ASSERT_EQ(archive.Open("SkyrendData\\TextureMaps.hrk", 2), 1) << "the data kit's texture archive";
        std::string error;
        ASSERT_TRUE(ParseTheatre(SourceFile("Terrain/theatre.txt"), theatre, error)) << error;
        ASSERT_TRUE(ParseAirbaseSource(SourceFile("Missions/airbases.txt"), airbases, error)) << error;
        ASSERT_FALSE(airbases.empty());
        // Runways are part of the ground's shape, so they join the theatre before Build computes
        // it.
        AddRunways(airbases, theatre);
        ASSERT_TRUE(ground.Build(theatre, error)) << error;
        MessageReportCapture capture;
        CModel* model = LoadModelFile("", "Models\\VexalMap", kModelTerrainMap, &archive);
        map.reset(dynamic_cast<CTerrainMapModel*>(model));
        ASSERT_NE(map, nullptr) << "the data kit's terrain map";
        // The text after << is evaluated only when the check fails, so Texts()[0] is not read from
        // an empty list.
        EXPECT_TRUE(capture.Texts().empty()) << capture.Texts()[0];
    }
    void TearDown() override {
        // The map goes first, while the texture list and the device still exist. Clearing the two
        // kinds keeps the registration from reaching later tests.
        map.reset();
        RegisterModelKind(kModelKindLand, nullptr);
        RegisterModelKind(kModelKindTerrainMap, nullptr);
        FreeTextureList();
        TextureDevice::TearDown();
    }

    // The map's answers at a world point (x north, y east) on the sea's level.
    void ExpectGround(float north, float east, const std::string& what) {
        SCOPED_TRACE(what + " at " + std::to_string(north) + ", " + std::to_string(east));
        const Vector3 q{east, 0, north};
        Vector3 n{};
        // The query point is at height 0 and the map returns height above ground, so ground at 50
        // ft gives -50.
        EXPECT_NEAR(map->TerrainHeightAt(q, n), -ground.HeightAt(north, east), 0.01f);
        EXPECT_GT(n.y, 0.0f);
        // Beach and runway count as land; sea is the one kind that answers 0.
        EXPECT_EQ(map->TerrainQueryAt(q), ground.KindAt(north, east) == GroundKind::Sea ? 0u : 1u);
    }

    HarrikFile archive;
    Theatre theatre;
    std::vector<AirbaseFileRecord> airbases;
    TheatreGround ground;
    std::unique_ptr<CTerrainMapModel> map;
};

TEST_F(SampleTerrain, TheStatedPointsStandWhereTheGeneratorPutThem) {
    MessageReportCapture capture;
    // Fatal, because the probes are read by index below.
    ASSERT_EQ(theatre.probes.size(), 4u);
    for (const TheatreProbe& p : theatre.probes) ExpectGround(p.north, p.east, GroundKindName(p.kind));
    EXPECT_EQ(ground.KindAt(theatre.probes[0].north, theatre.probes[0].east), GroundKind::Sea);
    EXPECT_EQ(ground.KindAt(theatre.probes[1].north, theatre.probes[1].east), GroundKind::Beach);
    const TheatreIsland& main = theatre.islands[0];
    EXPECT_FLOAT_EQ(ground.HeightAt(theatre.probes[2].north, theatre.probes[2].east),
                    main.height + main.hills[0].height)
        << "the main island's hilltop";
    for (const AirbaseFileRecord& a : airbases) {
        ExpectGround(a.refPoint[0], a.refPoint[1], "runway " + std::to_string(a.baseId));
        EXPECT_EQ(ground.KindAt(a.refPoint[0], a.refPoint[1]), GroundKind::Runway);
        // The third coordinate of a reference point runs downwards, so its sign is turned to get a
        // height.
        EXPECT_FLOAT_EQ(ground.HeightAt(a.refPoint[0], a.refPoint[1]), -a.refPoint[2]);
    }
    // Across the main island and its shore.
    for (int i = 0; i < 120; ++i) {
        // A grid of 12 steps north by 10 east over the island's square, with small uneven shifts
        // that keep the points from lining up with cell edges. For i = 25 the north offset is
        // -radius + radius / 6 + 425.
        const float north = main.north - main.radius + float(i % 12) * main.radius / 6 + float(i) * 17;
        const float east = main.east - main.radius + float(i / 12) * main.radius / 5 + float(i % 5) * 311;
        ExpectGround(north, east, "on the main island");
    }
    EXPECT_TRUE(capture.Texts().empty()) << capture.Texts()[0];
}

TEST_F(SampleTerrain, TheLandWindowAroundTheMainRunwayIsMadeWithoutAReport) {
    // The land tile manager's window of 9 x 9 corners of the 26400-ft lattice around the eye.
    const AirbaseFileRecord& main = airbases[0];
    const int64_t cx = int64_t(main.refPoint[0]), cy = int64_t(main.refPoint[1]);
    // Rounds down to a multiple of 26400 for negative values too, where % alone would round
    // towards zero: -1000 gives -26400.
    auto lattice = [](int64_t v) { return v - ((v % 26400) + 26400) % 26400; };
    MessageReportCapture capture;
    std::vector<std::unique_ptr<CLandInstance>> window;
    for (int k = 0; k < 81; ++k) {
        // Instances take world coordinates with x north and y east, the reverse of the map queries
        // above. k / 9 and k % 9 minus 4 run from -4 to 4.
        const Vector3 corner{float(lattice(cx + (k / 9 - 4) * 26400)), float(lattice(cy + (k % 9 - 4) * 26400)), 0};
        window.emplace_back(map->CreateInstanceAt(corner));
        ASSERT_NE(window.back(), nullptr);
        Vector3 found;
        window.back()->GetCorner(found);
        EXPECT_EQ(found.x, corner.x);
        EXPECT_EQ(found.y, corner.y);
    }
    EXPECT_TRUE(capture.Texts().empty()) << capture.Texts()[0];
    // The runway's own tile is one of the main island's land models.
    const CLandInstance& runway = *window[4 * 9 + 4];
    EXPECT_NE(runway.tile, &map->entries[0]->model->tiles[0]);
    // A tile flat at sea level has radius 18668, half its diagonal rounded up, so a larger value
    // means raised ground. The upper bound allows a rise of about 831 ft.
    EXPECT_GT(runway.tile->radius, 18668.0f);
    EXPECT_LT(runway.tile->radius, 19500.0f);
}

}  // namespace
