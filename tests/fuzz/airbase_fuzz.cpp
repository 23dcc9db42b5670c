// The airbase file: every record the world keeps is whole and finite.
#include <cmath>

#include "app/kernel/game_world.h"
#include "tests/fuzz/fuzz_support.h"

// Writes the raw input as the airbase file, lets a fresh world read it and checks the records
// kept.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput(data, size, "Missions/Airbase.dat");
    CGameWorld world;
    world.ReadAirbaseFile(".\\Missions\\Airbase.dat");
    for (const AirbaseRecord* r : world.airbases) {
        // Only both sizes being 0 fails: length 500 with width 0 passes. A NaN also passes here,
        // since it compares unequal to 0, and is caught by the finite check below.
        fuzz::Require(!(r->length == 0.0f && r->width == 0.0f));
        for (float v : {r->length, r->width, r->heading, r->approachDistance, r->xMin, r->xMax, r->yMin, r->yMax})
            fuzz::Require(std::isfinite(v));
        for (const float* p :
             {r->refPoint, r->taxiPoint, r->pointB, r->pointC, r->axisForward, r->axisRight, r->axisUp, r->glideVector})
            for (int i = 0; i < 3; ++i) fuzz::Require(std::isfinite(p[i]));
    }
    return 0;
}
