#include "platform/device3d/band_workers.h"

#include <algorithm>
#include <chrono>

namespace platform::device3d {
namespace {

// Primitives a batch holds before it goes to the workers: enough to pay for waking them, few
// enough that they start while the calling thread sets up the next ones.
constexpr size_t kBatchCommands = 64;
// Waits wake at least this often, so none can hang on a lost wake-up.
constexpr auto kWakeEvery = std::chrono::milliseconds(100);
// How long a thread looks for new work before it sleeps: about the gaps within a frame, when
// the calling thread is busy with other work than drawing.
constexpr auto kLookFor = std::chrono::milliseconds(1);

}  // namespace

BandWorkers::BandWorkers(int threads) : drawn_(static_cast<size_t>(threads) + 1) {
    open_ = std::make_unique<Batch>();
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { Run(static_cast<size_t>(i)); });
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

void BandWorkers::Add(const raster::TriangleEdges& t) {
    open_->triangles.push_back(t);
    Record(false, static_cast<uint32_t>(open_->triangles.size() - 1), t.yTop, t.yEnd);
}

void BandWorkers::Add(const raster::LineSetup& l) {
    open_->lines.push_back(l);
    Record(true, static_cast<uint32_t>(open_->lines.size() - 1), l.yTop, l.yEnd);
}

void BandWorkers::Record(bool line, uint32_t index, int32_t yTop, int32_t yEnd) {
    Batch& b = *open_;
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
        j->pixel = raster::MakePixel(j->job);
        b.jobs.push_back(std::move(j));
        jobInBatch_ = true;
    }
    const uint32_t command = static_cast<uint32_t>(b.commands.size());
    b.commands.push_back(Command{line, static_cast<uint32_t>(b.jobs.size() - 1), index});
    const size_t last = static_cast<size_t>((yEnd - 1) / kBandRows);
    if (b.bands.size() <= last) b.bands.resize(last + 1);
    for (size_t band = static_cast<size_t>(yTop / kBandRows); band <= last; ++band) b.bands[band].push_back(command);
    if (b.commands.size() >= kBatchCommands) Submit();
}

void BandWorkers::Submit() {
    if (open_->commands.empty()) return;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Batch& b = *open_;
        const uint64_t seq = submitted_;
        if (bands_.size() < b.bands.size()) bands_.resize(b.bands.size(), Band{seq, seq, false});
        b.bandsLeft = 0;
        int ready = 0;  // bands that had no work left before this batch
        for (size_t i = 0; i < b.bands.size(); ++i) {
            if (b.bands[i].empty()) continue;
            if (!bands_[i].busy && bands_[i].next >= bands_[i].last) ++ready;
            bands_[i].last = seq + 1;
            ++b.bandsLeft;
        }
        queue_.push_back(std::move(open_));
        ++submitted_;
        ++news_;
        Recycle();
        if (!spare_.empty()) {
            open_ = std::move(spare_.back());
            spare_.pop_back();
        }
        // Waking a thread costs the waker a system call: this thread wakes one only when none
        // is awake to take the work, and each woken one wakes the next (DrawOneBand).
        wake = ready > 0 && sleeping_ > 0 && looking_ == 0;
    }
    if (wake) work_.notify_one();
    if (!open_) open_ = std::make_unique<Batch>();
    jobInBatch_ = false;
}

void BandWorkers::Recycle() {
    while (!queue_.empty() && queue_.front()->bandsLeft == 0) {
        std::unique_ptr<Batch> b = std::move(queue_.front());
        queue_.pop_front();
        ++first_;
        b->jobs.clear();
        b->triangles.clear();
        b->lines.clear();
        b->commands.clear();
        for (auto& list : b->bands) list.clear();
        spare_.push_back(std::move(b));
    }
}

bool BandWorkers::Drawn() const {
    for (const Band& b : bands_) {
        if (b.busy || b.next < b.last) return false;
    }
    return true;
}

bool BandWorkers::DrawOneBand(std::unique_lock<std::mutex>& lock, size_t drawer) {
    const size_t count = bands_.size();
    size_t found = count;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (cursor_ + k) % count;
        if (!bands_[i].busy && bands_[i].next < bands_[i].last) {
            found = i;
            break;
        }
    }
    if (found == count) return false;
    cursor_ = (found + 1) % count;
    // By index: the calling thread may grow the bands while this one draws.
    bands_[found].busy = true;
    bool more = false;
    for (size_t k = 1; k < count && !more; ++k) {
        const Band& b = bands_[(found + k) % count];
        more = !b.busy && b.next < b.last;
    }
    const uint64_t from = std::max(bands_[found].next, first_), to = bands_[found].last;
    std::vector<Batch*> batches;
    batches.reserve(static_cast<size_t>(to - from));
    // Only batches with commands for the band: the others may be taken back meanwhile.
    for (uint64_t s = from; s < to; ++s) {
        Batch* b = queue_[static_cast<size_t>(s - first_)].get();
        if (found < b->bands.size() && !b->bands[found].empty()) batches.push_back(b);
    }
    const bool wake = more && sleeping_ > 0 && looking_ == 0;
    lock.unlock();
    if (wake) work_.notify_one();
    Rect drawn;
    for (Batch* b : batches) DrawBand(*b, static_cast<int32_t>(found), drawn);
    lock.lock();
    for (Batch* b : batches) --b->bandsLeft;
    bands_[found].next = to;
    bands_[found].busy = false;
    // Batches that came for the band while it was drawn are new work for the threads looking.
    if (to < bands_[found].last) ++news_;
    drawn_[drawer] = Union(drawn_[drawer], drawn);
    return true;
}

Rect BandWorkers::Finish() {
    Submit();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!Done()) {
        if (!DrawOneBand(lock, threads_.size())) done_.wait_for(lock, kWakeEvery);
    }
    Recycle();
    Rect all;
    for (Rect& r : drawn_) {
        all = Union(all, r);
        r = Rect{};
    }
    return all;
}

void BandWorkers::Run(size_t drawer) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (DrawOneBand(lock, drawer)) {
            if (Drawn()) done_.notify_all();
            continue;
        }
        // A new batch usually comes within microseconds: look for it a while before sleeping,
        // as waking a sleeper costs more than the batch takes to draw.
        const uint64_t seen = news_.load(std::memory_order_relaxed);
        ++looking_;
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kLookFor;
        while (news_.load(std::memory_order_relaxed) == seen && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
        lock.lock();
        --looking_;
        if (news_.load(std::memory_order_relaxed) != seen || stop_) continue;
        ++sleeping_;
        work_.wait_for(lock, kWakeEvery);
        --sleeping_;
    }
}

void BandWorkers::DrawBand(const Batch& batch, int32_t band, Rect& drawn) const {
    const int32_t top = band * kBandRows, bottom = top + kBandRows;
    const Job* last = nullptr;
    RasterJob job;
    auto keep = [&] {
        if (last && last->job.countsInExtents) drawn = Union(drawn, job.drawn);
    };
    for (uint32_t c : batch.bands[static_cast<size_t>(band)]) {
        const Command& cmd = batch.commands[c];
        const Job& j = *batch.jobs[cmd.job];
        if (&j != last) {
            keep();
            job = j.job;
            last = &j;
        }
        if (cmd.line) {
            raster::DrawLineRows(job, batch.lines[cmd.index], top, bottom);
        } else {
            raster::TriangleSetup t;
            raster::SetUpTriangle(job, j.pixel, batch.triangles[cmd.index], &t);
            raster::DrawTriangleRows(job, t, top, bottom);
        }
    }
    keep();
}

}  // namespace platform::device3d
