#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Resources built into the executable: named blobs of a kind ("bitmap", "icon"). The program
// registers its table once at start (a generated source file does it).
struct Resource {
    const char* name;
    const char* kind;
    const uint8_t* data;
    size_t size;
};

void RegisterResources(const Resource* table, size_t count);
// Case-insensitive by name; null when there is none.
const Resource* FindResource(const std::string& name, const std::string& kind);

}  // namespace platform
