/*
 * Lists registered resources in order and searches them linearly, so of duplicates the first
 * registered wins.
 */
#include "platform/video/resources.h"

#include <vector>

#include "platform/base/runtime.h"

namespace platform {
namespace {

std::vector<const Resource*>& Table() {
    static std::vector<const Resource*> table;
    return table;
}

}  // namespace

void RegisterResources(const Resource* table, size_t count) {
    // Only addresses are kept, so the caller's array must outlive every lookup.
    for (size_t i = 0; i < count; ++i) Table().push_back(&table[i]);
}

const Resource* FindResource(const std::string& name, const std::string& kind) {
    for (const Resource* r : Table())
        if (StrICmp(r->name, name.c_str()) == 0 && kind == r->kind) return r;
    return nullptr;
}

}  // namespace platform
