#pragma once
// What the land model and terrain map writers share: a kind's file made through the model
// writer, as bytes or as a file.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/model/model_writer.h"

namespace kit_terrain {

// `put` (ModelWriter&, bool checking) writes the whole file; false when it refused.
template <class Put>
bool BuildKindFile(Put put, std::vector<uint8_t>& out, bool checking) {
    ModelWriter w(checking);
    if (!put(w, checking)) return false;
    out = w.Bytes();
    return true;
}

template <class Put>
bool WriteKindFile(Put put, const std::string& path, std::string& error) {
    ModelWriter w;
    return put(w, true) && w.Write(path, error);
}

}  // namespace kit_terrain
