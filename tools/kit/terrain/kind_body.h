#pragma once
// What the land model and terrain map writers share: refusals, the game's upper-case names, and
// a kind's file made through the model writer, as bytes or as a file.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/model/model_writer.h"

namespace kit_terrain {

inline bool Refuse(std::string& error, const std::string& why) {
    error = why;
    return false;
}

inline std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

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
