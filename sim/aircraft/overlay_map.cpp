#include "sim/aircraft/overlay_map.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

constexpr size_t kLineCharacters = 79;
constexpr size_t kTextCharacters = kOverlayTextBytes - 1;

// The next line without its line feed and the carriage return before it, cut to its first 79
// characters; false at the end of the file.
bool NextLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineCharacters) line.resize(kLineCharacters);
    return true;
}

}  // namespace

bool ReadOverlayMap(const std::string& diskPath, OverlayMessageTable& table) {
    std::ifstream in(diskPath, std::ios::binary);
    if (!in) return false;
    int entry = 0;
    std::string line;
    while (NextLine(in, line)) {
        if (line.rfind("OVL_", 0) != 0) continue;
        // The line after the name is the text, whatever it begins with; at the end of the file
        // the entry has an empty text.
        std::string text;
        NextLine(in, text);
        if (entry < kOverlayMapEntries) {
            const size_t length = std::min({text.find('#'), text.size(), kTextCharacters});
            std::memcpy(table[entry], text.data(), length);
            table[entry][length] = '\0';
        }
        ++entry;
    }
    return true;
}
