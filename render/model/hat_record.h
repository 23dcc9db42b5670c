#pragma once
// The HAT record of a land tile: one polygon mesh whose vertices sit on the tile's grid of
// 9 x 9 points 3300 ft apart, with a normal and an 8 x 8 cell for each polygon.
#include <cstdint>
#include <istream>
#include <vector>

#include "app/kernel/pointer_list.h"
#include "app/math/vector_math.h"
#include "render/pipeline/transform_pipeline.h"

class CMaterial;

inline constexpr int kTileGridSide = 9;  // grid points a side
inline constexpr int kTileGridPoints = kTileGridSide * kTileGridSide;
inline constexpr int kTileCells = 64;          // 8 x 8
inline constexpr int kTileGridSpacing = 3300;  // feet

struct HATRecord {
    uint32_t vertexCount = 0;
    std::vector<PipelineVertex> vertices;  // model-space positions, a fixed light's grey, no specular
    uint32_t triangleCount = 0;
    std::vector<uint16_t> triangles;   // three vertex indices a triangle
    std::vector<uint16_t> gridPoints;  // for each vertex, the tile grid point it sits on
    // Polygon i is triangle i; there are at most triangleCount of them.
    uint32_t polygonCount = 0;
    std::vector<Vector3> firstVectors;      // kept as read
    std::vector<Vector3> secondVectors;     // the polygon's normal in model space
    CMaterial* flatMaterial = nullptr;      // the model's, not owned
    CMaterial* texturedMaterial = nullptr;  // the model's, not owned
};

// One polygon of a tile: the record that holds it and its index there.
struct LandPolygonRef {
    HATRecord* record = nullptr;
    uint32_t polygon = 0;
};

// One of a tile's 8 x 8 cells: at most two polygons lie in it.
struct LandCell {
    LandPolygonRef polygonA;
    LandPolygonRef polygonB;
    uint32_t listedA = 0;
    uint32_t listedB = 0;
};

// Reads a HAT record, gives the tile's grid points the heights and colours of the vertices on
// them and enters each polygon in its cell with the listed flag. 1, or 0 after a report; a record
// that ends at one of its fields fails without one (the file's loader reports it).
int HATModelRead(HATRecord* hat, std::istream& in, const PtrList<CMaterial>& materials, LandCell cells[kTileCells],
                 PipelineVertex gridPoints[kTileGridPoints], uint32_t listed);
