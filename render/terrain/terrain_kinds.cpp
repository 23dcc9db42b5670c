/*
 * Puts the land and terrain map makers in the model kind table, with the data root kept where the
 * map maker finds it.
 */
#include "render/terrain/terrain_kinds.h"

#include <new>

#include "render/model/model_kinds.h"
#include "render/terrain/land_model.h"
#include "render/terrain/terrain_map_model.h"

namespace {

std::string& MapDataRoot() {
    static std::string root;
    return root;
}

// Null when memory runs out; the root is read at each call.
CModel* MakeTerrainMap(const std::string&) { return new (std::nothrow) CTerrainMapModel(MapDataRoot()); }

}  // namespace

void RegisterTerrainModelKinds(const std::string& dataRoot) {
    MapDataRoot() = dataRoot;
    RegisterModelKind(kModelKindLand, MakeLandModel);
    RegisterModelKind(kModelKindTerrainMap, MakeTerrainMap);
}
