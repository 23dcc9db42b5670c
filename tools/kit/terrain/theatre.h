#pragma once
// The theatre of the sample world, a text file of ours (data/Terrain/theatre.txt), and the
// ground it makes. World feet: x north, y east; model x is east and model z north. One line a
// statement, '#' to the end of a line a comment:
//
//   map EAST NORTH COLUMNS ROWS         the terrain map's south-west corner in miles (multiples
//                                       of 5) and its size in cells of 26400 ft
//   ground KIND TEXTURE RED GREEN BLUE  the texture and flat colour of a ground kind: sea,
//                                       beach, jungle, runway (each once)
//   island NAME NORTH EAST RADIUS BEACH HEIGHT
//                                       a round island: its shore at RADIUS feet from the
//                                       centre, a beach BEACH feet wide rising to the plain
//                                       of HEIGHT feet inland
//   hill NORTH EAST RADIUS HEIGHT       a hill of the island above, HEIGHT feet over its plain
//   probe KIND NORTH EAST               a point the ground must show as KIND: sea (open water
//                                       at height 0), beach, or hill (a hilltop in the jungle)
//
// The runways come from the airbase source: each lies flat at its field height on the
// inland of an island.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/math/vector_math.h"

struct AirbaseFileRecord;

enum class GroundKind { Sea, Beach, Jungle, Runway };
inline constexpr int kGroundKinds = 4;

struct TheatreHill {
    float north = 0, east = 0, radius = 0, height = 0;
};

struct TheatreIsland {
    std::string name;
    float north = 0, east = 0, radius = 0, beach = 0, height = 0;
    std::vector<TheatreHill> hills;
    int line = 0;
};

struct TheatreProbe {
    GroundKind kind = GroundKind::Sea;  // Jungle stands for a hilltop
    float north = 0, east = 0;
    int line = 0;
};

struct TheatreRunway {
    int32_t baseId = 0;
    float north = 0, east = 0;  // centre
    float heading = 0;          // degrees clockwise from north
    float length = 0, width = 0;
    float height = 0;  // feet above the sea
};

struct TheatreGroundStyle {
    std::string texture;
    std::array<uint8_t, 3> colour{};
};

struct Theatre {
    int32_t mapEastMiles = 0, mapNorthMiles = 0;
    uint32_t columns = 0, rows = 0;
    std::array<TheatreGroundStyle, kGroundKinds> grounds;
    std::vector<TheatreIsland> islands;
    std::vector<TheatreProbe> probes;
    std::vector<TheatreRunway> runways;
};

// Reads a theatre file; false with `error` naming the line that is wrong.
bool ParseTheatre(const std::string& text, Theatre& out, std::string& error);
// The runways of the airbase records: centre, heading, length and width, and the height the
// reference point's z gives (z points down).
void AddRunways(const std::vector<AirbaseFileRecord>& airbases, Theatre& theatre);
const char* GroundKindName(GroundKind kind);

// The ground of a theatre on the map's grid of 3300-ft cells: the heights of the grid points,
// a kind for each cell (both its faces), and the height and kind at any point exactly as the
// land models built from them answer. Outside the map the ground is open sea at height 0.
class TheatreGround {
public:
    // False with `error` when the layout does not hold: an island off the map or over another,
    // a hill off its island's plain, a runway off the plain of every island, two runways
    // meeting on a grid point at different heights, a probe that the ground does not show.
    bool Build(const Theatre& theatre, std::string& error);

    // Grid point (column, row) counted east and north from the map's corner.
    float GridHeight(int64_t column, int64_t row) const;
    // The unit upward normal of the surface at a grid point (file axes: x east, y up, z north).
    Vector3 GridNormal(int64_t column, int64_t row) const;
    GroundKind CellKind(int64_t column, int64_t row) const;
    float HeightAt(float north, float east) const;
    GroundKind KindAt(float north, float east) const;

    // Grid points and cells a side of the whole map.
    int64_t PointColumns() const { return cellColumns_ + 1; }
    int64_t CellColumns() const { return cellColumns_; }
    int64_t CellRows() const { return cellRows_; }
    float WestFeet() const { return west_; }
    float SouthFeet() const { return south_; }

private:
    float IslandHeight(float north, float east) const;
    bool MarkRunway(const TheatreRunway& runway, std::string& error);
    bool CheckProbe(const TheatreProbe& probe, std::string& error) const;

    const Theatre* theatre_ = nullptr;
    float west_ = 0, south_ = 0;  // feet
    int64_t cellColumns_ = 0, cellRows_ = 0;
    std::vector<float> heights_;       // (cellColumns_ + 1) x (cellRows_ + 1)
    std::vector<GroundKind> kinds_;    // cellColumns_ x cellRows_
    std::vector<float> runwayHeight_;  // per grid point; NaN where no runway lies
};
