#pragma once
#include <cstdint>
#include <vector>

class CMotionElement;
class CPartMotionList;
class CRefNotice;
class PartMotionTarget;
struct PartPose;

// One element of a started motion moving its part over time: each step turns and shifts
// the element's pose in every variant, and when both ranges are covered it starts the
// elements of its "Next" list in the same list.
class CPartMotion {
public:
    // Takes a reference on the notice. An element with a part (id not -1) that the instance
    // has no motion record for yet gets one, in its starting pose.
    CPartMotion(const CMotionElement* element, CPartMotionList* owner, PartMotionTarget* instance, CRefNotice* notice,
                float fixedRotationStep, float fixedLinearStep, int32_t instant);
    // Lets go of the notice (which posts when this was the last hold) and deletes it at 0.
    ~CPartMotion();
    CPartMotion(const CPartMotion&) = delete;
    CPartMotion& operator=(const CPartMotion&) = delete;

    // One frame: 1 while running, 0 when finished.
    int Step();

    const CMotionElement* Element() const { return element_; }
    CRefNotice* Notice() const { return notice_; }

private:
    void SetStartingPose();
    // The step of one range this frame, when neither instant nor fixed.
    float ComputedStep(float range, float done, bool timeMoved) const;

    const CMotionElement* element_;
    CPartMotionList* owner_;
    float fixedRotationStep_;       // degrees per step; 0: computed
    std::vector<PartPose*> poses_;  // the element's pose in each variant
    float rotationDone_ = 0.0f;     // degrees
    float fixedLinearStep_;         // hundredths of a foot per step; 0: computed
    float travelDone_ = 0.0f;       // hundredths of a foot
    CRefNotice* notice_;
    PartMotionTarget* instance_;
    // Clock readings stay unsigned milliseconds; only their difference becomes a float, so
    // the step keeps its size across the clock's wrap.
    uint32_t lastTime_ = 0;
    bool timed_ = false;  // a first step has been taken
    float stepsPerSecond_ = 0.0f;
    int32_t instant_;
};
