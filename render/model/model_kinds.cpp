/*
 * Keeps at most one maker for each kind in a small list searched from the front; registration
 * changes it and model loading looks kinds up in it.
 */
#include "render/model/model_kinds.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<uint32_t, ModelMaker>>& Kinds() {
    // Built on first use, so it exists whenever a registration runs.
    static std::vector<std::pair<uint32_t, ModelMaker>> kinds;
    return kinds;
}

auto Entry(uint32_t kind) {
    return std::find_if(Kinds().begin(), Kinds().end(), [kind](const auto& e) { return e.first == kind; });
}

}  // namespace

void RegisterModelKind(uint32_t kind, ModelMaker maker) {
    auto at = Entry(kind);
    if (at != Kinds().end()) Kinds().erase(at);
    if (maker) Kinds().emplace_back(kind, maker);
}

ModelMaker FindModelKind(uint32_t kind) {
    auto at = Entry(kind);
    return at == Kinds().end() ? nullptr : at->second;
}
