#pragma once
// Land tiles built from a height grid: the tile's 9 x 9 points 3300 ft apart with their heights,
// and for each of its 8 x 8 cells the part (HAT record) that takes the cell's two faces. Faces
// run clockwise seen from above (x east, z north) with the unit upward normal as their second
// vector and their centre as the first; each record holds the grid points its faces use, with
// texture coordinates that repeat every cell.
#include <array>
#include <string>
#include <vector>

#include "app/math/vector_math.h"
#include "tools/kit/terrain/land_model_writer.h"

inline constexpr int kKitTileSide = 9;   // grid points a side
inline constexpr int kKitTileCells = 8;  // cells a side
inline constexpr float kKitCellFeet = 3300.0f;
inline constexpr float kKitTileFeet = 26400.0f;

struct KitTileSurface {
    std::array<float, kKitTileSide * kKitTileSide> heights{};    // point (c, r) at r x 9 + c, feet
    std::array<Vector3, kKitTileSide * kKitTileSide> normals{};  // unit vertex normals, file axes
    std::array<int, kKitTileCells * kKitTileCells> cellPart{};   // cell (c, r) at r x 8 + c; -1: empty
};

struct KitTilePart {
    std::string texturedMaterial;
    std::string flatMaterial;
    bool detail = false;  // a detail record (listed in the draw orders), else a ground record
};

// The tile of the surface: its radius is half the diagonal plus the height range. `material` is
// the one the tile is drawn with from far away. False (with `error`) for a cell naming a part
// that does not exist; parts without cells are left out.
bool BuildGridTile(const KitTileSurface& surface, const std::vector<KitTilePart>& parts, const std::string& material,
                   KitLandTile& out, std::string& error);
