#include "render/terrain/land_model.h"

#include <cmath>
#include <new>

#include "app/archive/stream_readers.h"
#include "app/kernel/app_state.h"
#include "app/report/message_report.h"
#include "platform/base/float_convert.h"
#include "render/material/material.h"
#include "render/model/model_stream.h"
#include "render/terrain/land_instance.h"
#include "render/texture/texture_object.h"
#include "render/texture/texture_surfaces.h"

namespace {

constexpr float kFeetPerMile = 5280.0f;
// A multi-tile block reaches four tiles either side of its origin.
constexpr float kBlockHalf = 105600.0f;
constexpr float kBlockLast = 211199.0f;
constexpr float kLocalLast = 26399.9f;
constexpr int32_t kTileSideFeet = 26400;

// The shortest tile record: position, radius, an empty name and two empty record counts.
constexpr uint64_t kLeastTileBytes = 12 + 4 + 1 + 4 + 4;

// NaN is told apart before any comparison, which would raise the invalid-operation flag.
float Limit(float v, float last) {
    if (std::isnan(v) || v < 0.0f) return 0.0f;
    return v > last ? last : v;
}

// The repeat of a single tile that holds coordinate v, counted from 0: the floor of v / 26400,
// so that a point on a tile's west or south edge lies in that tile, as the map counts cells.
int32_t RepeatOf(float v) {
    if (std::isnan(v)) return 0;
    int32_t i = platform::TruncateOr<int32_t>(v, 0) / kTileSideFeet;
    if (v - float(i) * kLandTileSide < 0.0f) --i;
    return i;
}

}  // namespace

CModel* MakeLandModel(const std::string&) { return new (std::nothrow) CLandModel; }

int CLandModel::Load(std::istream& in, HarrikFile*) {
    const AppState* state = RenderAppState();
    for (CMaterial* m : materials) {
        if (m->hasTexture) m->texture->terrainTexture = 1;
        if (state && state->rampDriver) m->UpdateColor(1);
    }
    char text[256];
    StreamReadString(in, text);
    name = text;
    const int32_t east = StreamReadLong(in), north = StreamReadLong(in);
    origin[0] = float(north) * kFeetPerMile;
    origin[1] = float(east) * kFeetPerMile;
    origin[2] = 0.0f;
    fileWords[0] = uint32_t(StreamReadLong(in));
    fileWords[1] = uint32_t(StreamReadLong(in));
    const auto count = uint32_t(StreamReadLong(in));
    if (!in) return 0;
    if (count < 1 || count > uint32_t(kMaxLandTiles)) {
        MessageReport("Model Loading Error:\n  A land model holds 1 to 64 tiles, not %u.\n", count);
        return 0;
    }
    if (!StreamHolds(in, count, kLeastTileBytes)) {
        MessageReport("Model Loading Error:\n  %u land tiles do not fit in what is left of the file.\n", count);
        return 0;
    }
    tiles.resize(count);
    tileCount = int32_t(count);
    // A tile that fails leaves cells pointing into records half read: the model fails with it.
    for (CLandTile& tile : tiles)
        if (!tile.Read(in, materials)) return 0;
    StreamReadLong(in);
    return in ? 1 : 0;
}

int32_t CLandModel::BlockTile(float dx, float dz, int32_t* column, int32_t* row) const {
    *column = platform::TruncateOr<int32_t>(Limit(dx, kBlockLast), 0) / kTileSideFeet;
    *row = platform::TruncateOr<int32_t>(Limit(dz, kBlockLast), 0) / kTileSideFeet;
    const int32_t index = *column + 8 * *row;
    return index < tileCount ? index : tileCount - 1;
}

void CLandModel::LocalPoint(float x, float y, float z, int32_t* tileIndex, Vector3* local) const {
    float cornerX, cornerZ;
    if (tileCount != 1) {
        const float blockX = origin[1] - kBlockHalf, blockZ = origin[0] - kBlockHalf;
        int32_t i, j;
        *tileIndex = BlockTile(x - blockX, z - blockZ, &i, &j);
        cornerX = float(i) * kLandTileSide + blockX;
        cornerZ = float(j) * kLandTileSide + blockZ;
    } else {
        *tileIndex = 0;
        cornerX = float(RepeatOf(x)) * kLandTileSide;
        cornerZ = float(RepeatOf(z)) * kLandTileSide;
    }
    *local = {Limit(x - cornerX, kLocalLast), y, Limit(z - cornerZ, kLocalLast)};
}

CLandInstance* CLandModel::CreateInstanceAt(const Vector3& p) {
    if (tiles.empty()) return nullptr;
    int32_t tile = 0;
    if (tileCount != 1) {
        int32_t i, j;
        tile = BlockTile(p.y - (origin[1] - kBlockHalf), p.x - (origin[0] - kBlockHalf), &i, &j);
    }
    return new (std::nothrow) CLandInstance(&tiles[size_t(tile)], p);
}

float CLandModel::HeightAt(const Vector3& point, Vector3& normal) const {
    if (tiles.empty()) return point.y;
    int32_t tile;
    Vector3 local;
    LocalPoint(point.x, point.y, point.z, &tile, &local);
    return tiles[size_t(tile)].HeightAt(local, normal);
}

uint32_t CLandModel::IsLandAt(const Vector3& point) const {
    if (tiles.empty()) return 1;
    int32_t tile;
    Vector3 local;
    LocalPoint(point.x, point.y, point.z, &tile, &local);
    return tiles[size_t(tile)].IsLandAt(local);
}
