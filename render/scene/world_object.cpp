/*
 * Ties a world object's lifetime to the world's serial lookup and to the scene's object and render
 * lists. The constructor enters it in them and the destructor takes it out again, skipping the
 * scene part if the scene has detached it first.
 */
#include "render/scene/world_object.h"

#include "app/kernel/game_world.h"
#include "platform/base/float_convert.h"
#include "render/model/transform_node.h"
#include "render/scene/scene_object.h"

namespace {

// Serial numbers are never reused during a run.
uint32_t serialCounter = 0;

}  // namespace

CWorldObject::CWorldObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CSceneObject* inScene,
                           uint32_t flags, uint32_t model, uint32_t list, uint32_t mask)
    : CProcess(world, executeList, postOffice, kTypeWorldObject, 0, mask),
      partMotions(postOffice),
      renderList(list),
      categoryFlags(flags),
      modelId(model),
      scene(inScene),
      serial(serialCounter++) {
    world->AddObjectSerial(serial, this);
    if (scene) {
        // The node is kept so that the destructor can unlink the object directly.
        sceneEntry = scene->worldObjects.AddTail(this);
        instance = scene->AddInstance(modelId, renderList);
    }
    // Null without a scene or when the scene lacks the model; the radius words then stay 0.
    if (instance) {
        hasInstance1 = hasInstance2 = 1;
        for (int32_t& word : radiusWords) word = platform::TruncateOr<int32_t>(instance->boundingRadius, 0);
    }
    AxesToEuler(forward, right, roll, pitch, heading);
}

CWorldObject::~CWorldObject() {
    if (scene) {
        // The list number must still be the one used at creation, because only that list is
        // searched.
        if (instance) scene->RemoveInstance(instance, renderList);
        if (sceneEntry) scene->worldObjects.Remove(sceneEntry);
        scene->ForgetWorldObject(this);
    }
    // Done even after a detach, so that a WorldObjectRef no longer resolves to this object.
    World()->RemoveObjectSerial(serial);
}

int CWorldObject::Run() {
    // A message with group 0 marks the empty queue.
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
    }
    return 1;
}

int CWorldObject::CheckHit(const float*, float, int32_t, const float*, int32_t, float*) { return 0; }

// PlaceGoal uses viewDistance as the camera's orbit radius.
void CWorldObject::WorldObjectSetTwo(float value) { viewDistance = viewDistance2 = value; }

int CWorldObject::StartPartMotion(PartMotionTarget* motionInstance, int motionId,
                                  std::unique_ptr<PostedMessage> message, float fixedRotationStep,
                                  float fixedLinearStep, int32_t instant) {
    return partMotions.Start(motionInstance, motionId, std::move(message), fixedRotationStep, fixedLinearStep, instant);
}

void CWorldObject::StepPartMotions() { partMotions.Step(); }

void CWorldObject::DetachFromScene() {
    scene = nullptr;
    instance = nullptr;
    sceneEntry = nullptr;
}
