#pragma once
// One square land tile of 26400 ft: its grid of 9 x 9 points every 3300 ft, the polygon records
// that give the grid its heights and colours, the cell table that says which polygons lie in
// each of the 8 x 8 cells, and the eight back-to-front orders of its detail polygons. The tile
// works in the model file's y-up space: x east, y up, z north, relative to its corner.
#include <cstdint>
#include <istream>
#include <vector>

#include "app/kernel/pointer_list.h"
#include "app/math/vector_math.h"
#include "render/model/hat_record.h"
#include "render/pipeline/transform_pipeline.h"

class CMaterial;

inline constexpr float kLandTileSide = 26400.0f;  // feet
inline constexpr int kTileCellsSide = 8;
inline constexpr int kDrawOrderCount = 8;

class CLandTile {
public:
    CLandTile();
    CLandTile(const CLandTile&) = delete;
    CLandTile& operator=(const CLandTile&) = delete;
    CLandTile(CLandTile&&) = default;
    CLandTile& operator=(CLandTile&&) = default;

    // Reads one tile record: position, radius, material name, the ground records, the detail
    // records; then the height range and the draw orders. 1, or 0 after a report (a record cut
    // short fails without one: the file's loader reports it).
    int Read(std::istream& in, const PtrList<CMaterial>& materials);
    void BuildDrawOrders();

    // The height of a tile-local point above the polygon under it, whose normal goes to `n`;
    // outside both polygons of its cell the point's own height, `n` left as it was.
    float HeightAt(const Vector3& q, Vector3& n) const;
    // 1 over land, 0 over water, judged by the ground colour under the point in polygon A of
    // its cell; land where the cell has none.
    uint32_t IsLandAt(const Vector3& q) const;

    // Whether the polygon's face contains the point, in the x-z plane.
    static bool ContainsPoint(const LandPolygonRef& polygon, const Vector3& q);
    // The face's plane: its unit normal into `n` and the point's height above it in `height`.
    // False (nothing written) for an empty polygon or a face standing on its edge.
    static bool PolygonHeight(const LandPolygonRef& polygon, const Vector3& q, Vector3& n, float& height);

    float radius = 0;  // feet, around position
    Vector3 position;  // world axes, relative to the instance's corner
    // Records never move once read: the cells and the draw orders point into them.
    std::vector<HATRecord> detailParts;  // listed polygons, drawn after the ground in order
    std::vector<HATRecord> groundParts;
    int32_t detailCount = 0;
    int32_t groundCount = 0;
    CMaterial* material = nullptr;         // the model's; the tile drawn from far away
    LandCell cells[kTileCells];            // column c, row r at r x 8 + c
    PipelineVertex grid[kTileGridPoints];  // column c, row r at r x 9 + c
    float minHeight = 50000.0f, maxHeight = -50000.0f;
    std::vector<LandPolygonRef> drawOrders[kDrawOrderCount];
    int32_t listedCount = 0;
};

// The cell of a tile-local point, or -1 when it lies outside the tile.
int LandCellIndex(const Vector3& q);
