/*
 * Turns the socket kernel's polling into a blocking wait on a condition that is expected to change
 * while SkPoll runs.
 */
#include "net/online/online_wait.h"

#include "net/kernel/sk_kern.h"
#include "platform/base/stop_signal.h"

namespace {

int pollMs = kOnlinePollMs;

}  // namespace

bool OnlineWait(int rounds, const std::function<bool()>& answered) {
    for (int round = 0; round < rounds; ++round) {
        if (answered()) return true;
        if (platform::StopRequested()) return false;
        SkPoll(pollMs);
    }
    // Without this test, an answer brought by the last poll would count as a time-out.
    return answered();
}

bool OnlineSocketOpen(int index) {
    const SocketData* entry = SkEntry(index);
    return index > 0 && entry && entry->inUse;
}

void SetOnlinePollMsForTests(int ms) { pollMs = ms > 0 ? ms : kOnlinePollMs; }
