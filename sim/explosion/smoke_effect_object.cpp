/*
 * Plays a smoke model as a flip-book: every step adds the clock's advance to the smoke's age,
 * finds the frame for that age in a table of end times and selects the matching model variant. The
 * constructor picks the frame range and node scale by kind, and Run does the rest, from the hidden
 * delay to the end of the frames. The object does not delete itself; it posts its own pointer to
 * the launcher group and leaves the removal to the receiver.
 */
#include "sim/explosion/smoke_effect_object.h"

#include <algorithm>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "platform/base/float_convert.h"
#include "render/model/transform_node.h"
#include "render/motion/motion_instance.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"

namespace {

constexpr int32_t kColumn = 4;
constexpr float kMaxSmokeStep = 0.25f;      // seconds
constexpr float kFarFromCamera = 26000.0f;  // feet

struct SmokeKind {
    int32_t first, end;
    float scale[3];
};
constexpr SmokeKind kSmokeKinds[] = {{0, 8, {1, 1, 1}},
                                     {8, 16, {1, 1, 1}},
                                     {16, 24, {1, 1, 1}},
                                     {0, 8, {0.5f, 0.25f, 0.25f}},
                                     {24, 56, {1, 1.5f, 3.5f}}};

}  // namespace

// Frames below 32 restart their times every eight frames, so ranges starting at 0, 8, 16 or 24 all
// begin at 0.25 s; frame 10 ends at 0.25 * 3 = 0.75 s. From 24 on the times rise without a break:
// frame 31 ends at 2.0 s, 39 at 4.0 s, 40 at 4.125 s and 55 at 6.0 s.
float SmokeFrameTime(int frame) {
    if (frame < 0 || frame >= kSmokeFrameCount) return 0.0f;
    if (frame < 32) return 0.25f * float(frame % 8 + 1);
    if (frame < 40) return 2.25f + 0.25f * float(frame - 32);
    return 4.125f + 0.125f * float(frame - 40);
}

int32_t SmokeVariant(int32_t frame) { return frame < 24 || frame > 55 ? frame + 100 : frame; }

CSmokeEffectObject::CSmokeEffectObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                       CSceneObject* inScene, int32_t smokeKind)
    : CWorldObject(world, executeList, postOffice, inScene, kCategorySmoke, kModelSmoke, kListWorldObjects, 0),
      lastTime(executeList->clock),
      kind(smokeKind) {
    viewMode = 0;
    viewKind = 1;
    if (kind < 0 || kind > kColumn) return;
    const SmokeKind& k = kSmokeKinds[kind];
    firstFrame = k.first;
    endFrame = k.end;
    if (instance) NodeSetScale(instance, k.scale[0], k.scale[1], k.scale[2]);
}

void CSmokeEffectObject::RequestDeletion() { SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(this)); }

void CSmokeEffectObject::ApplyColumnScale() {
    // The factors below repeat the column's row in the kind table, so a scale of 1 needs no call:
    // the constructor has already set it.
    if (float(appliedScale) == scale) return;
    if (instance) NodeSetScale(instance, scale, 1.5f * scale, 3.5f * scale);
    appliedScale = platform::TruncateOr<int32_t>(scale, 0);
}

int CSmokeEffectObject::Run() {
    if (ErrorFlag()) return 0;
    if (!World()->view3DOn) return 1;
    if (delay > 0.01f && instance) instance->visible = 0;
    if (kind == kColumn) ApplyColumnScale();
    const float now = ExecuteList()->clock;
    // The clock is not read while the 3-D view is off, so the first step afterwards may span a
    // long gap; the cap keeps the smoke from skipping its frames.
    step = std::min(now - lastTime, kMaxSmokeStep);
    lastTime = now;
    if (delay > 0.0f) {
        delay -= step;
        if (delay > 0.0f) return 1;
        if (instance) instance->visible = 1;
    }
    // The step that ends the delay counts in full: a delay of 0.1 s and a step of 0.25 s show the
    // smoke at an age of 0.25 s.
    elapsed += step;
    if (instance) {
        NodeSetPosition(instance, position);
        NodeSetOrientation(instance, forward, right);
    }
    int32_t frame = -1;
    // The first frame whose end time lies beyond the age wins: at 0.6 s kind 0 shows frame 2,
    // which ends at 0.75 s.
    for (int32_t f = firstFrame; f < endFrame && frame < 0; ++f)
        if (SmokeFrameTime(f) > elapsed) frame = f;
    if (frame < 0) {
        if (kind != kColumn) {
            RequestDeletion();
            return 1;
        }
        // The column keeps billowing over its second half.
        frame = 40;
        // This age lies just past frame 39's end at 4.0 s, so the next search starts again at
        // frame 40 and the column repeats frames 40 to 55.
        elapsed = 4.001f;
    }
    if (frame == 16) frame = 17;
    const Vector3 eye = scene && scene->camera1 ? scene->camera1->eye : Vector3{};
    if (frame >= 24 && frame <= 55) {
        // Leaving out the height difference keeps the smoke upright while it turns about the
        // vertical axis.
        Vector3 toward{position.x - eye.x, position.y - eye.y, 0.0f};
        VecNormalize(forward, toward);
        Vector3 side{-forward.y, forward.x, 0.0f};
        VecNormalize(right, side);
        VecCross(down, forward, right);
        if (instance) NodeSetOrientation(instance, forward, right);
    }
    if (frame != currentFrame) {
        if (auto* motion = dynamic_cast<CMotionInstance*>(instance)) motion->SelectVariant(SmokeVariant(frame));
        currentFrame = frame;
    }
    if (kind >= 0 && kind <= 2) {
        Vector3 offset;
        if (VecLength(VecSub(offset, position, eye)) > kFarFromCamera) RequestDeletion();
    }
    return 1;
}
