#pragma once
// A few helper threads that share a piece of work with the thread that asks for it. The work is
// cut into parts that every thread takes in turn, the asking one included, so that a helper the
// system wakes late takes fewer parts and never holds the work up. Between pieces the helpers
// sleep without spinning.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class WorkShare {
public:
    explicit WorkShare(int helpers);
    ~WorkShare();
    WorkShare(const WorkShare&) = delete;
    WorkShare& operator=(const WorkShare&) = delete;

    int Helpers() const { return int(threads_.size()); }
    // Calls part(first, end) once for each part of [0, count) cut `size` long, on this thread and
    // the helpers at once; returns when every part is done. Parts must not touch each other's data.
    void Run(int32_t count, int32_t size, const std::function<void(int32_t, int32_t)>& part);

private:
    void Help();
    void TakeParts();

    std::mutex mutex_;
    std::condition_variable work_, idle_;
    uint64_t piece_ = 0;  // counts the pieces handed out
    bool open_ = false;   // a piece's parts may still be taken
    int inside_ = 0;      // helpers taking parts of the open piece
    bool stop_ = false;
    const std::function<void(int32_t, int32_t)>* part_ = nullptr;
    int32_t count_ = 0, size_ = 1;
    std::atomic<int32_t> next_{0};
    std::vector<std::thread> threads_;
};

}  // namespace platform
