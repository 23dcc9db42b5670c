/*
 * Checks a land model and puts it field by field into a ModelWriter, giving either a byte buffer
 * or a file. Both public functions hand the same writing step to the helpers of kind_body.h, so
 * the two outputs share one layout. With checking on, the tiles are looked over before the first
 * field is written, and the first problem found ends the run with its text in `error`.
 */
#include "tools/kit/terrain/land_model_writer.h"

#include <cmath>
#include <map>

#include "tools/kit/terrain/kind_body.h"

namespace {

constexpr uint32_t kLandModelKind = 2;
constexpr size_t kMaxTiles = 64;
constexpr int kGridSpacing = 3300;
constexpr int kGridSide = 9;

using kit::Refuse;
using kit::UpperName;

// The grid point the game puts a vertex on: a vertex up to 10 ft short of a grid line is on it.
int GridLine(float v) {
    const int feet = int(v);
    return feet / kGridSpacing + (feet % kGridSpacing > kGridSpacing - 10 ? 1 : 0);
}

bool CheckTile(const KitLandModel& model, const KitLandTile& tile, size_t index, std::string& error) {
    const std::string which = "tile " + std::to_string(index);
    if (!std::isfinite(tile.position.x) || !std::isfinite(tile.position.y) || !std::isfinite(tile.position.z) ||
        !std::isfinite(tile.radius))
        return Refuse(error, which + " has a position or radius that is not finite");
    // The table's names are raised to upper case but the tile's is not, so a lower-case tile name
    // fails even if the table spells it the same way.
    bool known = false;
    for (const KitMaterial& m : model.materials) known = known || UpperName(m.name) == tile.material;
    if (!known) return Refuse(error, which + ": material \"" + tile.material + "\" is not in the table in upper case");
    // Both maps run on through the ground and the detail records: two ground faces and one detail
    // face in a cell make three and are refused.
    std::map<uint32_t, int> perCell;
    std::map<int, float> heights;
    for (const auto* parts : {&tile.groundParts, &tile.detailParts}) {
        for (const KitHatRecord& record : *parts) {
            for (uint32_t cell : record.cells)
                if (++perCell[cell] > 2)
                    return Refuse(error, which + ": cell " + std::to_string(cell) + " holds more than two polygons");
            for (const auto& v : record.mesh.mesh.vertices) {
                // Vertices off the tile are the model writer's to refuse.
                if (!(v.x >= 0 && v.x <= 26400 && v.z >= 0 && v.z <= 26400)) continue;
                // Coordinates here are 0 to 26400, so each line is 0 to 8 and the point 0 to 80: x
                // 3295, z 6600 gives 1 + 9 x 2 = 19.
                const int point = GridLine(v.x) + kGridSide * GridLine(v.z);
                // The first vertex on a point sets its height; later ones must equal it exactly,
                // with no tolerance.
                auto [at, fresh] = heights.emplace(point, v.y);
                if (!fresh && at->second != v.y)
                    return Refuse(error, which + ": grid point " + std::to_string(point) + " has two heights");
            }
        }
    }
    return true;
}

bool PutLandModel(ModelWriter& w, const KitLandModel& model, std::string& error, bool checking) {
    if (checking) {
        if (model.tiles.empty() || model.tiles.size() > kMaxTiles)
            return Refuse(error, "a land model holds 1 to 64 tiles, not " + std::to_string(model.tiles.size()));
        for (size_t i = 0; i < model.tiles.size(); ++i)
            if (!CheckTile(model, model.tiles[i], i, error)) return false;
    }
    if (!w.Begin(model.version, kLandModelKind, model.materials, error) || !w.String(model.name, error)) return false;
    w.Body().I32(model.originEast).I32(model.originNorth).U32(model.words[0]).U32(model.words[1]);
    w.Body().U32(uint32_t(model.tiles.size()));
    for (const KitLandTile& tile : model.tiles) {
        w.Body().F32(tile.position.x).F32(tile.position.y).F32(tile.position.z).F32(tile.radius);
        if (!w.String(tile.material, error)) return false;
        for (const auto* parts : {&tile.groundParts, &tile.detailParts}) {
            w.Body().U32(uint32_t(parts->size()));
            for (const KitHatRecord& record : *parts)
                if (!w.Hat(record, error)) return false;
        }
    }
    w.Body().U32(0);
    return true;
}

}  // namespace

// `out` is replaced after the whole model has been put, so a refusal leaves the caller's bytes as
// they were.
bool BuildLandModelFile(const KitLandModel& model, std::vector<uint8_t>& out, std::string& error, bool checking) {
    return kit_terrain::BuildKindFile([&](ModelWriter& w, bool check) { return PutLandModel(w, model, error, check); },
                                      out, checking);
}

bool WriteLandModelFile(const KitLandModel& model, const std::string& path, std::string& error) {
    return kit_terrain::WriteKindFile([&](ModelWriter& w, bool check) { return PutLandModel(w, model, error, check); },
                                      path, error);
}
