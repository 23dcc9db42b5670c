/*
 * Runs the part motions of one object. Start makes a motion for the root element and each element
 * it names, all around one shared notice; Step drives them until each reports its end. Destruction
 * silences the notices first, so teardown posts nothing.
 */
#include "render/motion/part_motion_list.h"

#include "render/motion/motion_element.h"
#include "render/motion/part_motion_target.h"
#include "render/motion/ref_notice.h"

CPartMotionList::CPartMotionList(CPostOffice* postOffice) : postOffice_(postOffice) {}

CPartMotionList::~CPartMotionList() {
    // Cancelling has to come before the clear: a motion that lets go of its notice as the list
    // empties then finds no message left to post.
    for (const auto& motion : motions_) motion->Notice()->Cancel();
    motions_.clear();
}

int CPartMotionList::Start(PartMotionTarget* instance, int motionId, std::unique_ptr<PostedMessage> message,
                           float fixedRotationStep, float fixedLinearStep, int32_t instant) {
    if (!instance) return 0;
    for (const auto& motion : motions_)
        if (motion->Element()->kind == motionId) return 0;
    const CMotionElement* root = instance->GetMotion(motionId);
    if (!root) return 0;
    auto* notice = new CRefNotice(std::move(message), postOffice_);
    InsertAtHead(
        std::make_unique<CPartMotion>(root, this, instance, notice, fixedRotationStep, fixedLinearStep, instant));
    for (const auto& element : root->motions)
        InsertAtHead(std::make_unique<CPartMotion>(element.get(), this, instance, notice, fixedRotationStep,
                                                   fixedLinearStep, instant));
    return 1;
}

void CPartMotionList::Step() {
    for (auto it = motions_.begin(); it != motions_.end();) {
        // Motions that join at the head during this pass lie behind the iterator, so the pass does
        // not reach them.
        if ((*it)->Step())
            ++it;
        else
            it = motions_.erase(it);
    }
}
