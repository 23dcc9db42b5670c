#pragma once
// Loading a model file (".mdl"): the magic "MDL", a version word, the kind, the material table,
// then the kind's own body.
#include <cstdint>

class CModel;
class HarrikFile;

// Loads "<dataRoot><path>.mdl" (a game path: found in the data tree case-insensitively, '\'
// accepted) as a model of the kind the file names, registered in the kind table, under `id`.
// Textures the materials name come from `textureArchive`. Null after a report when the file is
// missing, not a model file, of an unknown kind, cut short or refused by a record.
CModel* LoadModelFile(const char* dataRoot, const char* path, uint32_t id, HarrikFile* textureArchive);
