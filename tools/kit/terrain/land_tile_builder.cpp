/*
 * Turns a grid of heights into a land tile by sending the two faces of each filled cell to the
 * record of the part that cell names. Vertices are made the first time a part uses a grid point
 * and shared by its later faces. The finished records are then sorted into ground and detail
 * lists, and the radius is taken from the whole height grid.
 */
#include "tools/kit/terrain/land_tile_builder.h"

#include <algorithm>
#include <cmath>

namespace {

struct Corner {
    int c, r;
};

// The two faces of a cell, clockwise seen from above, sharing the diagonal from its south-west
// corner to its north-east one.
constexpr Corner kFaces[2][3] = {{{0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {1, 1}, {1, 0}}};

Vector3 Point(const KitTileSurface& s, int c, int r) {
    return {float(c) * kKitCellFeet, s.heights[size_t(r * kKitTileSide + c)], float(r) * kKitCellFeet};
}

}  // namespace

bool BuildGridTile(const KitTileSurface& surface, const std::vector<KitTilePart>& parts, const std::string& material,
                   KitLandTile& out, std::string& error) {
    // The reset also gives the tile its default centre position. It happens before the cells are
    // checked, so a failed call leaves `out` without records.
    out = KitLandTile{};
    out.material = material;
    std::vector<KitHatRecord> records(parts.size());
    // For each part, the vertex number of each grid point, or -1 while the part has not used it.
    // Numbers are local to a record, so two parts meeting at a point each get their own vertex
    // there.
    std::vector<std::array<int, kKitTileSide * kKitTileSide>> vertexOf(parts.size());
    for (size_t p = 0; p < parts.size(); ++p) {
        records[p].texturedMaterial = parts[p].texturedMaterial;
        records[p].flatMaterial = parts[p].flatMaterial;
        records[p].mesh.material = parts[p].texturedMaterial;
        vertexOf[p].fill(-1);
    }
    for (int r = 0; r < kKitTileCells; ++r)
        for (int c = 0; c < kKitTileCells; ++c) {
            const int part = surface.cellPart[size_t(r * kKitTileCells + c)];
            if (part < 0) continue;
            if (size_t(part) >= parts.size()) {
                error = "cell (" + std::to_string(c) + ", " + std::to_string(r) + ") names part " +
                        std::to_string(part) + " of " + std::to_string(parts.size());
                return false;
            }
            KitHatRecord& record = records[size_t(part)];
            KitMesh& mesh = record.mesh.mesh;
            for (const auto& face : kFaces) {
                std::array<uint16_t, 3> triangle{};
                Vector3 corners[3];
                for (int k = 0; k < 3; ++k) {
                    const int pc = c + face[k].c, pr = r + face[k].r, point = pr * kKitTileSide + pc;
                    int& v = vertexOf[size_t(part)][size_t(point)];
                    if (v < 0) {
                        v = int(mesh.vertices.size());
                        const Vector3 at = Point(surface, pc, pr), n = surface.normals[size_t(point)];
                        // Texture coordinates are the grid column and row, so they grow by one a
                        // cell.
                        mesh.vertices.push_back({at.x, at.y, at.z, n.x, n.y, n.z, float(pc), float(pr)});
                    }
                    // A part has at most 81 vertices, one a grid point, so the number fits 16
                    // bits.
                    triangle[size_t(k)] = uint16_t(v);
                    corners[k] = Point(surface, pc, pr);
                }
                mesh.triangles.push_back(triangle);
                Vector3 ab, bc, n;
                VecSub(ab, corners[1], corners[0]);
                VecSub(bc, corners[2], corners[1]);
                // The vectors and the cell are pushed once a face, in step with the triangles. A
                // filled cell is therefore listed twice, which is the most CheckTile allows.
                record.secondVectors.push_back(VecNormalize(n, VecCross(n, ab, bc)));
                record.firstVectors.push_back({(corners[0].x + corners[1].x + corners[2].x) / 3,
                                               (corners[0].y + corners[1].y + corners[2].y) / 3,
                                               (corners[0].z + corners[1].z + corners[2].z) / 3});
                record.cells.push_back(uint32_t(r * kKitTileCells + c));
            }
        }
    for (size_t p = 0; p < parts.size(); ++p) {
        if (records[p].cells.empty()) continue;
        (parts[p].detail ? out.detailParts : out.groundParts).push_back(std::move(records[p]));
    }
    const auto [low, high] = std::minmax_element(surface.heights.begin(), surface.heights.end());
    // All 81 heights count, those around empty cells too. A flat tile gets 13200 x 1.41421 =
    // 18667.6, rounded up to 18668.
    out.radius = std::ceil(0.5f * kKitTileFeet * std::sqrt(2.0f) + (*high - *low));
    return true;
}
