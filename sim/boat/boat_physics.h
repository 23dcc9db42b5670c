#pragma once
// The force model of every boat. It reads the carrier's aero data member in an order of its own
// (not the aircraft reader's) for the boat's view distance, gun stations, mass and inertia, and
// adds a lift along the boat's up axis to its sums. Nothing integrates those sums: the model
// never moves the boat.
#include "sim/moving/force.h"

class CBoatObject;

inline constexpr const char* kBoatAeroMember = "skyrenddata\\AeroData\\USCarrier_apd.txt";

class CBoatPhysics : public CForce {
public:
    // Reads kBoatAeroMember; a failed read sets the error flag, and the model then adds nothing.
    explicit CBoatPhysics(CBoatObject* boat);

    // Reads the member of "SkyrendData\AeroData.hrk" (no data root before it) by the boat's
    // order; 1 when the archive and the member were opened, else 0 after a report. A value that
    // cannot be read leaves its field as it was.
    int ReadAeroData(const char* member) override;
    // Adds ComputeForces' force and moment to the boat's sums; nothing with the error flag set.
    void ApplyForces() override;
    // The boat's inertia becomes 1 about every axis; the force is the boat's ForceMass times g
    // along the lift axis of its body velocity, the moment 0. The last two outputs stay as they
    // are. Nothing with the error flag set.
    void ComputeForces(Vector3* force, Vector3* moment, float* scalar, Vector3* vector) override;

    CBoatObject* Boat;
};
