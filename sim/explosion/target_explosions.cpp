/*
 * Starts an explosion for a destroyed ground element by creating a munition object and then
 * overwriting its place, velocity, shooter and scale; a failed creation is ignored.
 */
#include "sim/explosion/target_explosions.h"

#include "sim/explosion/explosion_object.h"

namespace {
constexpr int32_t kTargetExplosionKind = 53;
}

void TargetExplosions::ExplodeElement(const Vector3& at, float scale) {
    CExplosionObject* explosion =
        CreateMunition(world_, executeList_, postOffice_, scene_, kModelOrdnance, kTargetExplosionKind);
    if (!explosion) return;
    explosion->position = at;
    explosion->Velocity = Vector3{};
    explosion->shooterId = kShooterEffect;
    explosion->scale = scale;
}
