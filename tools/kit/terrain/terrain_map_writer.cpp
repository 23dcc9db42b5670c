/*
 * Checks a terrain map and puts its entries, placement and cell bytes into a ModelWriter, for a
 * buffer or a file. Entries may be listed in a different order from their slots, so the checks
 * work out each entry's slot before comparing it with the default entry. Checking finishes before
 * anything is written.
 */
#include "tools/kit/terrain/terrain_map_writer.h"

#include <set>

#include "tools/kit/terrain/kind_body.h"

namespace {

constexpr uint32_t kTerrainMapKind = 16;
constexpr size_t kMaxEntries = 256;  // what a map byte names

using kit::Refuse;
using kit::UpperName;

// Both names are raised to upper case, so the "_Flat" that CheckMap adds also finds a material
// ending in "_FLAT".
bool HasMaterial(const KitTerrainMap& map, const std::string& name) {
    for (const KitMaterial& m : map.materials)
        if (UpperName(m.name) == UpperName(name)) return true;
    return false;
}

bool CheckMap(const KitTerrainMap& map, std::string& error) {
    const size_t count = map.entries.size();
    if (count == 0 || count > kMaxEntries)
        return Refuse(error, "a terrain map holds 1 to 256 entries, not " + std::to_string(count));
    // As many distinct slots as entries, each below the count, fill the list without gaps. An
    // index of 1 followed by a -1 fails: both entries go to slot 1.
    std::set<int64_t> slots;
    for (size_t i = 0; i < count; ++i) {
        const KitTerrainEntry& e = map.entries[i];
        const int64_t slot = e.index < 0 ? int64_t(i) : e.index;
        if (slot >= int64_t(count) || !slots.insert(slot).second)
            return Refuse(error, "entry " + std::to_string(i) + " is written to slot " + std::to_string(slot) +
                                     ", outside the list or written twice");
        // A name without a '.' is kept whole, since the search then gives the largest length.
        const std::string base = e.name.substr(0, e.name.find('.'));
        if (e.kind != 0 && (!HasMaterial(map, base) || !HasMaterial(map, base + "_Flat")))
            return Refuse(error, "entry \"" + e.name + "\" of kind " + std::to_string(e.kind) +
                                     " needs the materials \"" + base + "\" and \"" + base + "_Flat\"");
    }
    if (map.defaultEntry >= count) return Refuse(error, "the default entry is past the list");
    // These are slot numbers, not places in the list, so the entry is searched for by its slot.
    // Slot 0 is held to the same rule even when another entry is the default.
    for (const uint32_t slot : {map.defaultEntry, 0u}) {
        for (size_t i = 0; i < count; ++i) {
            const KitTerrainEntry& e = map.entries[i];
            if ((e.index < 0 ? int64_t(i) : e.index) == int64_t(slot) &&
                (e.kind != 0 || e.name.substr(0, e.name.find('.')).empty()))
                return Refuse(error, "entry " + std::to_string(slot) + " must name a land model (kind 0)");
        }
    }
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and match an empty
    // cell list.
    if (map.cells.size() != uint64_t(map.width) * map.height)
        return Refuse(error, "the map needs " + std::to_string(uint64_t(map.width) * map.height) + " cells, not " +
                                 std::to_string(map.cells.size()));
    for (size_t i = 0; i < map.cells.size(); ++i)
        if (map.cells[i] >= count) return Refuse(error, "cell " + std::to_string(i) + " names an entry past the list");
    return true;
}

bool PutTerrainMap(ModelWriter& w, const KitTerrainMap& map, std::string& error, bool checking) {
    if (checking && !CheckMap(map, error)) return false;
    if (!w.Begin(map.version, kTerrainMapKind, map.materials, error)) return false;
    w.Body().U32(uint32_t(map.entries.size()));
    for (size_t i = 0; i < map.entries.size(); ++i) {
        const KitTerrainEntry& e = map.entries[i];
        // The same slot rule as in CheckMap; the two must stay alike, or the slots checked are not
        // the slots written.
        w.Body().U32(uint32_t(e.index < 0 ? int64_t(i) : e.index)).U32(e.kind);
        if (!w.String(e.skipped, error) || !w.String(e.name, error)) return false;
        w.Body().Fill(0, 3);
    }
    w.Body().U32(map.defaultEntry).I32(map.originEast).I32(map.originNorth).U32(map.width).U32(map.height);
    w.Body().Bytes(map.cells);
    return true;
}

}  // namespace

// The caller's `checking` goes both to the ModelWriter and to PutTerrainMap, and `out` changes on
// success alone.
bool BuildTerrainMapFile(const KitTerrainMap& map, std::vector<uint8_t>& out, std::string& error, bool checking) {
    return kit_terrain::BuildKindFile([&](ModelWriter& w, bool check) { return PutTerrainMap(w, map, error, check); },
                                      out, checking);
}

bool WriteTerrainMapFile(const KitTerrainMap& map, const std::string& path, std::string& error) {
    return kit_terrain::WriteKindFile([&](ModelWriter& w, bool check) { return PutTerrainMap(w, map, error, check); },
                                      path, error);
}
