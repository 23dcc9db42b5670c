/*
 * Opens a model file, checks its magic, and lets the maker registered for its kind create the
 * object that reads the rest. The header words come first, then the materials, then the kind's own
 * body. The caller owns the model returned; a failure at any step gives null.
 */
#include "render/model/model_file.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/archive/stream_readers.h"
#include "app/report/message_report.h"
#include "platform/base/paths.h"
#include "render/model/model.h"
#include "render/model/model_kinds.h"

CModel* LoadModelFile(const char* dataRoot, const char* path, uint32_t id, HarrikFile* textureArchive) {
    const std::string fileName = std::string(dataRoot) + path + ".mdl";
    const char* name = fileName.c_str();
    const ReportedFile reported(fileName);
    std::ifstream in(platform::ResolveGamePath(fileName), std::ios::binary);
    if (!in) {
        MessageReport("Model Loading Error:\n  Could not find model file %s\n", name);
        return nullptr;
    }
    char magic[256];
    StreamReadString(in, magic);
    if (std::strcmp(magic, "MDL") != 0) {
        MessageReport("Model Loading Error:\n  %s is an invalid model file.\n", name);
        return nullptr;
    }
    const auto version = uint32_t(StreamReadLong(in));
    const auto kind = uint32_t(StreamReadLong(in));
    std::unique_ptr<CModel> model;
    // A header cut short skips the kind lookup, so words that were not read are never reported as
    // an unknown kind; the report at the end covers it.
    if (in) {
        ModelMaker make = FindModelKind(kind);
        if (!make) {
            MessageReport("Unknown Model Type Read in from %s.", name);
            return nullptr;
        }
        model.reset(make(fileName));
        if (!model) {
            MessageReport("Model Loading Error:\n  No model could be made for %s.\n", name);
            return nullptr;
        }
        model->kind = kind;
        model->id = id;
        model->version = version;
        // The && keeps the order: Load runs only when the materials are in place. On failure the
        // unique_ptr deletes the model along with the materials read so far.
        if (model->ReadMaterials(in, textureArchive) && model->Load(in, textureArchive)) return model.release();
    }
    // The readers leave a file that ends inside a record to be reported here, once.
    if (!in) MessageReport("Model Loading Error:\n  %s ends inside a record.\n", name);
    return nullptr;
}
