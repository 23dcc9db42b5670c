#pragma once
// The table of model kinds: which class a model file's kind word makes. It is filled by
// explicit calls at start-up (each model class's module offers one), never by static
// initialisers, which a static library drops when nothing else in their file is referenced.
#include <cstdint>
#include <string>

class CModel;

// Makes an empty model of one kind; `fileName` is the model file's, for kinds that read files
// beside it. Null when it cannot.
using ModelMaker = CModel* (*)(const std::string& fileName);

// Registers the maker of a kind, replacing an earlier one; a null maker removes the kind.
void RegisterModelKind(uint32_t kind, ModelMaker maker);
// The maker of a kind, or null when none is registered.
ModelMaker FindModelKind(uint32_t kind);
