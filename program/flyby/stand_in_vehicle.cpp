/*
 * Puts a showcase model in the world at a position and heading the caller chooses. The constructor
 * makes the vehicle its own view target. Place then rewrites the object's position, axes and
 * angles and hands the pose to the instance when there is one.
 */
#include "program/flyby/stand_in_vehicle.h"

#include <cmath>

#include "render/model/transform_node.h"
#include "render/motion/motion_instance.h"
#include "render/scene/scene_object.h"

namespace {

constexpr float kGroundQueryLimit = 8000.0f;  // feet, as the aircraft asks
constexpr float kViewDistance = 90.0f;        // feet, the external views' distance

}  // namespace

StandInVehicle::StandInVehicle(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                               CSceneObject* inScene, uint32_t category, uint32_t model, bool human)
    : CWorldObject(world, executeList, postOffice, inScene, category, model, kListWorldObjects, 0), human_(human) {
    if (auto* motion = dynamic_cast<CMotionInstance*>(instance)) motion->SelectVariant(0);
    viewTarget = this;
    eyeOffset = Vector3{8.0f, 0.0f, -3.0f};
    WorldObjectSetTwo(kViewDistance);
}

// World z points down, so without a scene the height is -z: z = -500 reads as 500 ft.
float StandInVehicle::HeightAboveGround() const {
    if (!scene) return -position.z;
    float height = 0.0f;
    Vector3 normal;
    scene->GetTerrainHeight(position, height, normal, kGroundQueryLimit);
    return height;
}

void StandInVehicle::Place(const Vector3& at, float headingRadians) {
    position = at;
    forward = Vector3{std::cos(headingRadians), std::sin(headingRadians), 0.0f};
    right = Vector3{-std::sin(headingRadians), std::cos(headingRadians), 0.0f};
    // At heading pi/2, forward is (0, 1, 0) and right is (-1, 0, 0). The axes come first because
    // the angles are derived from them.
    VecCross(down, forward, right);
    AxesToEuler(forward, right, roll, pitch, heading);
    if (!instance) return;
    NodeSetPosition(instance, position);
    NodeSetOrientation(instance, forward, right);
}
