/*
 * Reads a model's material table into a list the model owns, finds entries by name and frees them
 * with the model. The table has to be read before any mesh, since meshes take their material
 * pointers from this list.
 */
#include "render/model/model.h"

#include <cstring>
#include <new>

#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "render/material/material.h"
#include "render/model/model_stream.h"

namespace {

// The shortest material record: an empty name, the flags, three colours and two floats.
constexpr uint64_t kLeastMaterialBytes = 1 + 4 + 9 + 8;

}  // namespace

CMaterial* FindMaterialNamed(const PtrList<CMaterial>& materials, const char* name) {
    for (CMaterial* m : materials)
        if (std::strcmp(m->GetName(), name) == 0) return m;
    return nullptr;
}

CModel::~CModel() {
    for (CMaterial* m : materials) delete m;
    materials.Clear();
}

void CModel::ReleaseMaterials() {
    for (CMaterial* m : materials) m->ReleaseD3D();
}

int CModel::FindMaterial(const char* name) const { return FindMaterialNamed(materials, name) ? 1 : 0; }

int CModel::ReadMaterials(std::istream& in, HarrikFile* textureArchive) {
    const auto count = uint32_t(StreamReadLong(in));
    if (!in) return 0;
    // Checked before the loop so that a damaged count cannot drive it: at 22 bytes a record, 100
    // bytes left allow at most 4 materials.
    if (!StreamHolds(in, count, kLeastMaterialBytes)) {
        MessageReport("Model Loading Error:\n  %u materials do not fit in what is left of the file.\n", count);
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto* material = new (std::nothrow) CMaterial;
        if (!material || !material->Load(in, textureArchive)) {
            delete material;
            return 0;
        }
        // The name is known only after Load, which also moves the stream past the record, so a
        // duplicate is read whole and then deleted; the first of a name stays.
        if (FindMaterial(material->GetName())) {
            delete material;
        } else if (!materials.AddTail(material)) {
            delete material;
            return 0;
        }
    }
    return 1;
}
