#pragma once
// The target database (".tdb"), little-endian, after its magic string "TDB": the mesh names,
// the group count, the default damage limit, then each group with its elements. Strings end in
// a NUL (at most 255 characters). A target manager places the groups this reads.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// Each element takes this many bytes in the file.
inline constexpr uint64_t kTdbElementBytes = 29;
// The least a group takes: two empty strings and six words.
inline constexpr uint64_t kTdbGroupMinBytes = 26;

struct TdbElementRecord {
    uint32_t counted = 0;      // non-zero: counts towards the group's damage total and destruction
    int32_t id = 0;            // the part shown and its zone; equal to the element's index in the group
    int32_t variant = 0;       // shown at start
    uint8_t flags = 0;         // stored
    int32_t damageLimit = -1;  // as in the file; -1 stands for the database's default
    float values[2] = {};      // stored
    float explosionScale = 1.0f;
};

struct TdbGroupRecord {
    std::string name;  // read and discarded by the game
    int32_t groupId = 0;
    std::string meshName;      // one of the database's mesh names exactly
    float x = 0.0f, y = 0.0f;  // world feet
    int32_t type = 0;
    int32_t side = 0;
    std::vector<TdbElementRecord> elements;
};

struct TargetDatabase {
    std::vector<std::string> meshNames;  // model file names; model i gets id 200 + i
    int32_t defaultDamageLimit = 0;
    std::vector<TdbGroupRecord> groups;
};

// Reads everything after the magic. 0 after a report when the file is cut short, a count does
// not fit in what is left, an element's id differs from its index, a damage limit (after the
// default is put in) is negative, or a group's counted limits do not fit in 32 bits.
int ReadTargetDatabase(std::istream& in, TargetDatabase& out);
// An element's damage limit with the default put in for -1.
int32_t ResolvedDamageLimit(const TargetDatabase& database, const TdbElementRecord& element);
