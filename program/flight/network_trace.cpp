#include "program/flight/network_trace.h"

#include <cstdio>

#include "app/kernel/game_world.h"
#include "sim/aircraft/plane_object.h"

namespace {
constexpr uint32_t kLineEveryMs = 1000;
}  // namespace

void NetworkTrace::Pass(const CGameWorld& world, uint32_t flightMs) {
    if (!world.dplayActive) return;
    seen_ = true;
    killedRemote_ = world.killedRemoteCount;
    netScore_ = world.netScore;
    if (flightMs < nextMs_) return;
    nextMs_ = (flightMs / kLineEveryMs + 1) * kLineEveryMs;
    char text[160];
    std::snprintf(text, sizeof text, "net %.3f s:", double(world.netClock));
    lines_ += text;
    for (const CProcess* process : world.objectList) {
        const auto* p = dynamic_cast<const CPlaneObject*>(process);
        if (!p || p->removed) continue;
        std::snprintf(text, sizeof text, " [%d %.1f %.1f %.1f type %u damage %.2f owned %u]", p->objectId,
                      double(p->position.x), double(p->position.y), double(p->position.z), p->modelId,
                      double(p->damage), p->netOwned);
        lines_ += text;
    }
    lines_ += "\n";
}

std::string NetworkTrace::Text() const {
    if (!seen_) return {};
    char text[80];
    std::snprintf(text, sizeof text, "killed remote: %u\nnetwork score: %d\n", killedRemote_, netScore_);
    return lines_ + text;
}
