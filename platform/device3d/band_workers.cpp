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
// The work, in pixels, that pays for waking one more thread: waking and the cold caches of the
// woken cost about as much as drawing this many pixels.
constexpr uint64_t kWakeWork = 32 * 1024;
// What a primitive costs in a band besides its pixels (its set-up), counted as pixels.
constexpr uint32_t kSetUpWork = 48;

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
    const int64_t left = std::min({t.s[0].X, t.s[1].X, t.s[2].X}), right = std::max({t.s[0].X, t.s[1].X, t.s[2].X});
    const int64_t width = std::clamp<int64_t>((right - left) / raster::kSubpixel + 1, 1, pending_.scissor.Width());
    Record(false, static_cast<uint32_t>(open_->triangles.size() - 1), t.yTop, t.yEnd, static_cast<int32_t>(width));
}

void BandWorkers::Add(const raster::LineSetup& l) {
    open_->lines.push_back(l);
    const int32_t rows = l.yEnd - l.yTop;
    Record(true, static_cast<uint32_t>(open_->lines.size() - 1), l.yTop, l.yEnd, (l.steps + rows - 1) / rows);
}

void BandWorkers::Record(bool line, uint32_t index, int32_t yTop, int32_t yEnd, int32_t width) {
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
        j->shared = raster::DrawSetup(j->job);
        b.jobs.push_back(std::move(j));
        jobInBatch_ = true;
    }
    const uint32_t command = static_cast<uint32_t>(b.commands.size());
    b.commands.push_back(Command{line, static_cast<uint32_t>(b.jobs.size() - 1), index});
    const size_t last = static_cast<size_t>((yEnd - 1) / kBandRows);
    if (b.bands.size() <= last) {
        b.bands.resize(last + 1);
        b.bandWork.resize(last + 1);
    }
    // The work of each band, so that only as many threads are woken as it pays for.
    for (size_t band = static_cast<size_t>(yTop / kBandRows); band <= last; ++band) {
        b.bands[band].push_back(command);
        const int32_t top = static_cast<int32_t>(band) * kBandRows;
        const int32_t rows = std::min(yEnd, top + kBandRows) - std::max(yTop, top);
        b.bandWork[band] += static_cast<uint32_t>(rows * width) + kSetUpWork;
    }
    if (b.commands.size() >= kBatchCommands) Submit();
}

void BandWorkers::Submit() {
    if (open_->commands.empty()) return;
    int wake = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Batch& b = *open_;
        const uint64_t seq = submitted_;
        if (bands_.size() < b.bands.size()) bands_.resize(b.bands.size(), Band{seq, seq, 0, false});
        b.bandsLeft = 0;
        for (size_t i = 0; i < b.bands.size(); ++i) {
            if (b.bands[i].empty()) continue;
            bands_[i].last = seq + 1;
            bands_[i].work += b.bandWork[i];
            unclaimed_ += b.bandWork[i];
            ++b.bandsLeft;
        }
        queue_.push_back(std::move(open_));
        ++submitted_;
        Recycle();
        if (!spare_.empty()) {
            open_ = std::move(spare_.back());
            spare_.pop_back();
        }
        wake = ToWake();
    }
    Wake(wake);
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
        std::fill(b->bandWork.begin(), b->bandWork.end(), 0u);
        spare_.push_back(std::move(b));
    }
}

bool BandWorkers::Drawn() const {
    for (const Band& b : bands_) {
        if (b.busy || b.next < b.last) return false;
    }
    return true;
}

int BandWorkers::ToWake() {
    // Each thread woken and not yet drawing is counted against the work it will take.
    const int64_t wanted = static_cast<int64_t>(unclaimed_ / kWakeWork) - woken_;
    const int n = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(sleeping_ - woken_, wanted)));
    woken_ += n;
    return n;
}

void BandWorkers::Wake(int n) {
    for (int i = 0; i < n; ++i) work_.notify_one();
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
    unclaimed_ -= bands_[found].work;
    bands_[found].work = 0;
    const uint64_t from = std::max(bands_[found].next, first_), to = bands_[found].last;
    std::vector<Batch*> batches;
    batches.reserve(static_cast<size_t>(to - from));
    // Only batches with commands for the band: the others may be taken back meanwhile.
    for (uint64_t s = from; s < to; ++s) {
        Batch* b = queue_[static_cast<size_t>(s - first_)].get();
        if (found < b->bands.size() && !b->bands[found].empty()) batches.push_back(b);
    }
    const int wake = ToWake();
    lock.unlock();
    Wake(wake);
    Rect drawn;
    for (Batch* b : batches) DrawBand(*b, static_cast<int32_t>(found), drawn);
    lock.lock();
    for (Batch* b : batches) --b->bandsLeft;
    bands_[found].next = to;
    bands_[found].busy = false;
    if (drawer < threads_.size()) ++threadBands_;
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

uint64_t BandWorkers::BandsDrawnByThreads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threadBands_;
}

void BandWorkers::Run(size_t drawer) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        // Only a thread woken for work draws: the calling thread draws whatever none was woken
        // for, so that a small frame costs no other thread anything.
        ++sleeping_;
        const bool called = work_.wait_for(lock, kWakeEvery, [this] { return stop_ || woken_ > 0; });
        --sleeping_;
        if (!called || stop_) continue;
        --woken_;
        while (DrawOneBand(lock, drawer)) {
            if (Drawn()) done_.notify_all();
        }
    }
}

void BandWorkers::DrawBand(const Batch& batch, int32_t band, Rect& drawn) const {
    const int32_t top = band * kBandRows, bottom = top + kBandRows;
    const Job* last = nullptr;
    RasterJob job;
    raster::DrawSetup shared;
    auto keep = [&] {
        if (last && last->job.countsInExtents) drawn = Union(drawn, job.drawn);
    };
    for (uint32_t c : batch.bands[static_cast<size_t>(band)]) {
        const Command& cmd = batch.commands[c];
        const Job& j = *batch.jobs[cmd.job];
        if (&j != last) {
            keep();
            job = j.job;
            shared = j.shared;
            last = &j;
        }
        if (cmd.line) {
            raster::DrawLineRows(job, batch.lines[cmd.index], top, bottom);
        } else {
            raster::TriangleSetup t;
            raster::SetUpTriangle(job, shared, batch.triangles[cmd.index], &t);
            raster::DrawTriangleRows(job, t, top, bottom);
        }
    }
    keep();
}

}  // namespace platform::device3d
