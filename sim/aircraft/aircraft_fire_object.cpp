/*
 * Keeps a flame object on a burning aircraft and cycles its looks. The aircraft points to its
 * flames through fireEffect, while the flames resolve their aircraft afresh on each use, so both
 * ends must be unlinked when either goes. End does this and posts the object's deletion.
 */
#include "sim/aircraft/aircraft_fire_object.h"

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "render/model/transform_node.h"
#include "render/motion/motion_instance.h"
#include "render/scene/scene_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/explosion/explosion_object.h"

namespace {

constexpr float kFlameSwitch = 0.05f;  // seconds per look
constexpr int32_t kFlameLooks = 3;

void ShowLook(CTransformNode* instance, int32_t look) {
    if (auto* motion = dynamic_cast<CMotionInstance*>(instance)) motion->SelectVariant(look);
}

}  // namespace

CAircraftFireObject::CAircraftFireObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                         CSceneObject* inScene, CPlaneObject* burning)
    : CWorldObject(world, executeList, postOffice, inScene, kCategoryMunitions, kModelAircraftFire, kListWorldObjects,
                   0),
      lastSwitchTime(executeList->clock),
      aircraft(burning) {
    position = Vector3{};
    if (instance) {
        instance->visible = 1;
        ShowLook(instance, frame);
    }
}

CAircraftFireObject::~CAircraftFireObject() {
    // The link is cleared only if it still names this object, so another effect put in its place
    // survives.
    if (CPlaneObject* plane = Aircraft(); plane && plane->fireEffect == this) plane->fireEffect = nullptr;
}

CPlaneObject* CAircraftFireObject::Aircraft() const { return static_cast<CPlaneObject*>(aircraft.Resolve(*World())); }

void CAircraftFireObject::End() {
    SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(this));
    if (CPlaneObject* plane = Aircraft(); plane && plane->fireEffect == this) plane->fireEffect = nullptr;
    aircraft.Reset();
}

void EndAircraftFire(CPlaneObject& plane) {
    auto* fire = dynamic_cast<CAircraftFireObject*>(plane.fireEffect);
    // Cleared before End, and also when the effect is of another type, which is then unlinked but
    // not ended.
    plane.fireEffect = nullptr;
    if (fire) fire->End();
}

int CAircraftFireObject::Run() {
    if (ErrorFlag()) return 0;
    if (!World()->view3DOn) return 1;
    // The flames stay on a removed aircraft for the rest of this frame.
    CPlaneObject* plane = Aircraft();
    // End resets the reference, but the local pointer still places the flames below.
    if (!plane || plane->removed) End();
    const float now = ExecuteList()->clock;
    // One look per call at most: a 0.2 s frame advances one look, not four.
    if (now - lastSwitchTime >= kFlameSwitch) {
        lastSwitchTime = now;
        frame = (frame + 1) % kFlameLooks;
        ShowLook(instance, frame);
    }
    if (plane) {
        position = plane->position;
        if (instance) {
            NodeSetPosition(instance, position);
            NodeSetOrientation(instance, plane->forward, plane->right);
        }
    }
    return 1;
}
