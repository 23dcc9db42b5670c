/*
 * Keeps the flags of events under one mutex and one condition variable, so one wait can watch
 * several events. Set raises a flag and wakes every waiter, whichever event it waits for. Each
 * waiter then scans its own list again and sleeps on if nothing there is raised.
 */
#include "platform/base/thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/base/stop_signal.h"

namespace platform {
namespace {

std::mutex& EventLock() {
    static std::mutex lock;
    return lock;
}

std::condition_variable& EventRaised() {
    static std::condition_variable raised;
    return raised;
}

// A stop request raises no event, so a wait looks at it this often.
constexpr auto kStopCheck = std::chrono::milliseconds(50);

}  // namespace

void Event::Set() {
    {
        std::lock_guard<std::mutex> hold(EventLock());
        set_ = true;
    }
    EventRaised().notify_all();
}

void Event::Reset() {
    std::lock_guard<std::mutex> hold(EventLock());
    set_ = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> hold(EventLock());
    return set_;
}

int WaitForEvents(Event* const* events, int count, uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> hold(EventLock());
    for (;;) {
        for (int i = 0; i < count; ++i) {
            if (!events[i]->set_) continue;
            // Lowered under the lock that saw it raised, so no second wait can take the same Set.
            if (events[i]->autoReset_) events[i]->set_ = false;
            return i;
        }
        // Looked at after the scan: a raised event wins over a stop, and even a zero timeout
        // checks the events once.
        if (StopRequested()) return kWaitStopped;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return kWaitTimedOut;
        EventRaised().wait_until(hold, std::min(deadline, now + kStopCheck));
    }
}

}  // namespace platform
