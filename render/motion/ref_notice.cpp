/*
 * Counts the holders of a completion message and delivers it on the last release.
 */
#include "render/motion/ref_notice.h"

#include "app/kernel/post_office.h"

CRefNotice::CRefNotice(std::unique_ptr<PostedMessage> message, CPostOffice* postOffice)
    : message_(std::move(message)), postOffice_(postOffice) {}

int CRefNotice::Release() {
    if (--count_ == 0 && message_) {
        // Delivery reads the message's fields, so freeing comes after.
        if (postOffice_) postOffice_->Deliver(message_->group, message_->id, message_->p1, message_->p2, message_->p3);
        message_.reset();
    }
    return count_;
}
