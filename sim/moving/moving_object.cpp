#include "sim/moving/moving_object.h"

#include "render/motion/motion_instance.h"
#include "render/scene/scene_object.h"
#include "sim/control/control.h"
#include "sim/moving/aero_data_file.h"
#include "sim/moving/force.h"

namespace {

// Types up to 25 (the aircraft and the tool) and the type 106 cast a shadow.
bool CastsShadow(uint32_t visualType) { return visualType <= 25 || visualType == 106; }

}  // namespace

CMovingObject::CMovingObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                             CSceneObject* inScene, uint32_t flags, uint32_t visualType, uint32_t, uint32_t mask)
    : CWorldObject(world, executeList, postOffice, inScene, flags, visualType, kListWorldObjects,
                   mask | kGroupMovingObjects) {
    hadInstance_ = instance != nullptr;
    if (!instance) {
        SetErrorFlag();
    } else if ((motionInstance = dynamic_cast<CMotionInstance*>(instance))) {
        motionInstance->SelectVariant(0);
    }
    if (scene && CastsShadow(visualType)) shadowInstance = scene->AddInstance(kModelShadow, kListWorldObjects);
}

CMovingObject::~CMovingObject() {
    delete control;
    control = nullptr;
    delete force;
    force = nullptr;
    RemoveOwnInstance(shadowInstance);
}

void CMovingObject::RemoveOwnInstance(CTransformNode*& node) {
    // The scene forgets the object when it goes first, and clears its instance when it deletes
    // all of them: the object's other instances went with them.
    const bool sceneDeletedAll = hadInstance_ && !instance;
    if (node && scene && !sceneDeletedAll) scene->RemoveInstance(node, kListWorldObjects);
    node = nullptr;
}

void CMovingObject::LinkMissionObjects(const MissionObjectTable&, CMissionData*, int32_t) {}

void CMovingObject::InitFromMission(CMissionData*, int32_t) {}

void CMovingObject::ResetFlight() {}

int CMovingObject::ReadMessages() { return 1; }

void CMovingObject::BindAeroValues(aero::ValueTable& table) {
    table.BindFloats(aero::kHitBoxHalfExtent, hitBoxHalfExtent, 3);
}

void CMovingObject::SetViewWordA(uint16_t word) {
    viewMode = static_cast<uint8_t>(word & 0xFF);
    viewKind = static_cast<uint8_t>(word >> 8);
}
