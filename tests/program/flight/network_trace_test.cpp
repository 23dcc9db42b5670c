// The play tool's summary lines of a peer-session flight.
#include "program/flight/network_trace.h"

#include <gtest/gtest.h>

#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

TEST(NetworkTrace, OneLineASecondOfEveryAircraftInTheWorldThenTheKillsTheScoreAndTheCopiedRounds) {
    Kernel k;
    NetworkTrace trace;
    // This pass must not use up second 0 either: the loop below starts at 0 ms again and still
    // gets its line.
    trace.Pass(k.world, 0);
    EXPECT_EQ(trace.Text(), "") << "no peer-session game";

    k.world.dplayActive = 1;
    auto* own = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, nullptr, 3, 0);
    own->objectId = 0;
    // 100.25 lies exactly between two tenths and is expected as 100.2.
    own->position = {100.25f, -50.0f, -5000.0f};
    own->netOwned = 1;
    own->damage = 4.5f;
    auto* copy = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, nullptr, 11, 0);
    copy->objectId = 1;
    copy->position = {900.0f, 0.0f, -4000.0f};
    copy->gearCommand = 1.0f;
    copy->flapCommand = 0.5f;
    auto* parked = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, nullptr, 3, 0);
    parked->objectId = 2;
    // Marked as removed, so object 2 appears in neither expected line.
    parked->removed = 1;
    // Only 0 and 1000 open a new second; 999 checks the edge just before it.
    for (uint32_t ms : {0u, 400u, 999u, 1000u, 1500u}) {
        // The net clock runs 10 s ahead of the pass time, which shows that the line's stamp comes
        // from the world while the passed milliseconds set the pace.
        k.world.netClock = float(ms) / 1000.0f + 10.0f;
        trace.Pass(k.world, ms);
    }
    // Rounds from another machine's weapon records are drawn only; the own guns' rounds are not counted.
    auto* copiedRound = new CExplosionObject(&k.world, &k.executeList, &k.postOffice, nullptr, 102, 1);
    copiedRound->noHitTest = 1;
    // Same type but without `noHitTest`, so the count stays at 1.
    new CExplosionObject(&k.world, &k.executeList, &k.postOffice, nullptr, 102, 1);
    k.world.killedRemoteCount = 1;
    k.world.netScore = 1;
    // Still within second 1, so no third aircraft line is expected, only the totals.
    trace.Pass(k.world, 1600);
    EXPECT_EQ(trace.Text(),
              "net 10.000 s: [0 100.2 -50.0 -5000.0 type 3 damage 4.50 gear 0.0 flaps 0.0 owned 1] "
              "[1 900.0 0.0 -4000.0 type 11 damage 0.00 gear 1.0 flaps 0.5 owned 0]\n"
              "net 11.000 s: [0 100.2 -50.0 -5000.0 type 3 damage 4.50 gear 0.0 flaps 0.0 owned 1] "
              "[1 900.0 0.0 -4000.0 type 11 damage 0.00 gear 1.0 flaps 0.5 owned 0]\n"
              "killed remote: 1\nnetwork score: 1\ncopied rounds: 1\n");
}

}  // namespace
