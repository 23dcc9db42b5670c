/*
 * Reads the terrain map and answers which land lies under a point. A query turns the point into a
 * cell, the cell's byte into an entry, loads that entry's land model if it is still absent, and
 * passes the question on to it. Load must have succeeded first: it makes each map byte a valid
 * index and loads entry 0, the last fallback, so the queries use both without further checks.
 */
#include "render/terrain/terrain_map_model.h"

#include <cstring>

#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "platform/base/float_convert.h"
#include "render/material/material.h"
#include "render/model/model_file.h"
#include "render/model/model_stream.h"
#include "render/terrain/land_model.h"

namespace {

constexpr float kFeetPerMile = 5280.0f;
// Five miles (5 x 5280), held as an integer because cells are found by integer division.
constexpr int32_t kCellFeet = 26400;
// The shortest entry record with its index: the index, the kind, two empty strings, three bytes.
constexpr uint64_t kLeastEntryBytes = 4 + 4 + 1 + 1 + 3;

// Land models being loaded for map entries. A map met meanwhile stands where a land model
// belongs (maybe the map itself, which would load itself without end): it is refused.
int entryLoads = 0;

}  // namespace

// Defined here because the header only forward declares CLandModel, and delete needs the complete
// type.
CTerrainMapEntry::~CTerrainMapEntry() { delete model; }

int CTerrainMapEntry::Read(std::istream& in, const PtrList<CMaterial>& materials) {
    kind = uint32_t(StreamReadLong(in));
    char unused[256], text[256];
    // Read only to move the stream on to the name; the three spare bytes below are skipped
    // likewise.
    StreamReadString(in, unused);
    StreamReadString(in, text);
    char spare[3];
    in.read(spare, sizeof spare);
    name = text;
    // Without a '.' find gives npos and the whole name stays. "Hills.mdl" becomes "Hills", with
    // the path "Models\Hills".
    name = name.substr(0, name.find('.'));
    modelPath = kind == 0 && !name.empty() ? "Models\\" + name : std::string();
    texturedMaterial = flatMaterial = nullptr;
    // A failed stream stays failed, so this one test covers the reads above.
    if (!in) return 0;
    // Kind 0 with an empty name passes too; its empty modelPath later sends its cells to the
    // default entry.
    if (kind == 0) return 1;
    // The model's material names are upper case.
    texturedMaterial = FindMaterialNamed(materials, UpperName(name).c_str());
    if (!texturedMaterial) {
        MessageReport("Could not find texture material needed to render generic terrain !");
        return 0;
    }
    flatMaterial = FindMaterialNamed(materials, UpperName(name + "_Flat").c_str());
    if (!flatMaterial) {
        MessageReport("Could not find flat material needed to render generic terrain!");
        return 0;
    }
    return 1;
}

int CTerrainMapEntry::LoadModel(const std::string& dataRoot, HarrikFile* textureArchive) {
    // The count is up only during the nested load, where CTerrainMapModel::Load sees it and
    // refuses.
    ++entryLoads;
    CModel* loadedModel = LoadModelFile(dataRoot.c_str(), modelPath.c_str(), 0, textureArchive);
    --entryLoads;
    // Null both when nothing was loaded and when the model is of another kind; only the second
    // still needs a report here.
    auto* land = dynamic_cast<CLandModel*>(loadedModel);
    if (!land) {
        if (loadedModel) MessageReport("Model Loading Error:\n  %s is not a land model.\n", modelPath.c_str());
        delete loadedModel;
        failed = 1;
        return 0;
    }
    model = land;
    archive = textureArchive;
    // Set together with model, so a loaded entry has a model to call.
    loaded = 1;
    return 1;
}

CTerrainMapModel::~CTerrainMapModel() = default;

int CTerrainMapModel::Load(std::istream& in, HarrikFile* textureArchive) {
    if (entryLoads > 0) {
        MessageReport("Model Loading Error:\n  A terrain map stands where a land model belongs.\n");
        return 0;
    }
    textureArchive_ = textureArchive;
    for (CMaterial* m : materials) m->globalLit = 1;

    entryCount = StreamReadLong(in);
    if (!in) return 0;
    // The count is checked before the resize, so a corrupt one cannot ask for huge memory: 10
    // entries need at least 130 bytes. Testing for less than 1 first keeps a negative count from
    // turning huge in the cast.
    if (entryCount < 1 || !StreamHolds(in, uint64_t(entryCount), kLeastEntryBytes)) {
        MessageReport("Model Loading Error:\n  %d map entries do not fit in what is left of the file.\n", entryCount);
        return 0;
    }
    entries.resize(size_t(entryCount));
    // All entries exist before any record is read, since records carry their own index and may
    // come in any order. One that no record names keeps an empty modelPath.
    for (auto& entry : entries) entry = std::make_unique<CTerrainMapEntry>();
    for (int32_t n = 0; n < entryCount; ++n) {
        const int32_t index = StreamReadLong(in);
        if (!in) return 0;
        if (index < 0 || index >= entryCount) {
            MessageReport("Invalid Map index! Aborting Mission!");
            return 0;
        }
        // A failed entry has reported; it only keeps its cells off a land model.
        entries[size_t(index)]->Read(in, materials);
        if (!in) return 0;
    }
    defaultEntry = uint8_t(StreamReadLong(in));
    x0 = StreamReadLong(in);
    z0 = StreamReadLong(in);
    origin[0] = float(x0) * kFeetPerMile;
    origin[1] = float(z0) * kFeetPerMile;
    width = uint32_t(StreamReadLong(in));
    height = uint32_t(StreamReadLong(in));
    if (!in) return 0;

    // Every query falls back on the default entry and then on entry 0: both need land models.
    for (const int32_t e : {int32_t(defaultEntry), 0}) {
        if (e >= entryCount || entries[size_t(e)]->modelPath.empty()) {
            MessageReport("Model Loading Error:\n  Map entry %d must name a land model.\n", e);
            return 0;
        }
    }
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the size
    // check.
    const uint64_t cells = uint64_t(width) * height;
    if (!StreamHolds(in, cells, 1)) {
        MessageReport("Model Loading Error:\n  A map of %u x %u cells does not fit in what is left of the file.\n",
                      width, height);
        return 0;
    }
    if (!StreamReadSpan(in, map, cells)) return 0;
    // Bytes past the last entry become the default, so TerrainTileIndex can index entries with
    // them directly.
    for (uint8_t& e : map)
        if (e >= entryCount) e = defaultEntry;
    return entries[0]->LoadModel(dataRoot_, textureArchive_);
}

CTransformNode* CTerrainMapModel::CreateVisualInstance() {
    MessageReport("Called illegal CreateVisualInstance...");
    return nullptr;
}

void CTerrainMapModel::ReleaseMaterials() {
    CModel::ReleaseMaterials();
    for (const auto& entry : entries)
        if (entry->loaded) entry->model->ReleaseMaterials();
}

uint8_t CTerrainMapModel::TerrainTileIndex(const Vector3& q) {
    // What cannot be converted becomes -1, which the test below treats as outside the map.
    const int32_t dx = platform::TruncateOr<int32_t>(q.x - origin[0], -1);
    const int32_t dz = platform::TruncateOr<int32_t>(q.z - origin[1], -1);
    uint8_t e = defaultEntry;
    if (dx >= 0 && dz >= 0) {
        // With dx = 60000 the column is 60000 / 26400 = 2. Both offsets are known to be
        // non-negative here, so the casts keep their values.
        const uint32_t i = uint32_t(dx / kCellFeet), j = uint32_t(dz / kCellFeet);
        if (i < width && j < height) e = map[size_t(j) * width + i];
    }
    if (entries[e]->modelPath.empty()) e = defaultEntry;
    CTerrainMapEntry& entry = *entries[e];
    // A model that failed to load has been reported once and is not tried again.
    if (!entry.loaded && (entry.failed || !entry.LoadModel(dataRoot_, textureArchive_))) e = 0;
    return e;
}

CLandInstance* CTerrainMapModel::CreateInstanceAt(const Vector3& p) {
    // The lookup needs model axes while the land model takes the world point: world (100, 200,
    // -50) is looked up at (200, 50, 100).
    return entries[TerrainTileIndex({p.y, -p.z, p.x})]->model->CreateInstanceAt(p);
}

float CTerrainMapModel::TerrainHeightAt(const Vector3& q, Vector3& normal) {
    return entries[TerrainTileIndex(q)]->model->HeightAt(q, normal);
}

uint32_t CTerrainMapModel::TerrainQueryAt(const Vector3& q) { return entries[TerrainTileIndex(q)]->model->IsLandAt(q); }
