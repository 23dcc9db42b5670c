#pragma once
// Target databases (".tdb"), little-endian: the string "TDB" with its terminator, the mesh
// count and names, the group count, the default damage limit, then per group its name, id,
// mesh name, x and y (world feet), type, side, element count and elements (counted, id, variant,
// one flags byte, damage limit with -1 for the default, two stored floats, explosion scale).
// Strings end in a NUL and hold at most 255 characters.
#include <cstdint>
#include <string>
#include <vector>

struct KitTargetElement {
    uint32_t counted = 1;
    int32_t id = 0;  // the game takes it as the element's index in its group
    int32_t variant = 0;
    uint8_t flags = 0;
    int32_t damageLimit = -1;  // -1: the database's default
    float values[2] = {};
    float explosionScale = 1.0f;
};

struct KitTargetGroup {
    std::string name;
    int32_t groupId = 0;
    std::string meshName;  // one of the database's mesh names exactly
    float x = 0.0f, y = 0.0f;
    int32_t type = 6;
    int32_t side = 1;
    std::vector<KitTargetElement> elements;
};

struct KitTargetDatabase {
    std::vector<std::string> meshNames;  // model file names, cut at their first '.' by the game
    int32_t defaultDamageLimit = 100;
    std::vector<KitTargetGroup> groups;
};

// The file's bytes. With checking (the default) a database the game would refuse or misread is
// refused with `error`: a name too long or holding a NUL, a group whose mesh is not among the
// mesh names, an element id other than its index, a negative damage limit after the default is
// put in, or counted limits of a group beyond 32 bits. Tests make broken files with checking
// off: then every field is written as it stands.
bool BuildTargetDatabase(const KitTargetDatabase& database, std::vector<uint8_t>& out, std::string& error,
                         bool checking = true);
// Builds the database and writes it through an atomic file, making the folders.
bool WriteTargetDatabase(const std::string& path, const KitTargetDatabase& database, std::string& error);
