/*
 * Plays one element of a motion: the constructor looks up the part's pose in each variant, and
 * Step adds a share of the turn and travel to those poses. Once both ranges are covered, the next
 * call to Step moves nothing, starts the child elements in the owning list and returns 0. Parent
 * and children share one notice by reference count. Changes add to the pose as it stands, so a
 * motion takes up a part where an earlier one left it.
 */
#include "render/motion/part_motion.h"

#include <cmath>
#include <memory>

#include "app/math/vector_math.h"
#include "platform/base/clock.h"
#include "render/motion/motion_axes.h"
#include "render/motion/motion_element.h"
#include "render/motion/part_motion_list.h"
#include "render/motion/part_motion_target.h"
#include "render/motion/part_table.h"
#include "render/motion/ref_notice.h"

namespace {

constexpr float kDegreesToRadians = 0.01745329f;
// Below this rate a step counts as this many steps per second; the first step always does.
constexpr float kSlowestStepsPerSecond = 4.0f;

// Turns the three rows by `degrees` about the unit axis.
void TurnRows(Vector3 rows[3], const Vector3& axis, float degrees) {
    // The quaternion takes half the angle: 90 degrees about x gives (0.707, 0, 0, 0.707).
    const float half = degrees * kDegreesToRadians * 0.5f;
    const float s = std::sin(half);
    Quaternion q{axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
    Vector3 turned[3];
    RotateFrameByQuaternion(rows, turned, q, 1);
    for (int i = 0; i < 3; ++i) rows[i] = turned[i];
}

}  // namespace

CPartMotion::CPartMotion(const CMotionElement* element, CPartMotionList* owner, PartMotionTarget* instance,
                         CRefNotice* notice, float fixedRotationStep, float fixedLinearStep, int32_t instant)
    : element_(element),
      owner_(owner),
      fixedRotationStep_(fixedRotationStep),
      fixedLinearStep_(fixedLinearStep),
      notice_(notice),
      instance_(instance),
      instant_(instant) {
    notice_->AddRef();
    if (element_->elementId == -1) return;
    const int variants = instance_->VariantCount();
    for (int v = 0; v < variants; ++v) {
        CPartTable* table = instance_->PartTable(v);
        // Null is kept for a variant without a pose, so that an index here also fits axisRecords.
        poses_.push_back(table ? table->Find(element_->elementId) : nullptr);
    }
    if (!instance_->MotionHasElement(element_->elementId)) {
        instance_->MotionAddElement(element_->elementId);
        SetStartingPose();
    }
}

CPartMotion::~CPartMotion() {
    if (notice_->Release() == 0) delete notice_;
}

void CPartMotion::SetStartingPose() {
    for (size_t v = 0; v < poses_.size(); ++v) {
        PartPose* pose = poses_[v];
        if (!pose || v >= element_->axisRecords.size()) continue;
        const MotionAxisRecord& axes = element_->axisRecords[v];
        Vector3 pivot = FileToWorld(axes.pivot);
        if (element_->inStartingPosition != 0) {
            pose->position = pivot;
        } else {
            // The part as modelled shows the end of the motion: set it back by the whole motion.
            Vector3 back;
            // Hundredths of a foot become feet: a linearRange of 150 with direction 1 along +y
            // sets the part back by 1.5 feet. A rotationRange of 90 likewise starts it at -90
            // degrees, and the full motion brings it back to the modelled pose.
            VecScaleRight(back, axes.linearAxis,
                          static_cast<float>(-element_->linearDirection) * element_->linearRange * 0.01f);
            VecAdd(pose->position, pivot, back);
            const Vector3 identity[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
            for (int i = 0; i < 3; ++i) pose->rotation[i] = identity[i];
            TurnRows(pose->rotation, axes.rotationAxis,
                     -(static_cast<float>(element_->rotationDirection) * element_->rotationRange));
        }
        pose->dirty = 1;
    }
}

float CPartMotion::ComputedStep(float range, float done, bool timeMoved) const {
    if (range == 0.0f || !timeMoved) return 0.0f;
    const float remainder = range - done;
    if (element_->tenths <= 0) return remainder;
    // The divisor is the number of steps in the whole motion: 90 degrees in 30 tenths at 20 steps
    // per second makes 60 steps of 1.5. Capping at the remainder stops the last step from
    // overshooting and gives 0 for a range already covered while the other runs on.
    float step = range / (static_cast<float>(element_->tenths) * 0.1f * stepsPerSecond_);
    return step < remainder ? step : remainder;
}

int CPartMotion::Step() {
    const CMotionElement& e = *element_;
    if (rotationDone_ < e.rotationRange || travelDone_ < e.linearRange) {
        const uint32_t now = platform::ClockMs();
        bool timeMoved = true;
        if (!timed_) {
            stepsPerSecond_ = kSlowestStepsPerSecond;
        } else {
            const int32_t elapsed = static_cast<int32_t>(now - lastTime_);
            // Two calls within one millisecond give a computed step of 0 and avoid a division by
            // 0; the motion goes on at a later call.
            timeMoved = elapsed > 0;
            if (timeMoved) {
                stepsPerSecond_ = 1000.0f / static_cast<float>(elapsed);
                // After a stall of one second the rate is held at 4, so the part advances by a
                // quarter second of motion instead of jumping.
                if (stepsPerSecond_ < kSlowestStepsPerSecond) stepsPerSecond_ = kSlowestStepsPerSecond;
            }
        }
        timed_ = true;
        lastTime_ = now;

        float rotationStep = instant_                     ? e.rotationRange
                             : fixedRotationStep_ != 0.0f ? fixedRotationStep_
                                                          : ComputedStep(e.rotationRange, rotationDone_, timeMoved);
        float travelStep = instant_                   ? e.linearRange
                           : fixedLinearStep_ != 0.0f ? fixedLinearStep_
                                                      : ComputedStep(e.linearRange, travelDone_, timeMoved);
        rotationDone_ += rotationStep;
        travelDone_ += travelStep;
        for (size_t v = 0; v < poses_.size(); ++v) {
            PartPose* pose = poses_[v];
            // A variant without a valid record stays still, but the progress counted above goes
            // on, so the children can still start.
            if (!pose || v >= e.axisRecords.size() || !e.axisRecords[v].valid) continue;
            const MotionAxisRecord& axes = e.axisRecords[v];
            TurnRows(pose->rotation, axes.rotationAxis, rotationStep * static_cast<float>(e.rotationDirection));
            Vector3 shift;
            VecScaleRight(shift, axes.linearAxis, static_cast<float>(e.linearDirection) * travelStep * 0.01f);
            VecAdd(pose->position, pose->position, shift);
            pose->dirty = 1;
        }
        // A fixed step moves the part once per start.
        if (fixedRotationStep_ != 0.0f || fixedLinearStep_ != 0.0f) return 0;
        return 1;
    }
    // The children take their holds on the notice while this element still has its own, so the
    // count cannot reach 0 in between. Insertion at the head puts the last child first in the
    // list.
    for (const auto& child : e.children)
        owner_->InsertAtHead(std::make_unique<CPartMotion>(child.get(), owner_, instance_, notice_, fixedRotationStep_,
                                                           fixedLinearStep_, instant_));
    if (e.disableAfterMotion && e.elementId != -1) instance_->MotionRemoveElement(e.elementId);
    return 0;
}
