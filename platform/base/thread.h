#pragma once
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

}  // namespace platform
