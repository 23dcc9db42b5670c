#pragma once
// The terrain map (model kind 16): the world's ground as a grid of 26400-ft cells, one byte a
// cell naming an entry of the map; an entry names a land model (loaded when a cell first needs
// it) or, for other kinds, a pair of materials. The map answers which land instance stands at
// a tile corner, the height above the ground with its normal, and land or water. Points are in
// model space (world y, -world z, world x): x east, y up, z north; columns run east, rows north.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/kernel/pointer_list.h"
#include "app/math/vector_math.h"
#include "render/model/model.h"

class CLandInstance;
class CLandModel;
class CMaterial;

class CTerrainMapEntry {
public:
    CTerrainMapEntry() = default;
    ~CTerrainMapEntry();
    CTerrainMapEntry(const CTerrainMapEntry&) = delete;
    CTerrainMapEntry& operator=(const CTerrainMapEntry&) = delete;

    // Reads one entry record; other kinds than 0 find their two materials. 1, or 0 after a
    // report (a record cut short fails without one).
    int Read(std::istream& in, const PtrList<CMaterial>& materials);
    // Loads the entry's land model; 1, or 0 after a report, and the entry is marked failed so
    // that it is never tried again.
    int LoadModel(const std::string& dataRoot, HarrikFile* textureArchive);

    std::string name;       // the base name, cut at its first '.'
    std::string modelPath;  // "Models\<name>" for kind 0 with a name, else empty
    uint32_t kind = 0;
    CMaterial* texturedMaterial = nullptr;  // the map's, kinds other than 0
    CMaterial* flatMaterial = nullptr;
    uint32_t loaded = 0;
    uint32_t failed = 0;            // a load was tried and failed
    CLandModel* model = nullptr;    // owned
    HarrikFile* archive = nullptr;  // the textures' archive the model was loaded with
};

class CTerrainMapModel : public CModel {
public:
    // Land models are read as "<dataRoot>Models\<name>.mdl".
    explicit CTerrainMapModel(std::string dataRoot = std::string()) : dataRoot_(std::move(dataRoot)) {}
    ~CTerrainMapModel() override;

    // Gives every material the global light, then reads the entries, the default entry, the
    // origin and the map, and loads entry 0's land model. 0 after a report when the entries,
    // the default entry or the map bytes do not fit what the map promises, or entry 0's model
    // does not load.
    int Load(std::istream& in, HarrikFile* textureArchive) override;
    // The map makes no instance of itself; reported.
    CTransformNode* CreateVisualInstance() override;
    // Its own materials' device objects and every loaded land model's.
    void ReleaseMaterials() override;

    // The entry of the cell under a model point, its land model loaded: the default entry
    // outside the map (non-finite points too) and for cells of entries without a land model,
    // entry 0 when the entry's model fails to load.
    uint8_t TerrainTileIndex(const Vector3& q);
    // The land instance at a world position (a tile corner); null when memory runs out.
    CLandInstance* CreateInstanceAt(const Vector3& worldPosition);
    float TerrainHeightAt(const Vector3& q, Vector3& normal);
    uint32_t TerrainQueryAt(const Vector3& q);

    int32_t entryCount = 0;
    std::vector<std::unique_ptr<CTerrainMapEntry>> entries;
    int32_t x0 = 0, z0 = 0;    // miles
    std::vector<uint8_t> map;  // column i, row j at j x width + i; every byte below entryCount
    uint32_t width = 0, height = 0;
    float origin[2] = {};  // feet: model x and z of the first cell's corner
    uint8_t defaultEntry = 0;

private:
    std::string dataRoot_;
    HarrikFile* textureArchive_ = nullptr;  // where the land models' textures come from
};
