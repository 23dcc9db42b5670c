#pragma once
#include <cstdint>
#include <list>
#include <memory>

#include "app/kernel/posted_message.h"
#include "render/motion/part_motion.h"

class CPostOffice;
class PartMotionTarget;

// The running part motions of one world object, newest first. Completion messages go out
// through the post office of that object.
class CPartMotionList {
public:
    explicit CPartMotionList(CPostOffice* postOffice);
    // The object is gone: its running motions are dropped without posting, and each shared
    // notice with its message is freed once.
    ~CPartMotionList();
    CPartMotionList(const CPartMotionList&) = delete;
    CPartMotionList& operator=(const CPartMotionList&) = delete;

    // Starts motion kind `motionId` of the instance's model: one part motion for the root and
    // one for each element it names, all sharing one notice around `message` (which may be
    // null). 0 when that kind is running already or the model has no such motion; the
    // message is then freed unposted.
    int Start(PartMotionTarget* instance, int motionId, std::unique_ptr<PostedMessage> message, float fixedRotationStep,
              float fixedLinearStep, int32_t instant);
    // Steps every motion once, head to tail, and deletes each that has ended.
    void Step();

    // Chained motions join at the head; they take their first step in the next frame.
    void InsertAtHead(std::unique_ptr<CPartMotion> motion) { motions_.push_front(std::move(motion)); }

    bool Empty() const { return motions_.empty(); }
    size_t Count() const { return motions_.size(); }
    const std::list<std::unique_ptr<CPartMotion>>& Motions() const { return motions_; }

private:
    std::list<std::unique_ptr<CPartMotion>> motions_;
    CPostOffice* postOffice_;
};
