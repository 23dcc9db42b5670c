/*
 * Pass takes one sample of the world: it refreshes the running totals every time and appends a
 * line of text only when the next whole second of flight has come. Text joins those lines with the
 * totals. The totals are taken before the once-a-second test, so they are as fresh as the last
 * pass with a peer-session game, even when no line was due.
 */
#include "program/flight/network_trace.h"

#include <algorithm>
#include <cstdio>

#include "app/kernel/game_world.h"
#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"

namespace {
constexpr uint32_t kLineEveryMs = 1000;
}  // namespace

void NetworkTrace::Pass(const CGameWorld& world, uint32_t flightMs) {
    if (!world.dplayActive) return;
    seen_ = true;
    killedRemote_ = world.killedRemoteCount;
    netScore_ = world.netScore;
    uint32_t copied = 0;
    for (const CProcess* process : world.objectList)
        if (const auto* e = dynamic_cast<const CExplosionObject*>(process); e && e->noHitTest) ++copied;
    // The peak is kept over every pass, so rounds that come and go between two lines still count.
    copiedRounds_ = std::max(copiedRounds_, copied);
    if (flightMs < nextMs_) return;
    // Aims at the next whole second after this pass: at 2350 ms it becomes 3000. Seconds skipped
    // by a long pass get no line of their own.
    nextMs_ = (flightMs / kLineEveryMs + 1) * kLineEveryMs;
    char text[160];
    std::snprintf(text, sizeof text, "net %.3f s:", double(world.netClock));
    lines_ += text;
    for (const CProcess* process : world.objectList) {
        const auto* p = dynamic_cast<const CPlaneObject*>(process);
        if (!p || p->removed) continue;
        std::snprintf(text, sizeof text, " [%d %.1f %.1f %.1f type %u damage %.2f gear %.1f flaps %.1f owned %u]",
                      p->objectId, double(p->position.x), double(p->position.y), double(p->position.z), p->modelId,
                      double(p->damage), double(p->gearCommand), double(p->flapCommand), p->netOwned);
        lines_ += text;
    }
    lines_ += "\n";
}

std::string NetworkTrace::Text() const {
    if (!seen_) return {};
    char text[120];
    std::snprintf(text, sizeof text, "killed remote: %u\nnetwork score: %d\ncopied rounds: %u\n", killedRemote_,
                  netScore_, copiedRounds_);
    return lines_ + text;
}
