#pragma once
// The base of the model classes a model file holds: the model's materials, its kind, id and
// version, and the visual instances it makes of itself.
#include <cstdint>
#include <istream>

#include "app/kernel/pointer_list.h"

class CMaterial;
class CTransformNode;
class HarrikFile;

// Model kinds, the third word of a model file.
enum : uint32_t { kModelKindMotion = 1, kModelKindLand = 2, kModelKindTerrainMap = 16 };

// The ids under which the scene loads the engine's shared models (their game paths beside
// them); vehicle models take ids from the mission's vehicle table, the target database's meshes
// kModelFirstTarget and up, and every id from kModelFirstTarget makes a target instance.
enum : uint32_t {
    kModelSky = 100,             // "Models\NewSky"
    kModelTerrainMap = 101,      // "Models\VexalMap"
    kModelOrdnance = 102,        // "Models\Ordnance"
    kModelSmoke = 103,           // "Models\smoke"
    kModelShadows = 105,         // "Models\shadows"
    kModelExternalStores = 107,  // "Models\ExternalStores"
    kModelAircraftFire = 108,    // "Models\ACFire"
    kModelFirstTarget = 200,
};

class CModel {
public:
    CModel() = default;
    // Deletes every material.
    virtual ~CModel();
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;

    // Lets go of the materials' device objects, before the device is made again.
    virtual void ReleaseMaterials();
    // Reads the kind's own body of the model file; 1 or 0. A body cut short fails without a
    // report: LoadModelFile reports the cut file.
    virtual int Load(std::istream& in, HarrikFile* textureArchive) = 0;
    // A new instance of the model, or null.
    virtual CTransformNode* CreateVisualInstance() = 0;

    // Reads the material table; a record whose name the model holds already is read and
    // dropped. 1, or 0 at the first failed record.
    int ReadMaterials(std::istream& in, HarrikFile* textureArchive);
    // 1 when a material has exactly this name (names are upper case), else 0.
    int FindMaterial(const char* name) const;

    PtrList<CMaterial> materials;  // owned, in file order, names unique
    uint32_t kind = 0;
    uint32_t id = 0;
    uint32_t version = 0;  // the word after the magic, kept as it is
    PtrNode<CModel>* sceneEntry = nullptr;
};

// The first material of the list with exactly this name, or null.
CMaterial* FindMaterialNamed(const PtrList<CMaterial>& materials, const char* name);
