// The top dialog's timers, which its modal run fires between looks at the input.
#include <algorithm>

#include "platform/base/clock.h"
#include "platform/dialog/dialog.h"

namespace platform {

bool Dialog::SetTimer(int32_t timerId, uint32_t periodMs) {
    if (periodMs == 0) return false;
    std::vector<Timer>& timers = Root().timers_;
    const uint32_t due = ClockMs() + periodMs;
    for (Timer& t : timers)
        if (t.id == timerId) {
            t = {timerId, periodMs, due};
            return true;
        }
    timers.push_back({timerId, periodMs, due});
    return true;
}

int64_t Dialog::UntilNextTimer() const {
    const uint32_t now = ClockMs();
    int64_t next = -1;
    for (const Timer& t : Root().timers_) {
        const int64_t left = std::max<int64_t>(0, int32_t(t.dueMs - now));
        if (next < 0 || left < next) next = left;
    }
    return next;
}

bool Dialog::FireTimers() {
    Dialog& root = Root();
    const uint32_t now = ClockMs();
    std::vector<int32_t> due;
    for (Timer& t : root.timers_)
        if (int32_t(now - t.dueMs) >= 0) {
            t.dueMs = now + t.periodMs;
            due.push_back(t.id);
        }
    // The procedure may set timers, or end the dialog, as it hears each one.
    for (int32_t id : due)
        if (!root.Ended()) root.Send(kMsgTimer, uint64_t(id), 0);
    return !due.empty();
}

}  // namespace platform
