#include "platform/base/work_share.h"

#include <algorithm>
#include <chrono>

namespace platform {
namespace {

// Waits wake at least this often, so none can hang on a lost wake-up.
constexpr auto kWakeEvery = std::chrono::milliseconds(100);

}  // namespace

WorkShare::WorkShare(int helpers) {
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Help(); });
}

WorkShare::~WorkShare() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkShare::Run(int32_t count, int32_t size, const std::function<void(int32_t, int32_t)>& part) {
    if (count <= 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        part_ = &part;
        count_ = count;
        size_ = std::max(size, 1);
        next_.store(0, std::memory_order_relaxed);
        ++piece_;
        open_ = true;
    }
    // Every helper at once, in one call: this thread starts on its own parts after it.
    if (count > size_) work_.notify_all();
    TakeParts();
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = false;
    while (inside_ > 0) idle_.wait_for(lock, kWakeEvery);
    part_ = nullptr;
}

void WorkShare::TakeParts() {
    for (int32_t first; (first = next_.fetch_add(size_, std::memory_order_relaxed)) < count_;)
        (*part_)(first, std::min(first + size_, count_));
}

void WorkShare::Help() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait_for(lock, kWakeEvery, [&] { return stop_ || (open_ && piece_ != seen); });
        if (stop_) return;
        if (!open_ || piece_ == seen) continue;
        seen = piece_;
        ++inside_;
        lock.unlock();
        TakeParts();
        lock.lock();
        if (--inside_ == 0) idle_.notify_one();
    }
}

}  // namespace platform
