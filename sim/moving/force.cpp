/*
 * Fills a force model and its owner from one aero data file. Nothing is bound until the archive
 * and its member are open; then the model and the owner enter their field addresses in one table,
 * and a single pass over the file writes through it. The base model computes no forces itself.
 */
#include "sim/moving/force.h"

#include <string>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/report/message_report.h"
#include "sim/moving/aero_data_file.h"
#include "sim/moving/moving_object.h"
#include "sim/typedata/positional_reader.h"

CForce::CForce(CMovingObject* movingObject) : owner(movingObject) {}

CForce::~CForce() { owner = nullptr; }

void CForce::ComputeForces(Vector3*, Vector3*, float*, Vector3*) {}

void CForce::BindAeroValues(aero::ValueTable& table) {
    table.Bind(aero::kPushLoadGain, pushLoadGain);
    table.Bind(aero::kPushLoadGain + 1, pullLoadGain);
    float* const block[] = {&wingArea,          &extraDragArea,   &seaLevelPower,      &powerLapse,
                            &zeroLiftDrag,      &extraDragFactor, &inducedDragDivisor, &sideForceGain,
                            &spareCoefficientA, &rollGain,        &rollPressureLow,    &rollRateLow,
                            &rollPressureHigh,  &rollRateHigh,    &sideslipRollGain,   &spareCoefficientB,
                            &liftAtZeroAlpha,   &ratedAltitude,   &baseMaxLift,        &spareCoefficientC};
    // The twenty fields above take positions 371 to 390 in array order, so moving an entry shifts
    // its value to another field. The loop leaves `position` at 391, from which the offsets below
    // count.
    int position = aero::kWingArea;
    for (float* field : block) table.Bind(position++, *field);
    // The fifth of the thirteen is not in the file.
    table.BindFloats(position, coefficients, 4);
    // Skipping `coefficients[4]`, which keeps its default of 1.0, positions 395 to 402 land in
    // entries 5 to 12.
    table.BindFloats(position + 4, coefficients + 5, 8);
    table.Bind(position + 12, brakeDragFactor);
    table.BindFloats(position + 13, lastCoefficients, 2);
}

int CForce::ReadAeroData(const char* member) {
    HarrikFile archive;
    if (!archive.Open(kAeroDataArchive, 1)) {
        MessageReport("CForce:  Cannot find file SkyrendData\\AeroData.hrk");
        return 0;
    }
    CHarrikIFStream stream;
    if (!stream.Open(member, &archive)) return 0;

    aero::ValueTable table;
    // The external-view distance is both the current and the minimum one.
    float viewDistance = owner ? owner->viewDistance : 0.0f;
    // The table holds the address of this local, so the new distance reaches the owner only
    // through the call after ReadValues.
    table.Bind(aero::kViewDistance, viewDistance);
    BindAeroValues(table);
    if (owner) owner->BindAeroValues(table);
    PositionalReader in(stream, member);
    aero::ReadValues(in, table, member);
    if (owner) owner->WorldObjectSetTwo(viewDistance);
    if (in.ReadToken() != aero::kEndMark)
        MessageReport("Zorivo, check your aero data file for %s..its gunna cause problems", member);
    stream.Close();
    return 1;
}
