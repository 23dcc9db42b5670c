/*
 * Holds a carrier up with a force equal to its weight, at right angles to its velocity, and
 * applies no moment. The constructor reads the aero data and then fills the owner's gun tables; if
 * the read fails, both force methods return at once.
 */
#include "sim/aircraft/carrier_force.h"

#include "sim/aircraft/aero_force.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr float kGravity = 32.17405f;
// Refire interval (s) and fuel cost (lb) of gun kinds 0 to 4.
constexpr float kKindInterval[5] = {0.0f, 0.25f, 0.25f, 0.25f, 0.5f};
constexpr float kKindFuelCost[5] = {0.0f, 4.571429f, 4.571429f, 4.571429f, 4.571429f};

}  // namespace

CCarrierForce::CCarrierForce(CPlaneObject* plane, const char* member) : CForce(plane) {
    if (!ReadAeroData(member)) {
        errorFlag = 1;
        return;
    }
    for (int k = 0; k < 5; ++k) {
        plane->kindInterval[k] = kKindInterval[k];
        plane->kindFuelCost[k] = kKindFuelCost[k];
    }
    plane->FillGunWorkingTables();
}

void CCarrierForce::ApplyForces() {
    if (errorFlag) return;
    ApplyComputedForces(*this, *static_cast<CPlaneObject*>(owner));
}

void CCarrierForce::ComputeForces(Vector3* force, Vector3* moment, float*, Vector3*) {
    if (errorFlag) return;
    auto& c = *static_cast<CPlaneObject*>(owner);
    c.baseInertia[0] = c.baseInertia[1] = c.baseInertia[2] = 1.0f;
    Vector3 d{-c.bodyVelocity.x, -c.bodyVelocity.y, -c.bodyVelocity.z};
    if (VecLength(d) < 1.0f) d = {-1.0f, 0.0f, 0.0f};
    Vector3 lift;
    // Swapping x and z and negating one gives the right angle: level forward flight has d = (-V,
    // 0, 0) and so lift (0, 0, -1), up in body axes.
    VecNormalize(lift, Vector3{-d.z, 0.0f, d.x});
    VecScaleLeft(*force, c.mass * kGravity, lift);
    *moment = {};
}
