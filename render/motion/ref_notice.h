#pragma once
#include <memory>

#include "app/kernel/posted_message.h"

class CPostOffice;

// The completion message of one start of a motion, shared by every part motion the start
// makes (the chained ones too) and posted once, when the last of them lets go.
class CRefNotice {
public:
    // The message may be null: the notice then posts nothing.
    CRefNotice(std::unique_ptr<PostedMessage> message, CPostOffice* postOffice);

    void AddRef() { ++count_; }
    // Count minus 1; going from 1 to 0 posts the message and frees it. Returns the count
    // left: at 0 the caller deletes the notice.
    int Release();
    // Frees the message without posting it (the object that started the motion is gone).
    void Cancel() { message_.reset(); }
    int Count() const { return count_; }

private:
    int count_ = 0;
    std::unique_ptr<PostedMessage> message_;
    CPostOffice* postOffice_;
};
