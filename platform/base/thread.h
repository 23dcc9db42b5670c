#pragma once
#include <cstdint>
#include <functional>
#include <thread>

namespace platform {

// A worker thread that is always joined: by Join, or at the latest by the destructor.
class WorkerThread {
public:
    WorkerThread() = default;
    explicit WorkerThread(std::function<void()> body) : thread_(std::move(body)) {}
    WorkerThread(WorkerThread&&) = default;
    WorkerThread& operator=(WorkerThread&& other) {
        Join();
        thread_ = std::move(other.thread_);
        return *this;
    }
    ~WorkerThread() { Join(); }

    bool Running() const { return thread_.joinable(); }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

// A signal one thread raises and another waits for. An auto-reset event is lowered again by
// the one wait it ends; a manual-reset event stays raised until Reset. Events may be waited
// on together (WaitForEvents), so they share one lock of the process.
class Event {
public:
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

protected:
    explicit Event(bool autoReset) : autoReset_(autoReset) {}
    ~Event() = default;

private:
    friend int WaitForEvents(Event* const* events, int count, uint32_t timeoutMs);
    const bool autoReset_;
    bool set_ = false;
};

class AutoResetEvent : public Event {
public:
    AutoResetEvent() : Event(true) {}
};

class ManualResetEvent : public Event {
public:
    ManualResetEvent() : Event(false) {}
};

inline constexpr int kWaitTimedOut = -1;
inline constexpr int kWaitStopped = -2;

// Waits until one of the events is raised, at most `timeoutMs`: the index of the first raised
// one (lowering it when it resets itself), kWaitTimedOut, or kWaitStopped once the program is
// asked to stop.
int WaitForEvents(Event* const* events, int count, uint32_t timeoutMs);
inline int WaitForEvent(Event& event, uint32_t timeoutMs) {
    Event* one = &event;
    return WaitForEvents(&one, 1, timeoutMs);
}

}  // namespace platform
