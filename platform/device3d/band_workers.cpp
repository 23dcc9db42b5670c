#include "platform/device3d/band_workers.h"

#include <algorithm>
#include <chrono>

namespace platform::device3d {
namespace {

// Primitives a batch holds before it goes to the workers: enough to pay for waking them, few
// enough that they start while the calling thread sets up the next ones.
constexpr size_t kBatchCommands = 96;
// Waits wake at least this often, so none can hang on a lost wake-up.
constexpr auto kWakeEvery = std::chrono::milliseconds(100);

}  // namespace

BandWorkers::BandWorkers(int threads) : finished_(static_cast<size_t>(threads), 0), drawn_(static_cast<size_t>(threads)) {
    open_ = std::make_unique<Batch>();
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { Run(i); });
}

BandWorkers::~BandWorkers() {
    Finish();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void BandWorkers::SetJob(const RasterJob& job) {
    pending_ = job;
    jobInBatch_ = false;
}

void BandWorkers::Add(const raster::TriangleSetup& t) {
    open_->triangles.push_back(t);
    Record(false, static_cast<uint32_t>(open_->triangles.size() - 1), t.yTop, t.yEnd);
}

void BandWorkers::Add(const raster::LineSetup& l) {
    open_->lines.push_back(l);
    Record(true, static_cast<uint32_t>(open_->lines.size() - 1), l.yTop, l.yEnd);
}

void BandWorkers::Record(bool line, uint32_t index, int32_t yTop, int32_t yEnd) {
    if (!jobInBatch_) {
        auto j = std::make_unique<Job>();
        j->state = *pending_.state;
        if (pending_.zbuffer) j->zbuffer = *pending_.zbuffer;
        j->texture = pending_.textureOwner;
        j->job = pending_;
        j->job.state = &j->state;
        j->job.zbuffer = pending_.zbuffer ? &j->zbuffer : nullptr;
        j->job.textureOwner.reset();
        j->job.workers = nullptr;
        j->job.drawn = Rect{};
        open_->jobs.push_back(std::move(j));
        jobInBatch_ = true;
    }
    open_->commands.push_back(Command{line, static_cast<uint32_t>(open_->jobs.size() - 1), index, yTop, yEnd});
    if (open_->commands.size() >= kBatchCommands) Submit();
}

void BandWorkers::Recycle() {
    const uint64_t drawn = *std::min_element(finished_.begin(), finished_.end());
    for (; first_ < drawn; ++first_) {
        std::unique_ptr<Batch> b = std::move(queue_.front());
        queue_.pop_front();
        b->jobs.clear();
        b->triangles.clear();
        b->lines.clear();
        b->commands.clear();
        spare_.push_back(std::move(b));
    }
}

void BandWorkers::Submit() {
    if (open_->commands.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(open_));
        ++submitted_;
        Recycle();
        if (!spare_.empty()) {
            open_ = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    work_.notify_all();
    if (!open_) open_ = std::make_unique<Batch>();
    jobInBatch_ = false;
}

Rect BandWorkers::Finish() {
    Submit();
    std::unique_lock<std::mutex> lock(mutex_);
    while (*std::min_element(finished_.begin(), finished_.end()) < submitted_) done_.wait_for(lock, kWakeEvery);
    Recycle();
    Rect all;
    for (Rect& r : drawn_) {
        all = Union(all, r);
        r = Rect{};
    }
    return all;
}

void BandWorkers::Run(int worker) {
    uint64_t next = 0;
    for (;;) {
        const Batch* batch = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (!stop_ && submitted_ == next) work_.wait_for(lock, kWakeEvery);
            if (submitted_ == next) return;  // stopped with nothing left
            batch = queue_[static_cast<size_t>(next - first_)].get();
        }
        Rect drawn;
        Draw(*batch, worker, drawn);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            drawn_[static_cast<size_t>(worker)] = Union(drawn_[static_cast<size_t>(worker)], drawn);
            finished_[static_cast<size_t>(worker)] = ++next;
        }
        done_.notify_all();
    }
}

void BandWorkers::Draw(const Batch& batch, int worker, Rect& drawn) const {
    const int32_t n = Threads();
    const Job* last = nullptr;
    RasterJob job;
    auto keep = [&] {
        if (last && last->job.countsInExtents) drawn = Union(drawn, job.drawn);
    };
    for (const Command& c : batch.commands) {
        const Job& j = *batch.jobs[c.job];
        if (&j != last) {
            keep();
            job = j.job;
            last = &j;
        }
        // The first band of this worker at or below the top row, then every n-th.
        int32_t band = c.yTop / kBandRows;
        band += ((worker - band % n) + n) % n;
        for (; band * kBandRows < c.yEnd; band += n) {
            const int32_t top = band * kBandRows, bottom = top + kBandRows;
            if (c.line) {
                raster::DrawLineRows(job, batch.lines[c.index], top, bottom);
            } else {
                raster::DrawTriangleRows(job, batch.triangles[c.index], top, bottom);
            }
        }
    }
    keep();
}

}  // namespace platform::device3d
