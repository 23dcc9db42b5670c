/*
 * Loads one aero member shared by all boats and turns the boat's body velocity into a weight-sized
 * lift. The constructor writes straight into the boat, so the boat must outlive the call and have
 * its own file read beforehand. ApplyForces then runs once per step, calls ComputeForces and adds
 * the result to sums that are not cleared here. A failed read sets errorFlag, which switches both
 * off.
 */
#include "sim/boat/boat_physics.h"

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/report/message_report.h"
#include "sim/boat/boat_object.h"
#include "sim/typedata/positional_reader.h"

namespace {

constexpr float kGravity = 32.17405f;  // ft/s^2

// Ten values in file order, each after one label; a skipped or added read would shift every later
// station and the mass block too.
void ReadStation(PositionalReader& in, BoatGunStation& station) {
    for (float* v : {&station.position.x, &station.position.y, &station.position.z, &station.direction.x,
                     &station.direction.y, &station.direction.z}) {
        in.SkipLabels(1);
        in.ReadFloat(*v);
    }
    in.SkipLabels(1);
    in.ReadInt(station.turret);
    in.SkipLabels(1);
    in.ReadFloat(station.coneCos);
    in.SkipLabels(1);
    in.ReadFloat(station.muzzleSpeed);
    in.SkipLabels(1);
    in.ReadInt(station.kind);
}

}  // namespace

CBoatPhysics::CBoatPhysics(CBoatObject* boat) : CForce(boat), Boat(boat) {
    if (!ReadAeroData(kBoatAeroMember)) errorFlag = 1;
}

int CBoatPhysics::ReadAeroData(const char* member) {
    HarrikFile archive;
    if (!archive.Open(kAeroDataArchive, 1)) {
        MessageReport("CBoatPhysics:  Cannot find file SkyrendData\\AeroData.hrk");
        return 0;
    }
    CHarrikIFStream stream;
    if (!stream.Open(member, &archive)) return 0;
    PositionalReader in(stream, member);

    // Starts from the present distance, so an unreadable value hands the same one back to
    // WorldObjectSetTwo.
    float viewDistance = Boat->viewDistance;
    in.SkipLabels(1);
    in.ReadFloat(viewDistance);
    Boat->WorldObjectSetTwo(viewDistance);
    in.SkipLabels(2);
    in.ReadInt(Boat->GunStationCount);
    // Every block is read, whatever the count says.
    for (BoatGunStation& station : Boat->GunStations) ReadStation(in, station);

    // The rest follows the aircraft's layout from its load gains on: the gains, the mass and
    // inertia, then the first nineteen values of the force block.
    in.SkipLabels(2);
    in.ReadFloat(pushLoadGain);
    in.SkipLabels(1);
    in.ReadFloat(pullLoadGain);
    // Mass and inertia go to the boat, replacing what its boat file gave; the other nineteen
    // values stay in this force model.
    for (float* v : {&Boat->Mass,         &Boat->Inertia[0], &Boat->Inertia[1],  &Boat->Inertia[2], &wingArea,
                     &extraDragArea,      &seaLevelPower,    &powerLapse,        &zeroLiftDrag,     &extraDragFactor,
                     &inducedDragDivisor, &sideForceGain,    &spareCoefficientA, &rollGain,         &rollPressureLow,
                     &rollRateLow,        &rollPressureHigh, &rollRateHigh,      &sideslipRollGain, &spareCoefficientB,
                     &liftAtZeroAlpha,    &ratedAltitude,    &baseMaxLift}) {
        in.SkipLabels(1);
        in.ReadFloat(*v);
    }
    stream.Close();
    return 1;
}

void CBoatPhysics::ApplyForces() {
    if (errorFlag) return;
    Vector3 force, moment, vector;
    float scalar = 0.0f;
    ComputeForces(&force, &moment, &scalar, &vector);
    VecAdd(Boat->ForceSum, Boat->ForceSum, force);
    VecAdd(Boat->MomentSum, Boat->MomentSum, moment);
}

void CBoatPhysics::ComputeForces(Vector3* force, Vector3* moment, float*, Vector3*) {
    if (errorFlag) return;
    // Done on every call, so the inertia read from the file lasts only until the first step.
    for (float& i : Boat->Inertia) i = 1.0f;
    Vector3 w{-Boat->BodyVelocity.x, -Boat->BodyVelocity.y, -Boat->BodyVelocity.z};
    // Below 1 ft/s the direction is replaced by level forward motion, which keeps a boat at rest
    // from normalizing a near-zero vector.
    if (VecLength(w) < 1.0f) w = {-1.0f, 0.0f, 0.0f};
    Vector3 lift;
    // Turns the reversed velocity a quarter turn in the forward-down plane. For a body velocity of
    // 30 forward, w.x is -30 and the lift is about (0, 0, -1), which is up because z grows
    // downwards.
    VecNormalize(lift, Vector3{-w.z, 0.0f, w.x});
    VecScaleLeft(*force, Boat->ForceMass * kGravity, lift);
    *moment = Vector3{};
}
