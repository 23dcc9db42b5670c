/*
 * Parses a theatre's text layout, adds runways from airbase records and builds the ground, which
 * then answers for kind and height at a point. Parsing refuses faulty statements by line; Build
 * refuses layouts whose pieces do not fit together or whose probes find another ground. The last
 * test turns part of the ground into a land tile and compares it with the game's own height
 * lookup. Runways must be in the theatre before Build, and points are given north first, then
 * east.
 */
#include "tools/kit/terrain/theatre.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/render/terrain/terrain_fixture.h"
#include "tools/kit/airbase/airbase_file_writer.h"

namespace {

using namespace terrain_test;

const char* const kGrounds =
    "ground sea s.bmp 1 2 3\nground beach b.bmp 4 5 6\nground jungle j.bmp 7 8 9\nground runway r.bmp 10 11 12\n";

// One island in a 2 x 2 map with its corner at the origin, a hill and a runway on its plain.
std::string SampleText(const std::string& extra = "") {
    return std::string("map 0 0 2 2\n") + kGrounds +
           "island Ona 26400 26400 20000 3000 10   # the middle of the map\n"
           "hill 30000 24000 5000 200\n"
           "probe sea 2000 2000\nprobe hill 30000 24000\n" +
           extra;
}

// Goes on after a failed parse and returns what there is, because an ASSERT cannot leave a
// function with a result.
Theatre Parsed(const std::string& text) {
    Theatre t;
    std::string error;
    EXPECT_TRUE(ParseTheatre(text, t, error)) << error;
    return t;
}

// A hill adds height x (1 - d²/r²)² to the plain. For the point near the hilltop, d² is 300² +
// 900² = 900000 and r² is 25000000, which gives 0.036 and a ground height of about 195.86.
TEST(Theatre, ReadsTheLayoutAndItsRunways) {
    Theatre t = Parsed(SampleText());
    EXPECT_EQ(t.columns, 2u);
    EXPECT_EQ(t.grounds[size_t(GroundKind::Runway)].texture, "r.bmp");
    EXPECT_EQ(t.grounds[size_t(GroundKind::Beach)].colour[2], 6);
    ASSERT_EQ(t.islands.size(), 1u);
    EXPECT_EQ(t.islands[0].name, "Ona");
    ASSERT_EQ(t.islands[0].hills.size(), 1u);
    EXPECT_EQ(t.islands[0].hills[0].height, 200.0f);
    ASSERT_EQ(t.probes.size(), 2u);
    EXPECT_EQ(t.probes[1].kind, GroundKind::Jungle);

    std::vector<AirbaseFileRecord> bases;
    std::string error;
    // The outer area before the runway has no runway word and is no runway of the ground.
    ASSERT_TRUE(
        ParseAirbaseSource("0 1 7 0 90 9000 4000 0  20000 26400 -15  0 0 0  0 0 0  0 0 0\n"
                           "0 1 7 1 90 5000 200 0  20000 26400 -15  0 0 0  0 0 0  0 0 0\n",
                           bases, error));
    // Only the second record becomes a runway, as the fourth number of the first is 0.
    AddRunways(bases, t);
    ASSERT_EQ(t.runways.size(), 1u);
    EXPECT_EQ(t.runways[0].width, 200.0f);
    EXPECT_EQ(t.runways[0].baseId, 7);
    EXPECT_EQ(t.runways[0].height, 15.0f) << "z points down";
    TheatreGround ground;
    ASSERT_TRUE(ground.Build(t, error)) << error;
    // The runway's cells are flat at its height, from end to end along the east.
    for (float east : {26400.0f - 2400, 26400.0f, 26400.0f + 2400}) {
        EXPECT_EQ(ground.KindAt(20000, east), GroundKind::Runway) << east;
        EXPECT_FLOAT_EQ(ground.HeightAt(20000, east), 15.0f) << east;
    }
    EXPECT_EQ(ground.KindAt(2000, 2000), GroundKind::Sea);
    // 18500 from the centre lies between the plain's edge at 17000 and the shore at 20000.
    EXPECT_EQ(ground.KindAt(26400 + 18500, 26400), GroundKind::Beach);
    EXPECT_EQ(ground.KindAt(-1, 0), GroundKind::Sea) << "outside the map";
    EXPECT_EQ(ground.HeightAt(-1, 0), 0.0f);
    EXPECT_FLOAT_EQ(ground.HeightAt(16500, 26400), 10.0f) << "the plain";
    // A grid point 300 ft south and 900 ft west of the hilltop.
    EXPECT_NEAR(ground.HeightAt(29700, 23100), 10 + 200 * (1 - 0.036f) * (1 - 0.036f), 0.01f);
}

TEST(Theatre, SaysWhichLineIsWrong) {
    // A missing statement has no line to point at, so the last two messages carry no line number.
    // The hill is refused because no island precedes it, and the island because its beach of 200
    // is wider than its radius of 100.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"map 1 0 2 2\n" + std::string(kGrounds), "line 1: the map's corner lies on whole tiles"},
        {"map 0 0 0 2\n" + std::string(kGrounds), "line 1: the map has 1 to 256 columns and rows"},
        {"map 0 0 2 2\nground sea s.bmp 1 2 300\n", "line 2: colours are 0 to 255"},
        {"map 0 0 2 2\nground sea s.bmp 1 2 3\nground sea s.bmp 1 2 3\n", "line 3: ground sea is given twice"},
        {"map 0 0 2 2\n" + std::string(kGrounds) + "hill 0 0 10 10\n", "line 6: a hill belongs to the island above it"},
        {"map 0 0 2 2\n" + std::string(kGrounds) + "island A 0 0 100 200 5\n", "line 6: an island's beach is narrower"},
        {"map 0 0 2 2\n" + std::string(kGrounds) + "probe rock 0 0\n", "line 6: a probe is sea, beach or hill"},
        {"map 0 0 2 2\n" + std::string(kGrounds) + "lake 0 0\n", "line 6: unknown statement \"lake\""},
        {"map 0 0 2 2 # comment\nground sea s.bmp 1 2 3\n", "no ground beach"},
        {kGrounds, "no map statement"},
    };
    for (const auto& c : cases) {
        Theatre t;
        std::string error;
        EXPECT_FALSE(ParseTheatre(c.text, t, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// These texts all parse; Build finds the conflict. Near lies about 21825 from Ona's centre, less
// than the radii's 25000 together. The extra hill reaches 15600 + 2000 = 17600, past the plain's
// 17000. The two runways are 600 apart and do not touch, but grid points are 3300 apart, so they
// need the same cells at heights 10 and 12.
TEST(Theatre, RefusesALayoutThatDoesNotHold) {
    const struct {
        std::string extra;
        std::vector<TheatreRunway> runways;
        const char* error;
    } cases[] = {
        {"island Far 60000 60000 5000 1000 0\n", {}, "island Far reaches off the map"},
        {"island Near 10000 12000 5000 1000 0\n", {}, "island Near runs into island Ona"},
        {"hill 26400 42000 2000 50\n", {}, "a hill of island Ona reaches off its plain"},
        {"", {{3, 26400, 44000, 0, 3000, 100, 10}}, "runway of base 3 leaves the plain of its island"},
        {"",
         {{3, 26400, 26400, 0, 3000, 100, 10}, {4, 26400, 27000, 0, 3000, 100, 12}},
         "runway of base 4 meets another runway at a different height"},
        {"probe beach 26400 26400\n", {}, "line 10: the probe finds jungle"},
        {"probe sea 26400 46000\n", {}, "line 10: the probe finds beach"},
    };
    for (const auto& c : cases) {
        Theatre t = Parsed(SampleText(c.extra));
        // Set directly, without airbase records, so each case controls position and height itself.
        t.runways = c.runways;
        TheatreGround ground;
        std::string error;
        EXPECT_FALSE(ground.Build(t, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Theatre, TheGroundIsTheHeightOfTheLandBuiltFromIt) {
    Theatre t = Parsed(SampleText());
    TheatreGround ground;
    std::string error;
    ASSERT_TRUE(ground.Build(t, error)) << error;
    // Map cell (0, 1) as a land tile, read back by the game.
    KitTileSurface surface;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            // The column comes first, then the row. Row 8 starts the second tile northwards and is
            // also the last row of the tile below it.
            surface.heights[size_t(r * 9 + c)] = ground.GridHeight(c, 8 + r);
            surface.normals[size_t(r * 9 + c)] = ground.GridNormal(c, 8 + r);
        }
    // The tile is built with a single part, so index 0 is the only one a cell may name.
    for (int& part : surface.cellPart) part = 0;
    TerrainFiles files;
    auto land = files.LoadLand("Cell", LandBytes(LandModel({Tile(surface, {LandPart()})})));
    ASSERT_NE(land, nullptr);
    for (int i = 0; i < 400; ++i) {
        // Points over the whole cell, on lines and corners too.
        const float east = float(i % 20) * 1320.0f + float(i % 7) * 13.0f, north = 26400 + float(i / 20) * 1320.0f;
        Vector3 n;
        // The game's height points down, hence the minus sign. Points inside the cells matter as
        // well: if the two sides split a cell along different diagonals, they would agree at the
        // corners and differ between them.
        EXPECT_NEAR(land->HeightAt({east, 0, north}, n), -ground.HeightAt(north, east), 0.01f) << east << ", " << north;
    }
}

}  // namespace
