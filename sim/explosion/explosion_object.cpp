/*
 * Moves a munition through the scene and, once it explodes, plays its frames by age until none is
 * left. `CreateMunition` builds the object if the scene has its model; each step of `Run` then
 * advances the age, applies the forces, picks the frame and copies the position and axes to the
 * drawn instance. Frame numbers serve both as indices into the shared time table and as variants
 * of the motion instance. The object never deletes itself but asks the launcher to.
 */
#include "sim/explosion/explosion_object.h"

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "render/model/model.h"
#include "render/model/transform_node.h"
#include "render/motion/motion_instance.h"
#include "render/scene/scene_object.h"
#include "sim/explosion/explosion_statistics.h"
#include "sim/explosion/munition_force.h"

namespace {

// One row of the frame-time table: `count` frames from `first`, starting at `start` and
// growing by `step`.
void FillRun(ExplosionFrameTimes& table, int first, int count, float start, float step) {
    // A step of 0 gives every frame of the run the same time; start 0.1 and step 0.1 over five
    // frames give 0.1 to 0.5.
    for (int i = 0; i < count; ++i) table[size_t(first + i)] = start + step * float(i);
}

// Frames listed one by one from `first`.
void FillList(ExplosionFrameTimes& table, int first, std::initializer_list<float> times) {
    for (float t : times) table[size_t(first++)] = t;
}

const ExplosionFrameTimes& FrameTimes() {
    // Built on the first call and shared by all explosions afterwards.
    static const ExplosionFrameTimes table = [] {
        ExplosionFrameTimes t{};
        InitExplosionFrameTimes(t);
        return t;
    }();
    return table;
}

}  // namespace

// Each entry is the age in seconds at which its frame gives way to a later one. Entries left at 0
// are never chosen, since no age from 0 up lies below them.
void InitExplosionFrameTimes(ExplosionFrameTimes& t) {
    t.fill(0.0f);
    FillList(t, 10, {0.2f, 0.35f, 0.45f, 0.55f, 0.125f, 0.15f, 0.1f, 0.125f, 0.5f});
    FillList(t, 20, {0.125f, 0.25f, 0.5f, 0.65f});
    FillRun(t, 24, 5, 0.1f, 0.0f);
    FillList(t, 30, {0.1f, 0.2f, 0.375f, 0.5f, 0.625f, 0.1f, 0.2f, 0.35f, 0.375f, 0.5f});
    FillRun(t, 40, 5, 0.1f, 0.1f);
    FillList(t, 50, {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.3f, 0.4f});
    FillList(t, 60, {0.1f, 0.2f, 0.3f, 0.1f, 0.2f});
    FillRun(t, 65, 5, 0.3f, 0.0f);
    FillList(t, 70, {0.2f, 0.5f, 0.8f, 1.0f});
    FillRun(t, 74, 6, 1.1f, 0.0f);
    FillRun(t, 80, 18, 0.1f, 0.1f);
    FillList(t, 98, {3.8f, 4.0f});
    FillList(t, 100, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.4f, 0.8f, 0.9f, 1.0f});
    FillRun(t, 110, 10, 6.0f, 0.0f);
    FillRun(t, 120, 12, 0.1f, 0.1f);
    FillList(t, 132, {0.0f, 1.4f, 1.5f, 1.6f, 1.7f});
    FillList(t, 140, {0.1f, 0.2f, 0.0f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 0.0f, 1.4f, 1.5f, 1.6f});
    FillList(t, 160,
             {0.1f, 0.2f, 0.0f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.25f, 1.4f, 0.0f, 1.6f, 1.75f, 1.9f});
    FillList(t, 180, {0.1f, 0.2f, 0.0f, 0.4f, 0.5f, 0.6f, 0.0f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 0.0f, 1.4f, 1.5f, 1.6f});
    FillRun(t, 197, 4, 0.1f, 0.0f);
    FillRun(t, 201, 15, 0.2f, 0.1f);
    FillRun(t, 216, 4, 9.0f, 0.0f);
    FillRun(t, 220, 5, 0.1f, 0.1f);
    FillRun(t, 225, 5, 0.1f, 0.1f);
    FillRun(t, 230, 16, 0.1f, 0.1f);
    FillRun(t, 246, 5, 0.1f, 0.0f);
    FillRun(t, 251, 15, 0.2f, 0.1f);
    FillRun(t, 266, 5, 0.1f, 0.0f);
    FillRun(t, 271, 5, 0.2f, 0.1f);
    FillRun(t, 276, 4, 0.1f, 0.0f);
}

CExplosionObject::CExplosionObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                   CSceneObject* inScene, uint32_t model, int32_t munitionKind)
    : CMovingObject(world, executeList, postOffice, inScene, kCategoryMunitions, model, kListWorldObjects, 0),
      currentVariant(munitionKind),
      lastTime(executeList->clock),
      kind(munitionKind) {
    FrameTimes();
    ShowVariant(munitionKind);
    if (instance) {
        NodeSetPosition(instance, position);
        NodeSetOrientation(instance, forward, right);
    }
    position = Vector3{};
    launchPoint = position;
    SetViewWordA(0x100);
    WorldObjectSetTwo(90.0f);
    if ((kind == 21 || kind == 22) && instance) NodeSetScale(instance, 5.0f, 5.0f, 5.0f);
    // Paired with the decrement in the destructor.
    ++world->liveExplosions;
    world->lastGroundHitSound = 0.0f;
    force = new CMunitionForce(this);
}

CExplosionObject::~CExplosionObject() {
    // The test keeps the world's count from going below zero if it was reset while this object
    // lived.
    if (World()->liveExplosions > 0) --World()->liveExplosions;
}

void CExplosionObject::ShowVariant(int32_t variant) {
    if (motionInstance) motionInstance->SelectVariant(variant);
    // Recorded even without a motion instance, so that `Run` does not ask for the same variant
    // each step.
    currentVariant = variant;
}

// `Run` goes on using the object's members after this call, so the deletion must not happen inside
// it.
void CExplosionObject::RequestDeletion() { SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(this)); }

int32_t CExplosionObject::FrameAt(float elapsed) const {
    const ExplosionFrameTimes& times = FrameTimes();
    // Returns the first frame whose time lies beyond the age: with frames 10 to 13 and an age of
    // 0.3, frame 10 (0.2) is over and 11 (0.35) is shown. The result is -1 when all are over or
    // the range is empty.
    for (int32_t f = firstFrame; f <= lastFrame; ++f)
        if (f >= 0 && f < kExplosionFrameCount && times[size_t(f)] > elapsed) return f;
    return -1;
}

int CExplosionObject::Run() {
    if (ErrorFlag()) return 0;
    // `lastTime` stands still while the 3D view is off; the cap on the next step keeps that gap
    // from ageing the explosion at once.
    if (!World()->view3DOn) return 1;
    const float now = ExecuteList()->clock;
    // Time beyond the cap is dropped, not caught up later.
    stepTime = std::min(now - lastTime, kMaxExplosionStep);
    age += stepTime;
    lastTime = now;
    force->ApplyForces();
    if (exploding) {
        const int32_t frame = FrameAt(age);
        // No frame is left, so the explosion is finished.
        if (frame < 0) {
            RequestDeletion();
        } else if (frame != currentVariant) {
            ShowVariant(frame);
            // The one look drawn at half its view-cone radius.
            if (frame == 213 && instance) instance->maxScale = 0.5f;
        }
    }
    if (instance) {
        NodeSetPosition(instance, position);
        NodeSetOrientation(instance, forward, right);
    }
    return 1;
}

void CExplosionObject::ExplosionSoundReport() {
    ReportExplosionStatistics(World()->explosionStats);
    RequestDeletion();
}

// Returns null without a scene or when no model in it has this id, so callers must check. `kind`
// is also the first variant shown.
CExplosionObject* CreateMunition(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                 CSceneObject* scene, uint32_t modelId, int32_t kind) {
    if (!scene) return nullptr;
    for (const CModel* model : scene->models)
        if (model && model->id == modelId)
            return new CExplosionObject(world, executeList, postOffice, scene, modelId, kind);
    return nullptr;
}
