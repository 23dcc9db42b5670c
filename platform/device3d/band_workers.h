#pragma once
// Drawing across threads in bands of screen rows. Triangles and lines are set up on the calling
// thread, recorded with a copy of the state they were drawn with and handed out in batches;
// each worker draws the rows of its own bands of every primitive in submission order, so every
// pixel sees the same writes in the same order as when drawn on the calling thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/device3d/primitive_setup.h"
#include "platform/device3d/raster.h"

namespace platform::device3d {

class BandWorkers {
public:
    // Rows per band; the bands go round the workers in turn.
    static constexpr int32_t kBandRows = 16;

    explicit BandWorkers(int threads);
    ~BandWorkers();  // draws what is recorded, then stops the threads
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int Threads() const { return static_cast<int>(threads_.size()); }

    // The job the next primitives are drawn with (copied when the first of them is recorded).
    void SetJob(const RasterJob& job);
    void Add(const raster::TriangleSetup& t);
    void Add(const raster::LineSetup& l);
    // Waits until everything recorded is drawn; returns the bounds of what was drawn by jobs
    // that count in the extents since the last wait.
    Rect Finish();

private:
    struct Job {
        RasterState state;
        DepthView zbuffer;
        std::shared_ptr<Texture> texture;  // released on the calling thread, with the batch
        RasterJob job;                     // over the copies here
    };
    struct Command {
        bool line;
        uint32_t job, index;
        int32_t yTop, yEnd;
    };
    struct Batch {
        std::vector<std::unique_ptr<Job>> jobs;
        std::vector<raster::TriangleSetup> triangles;
        std::vector<raster::LineSetup> lines;
        std::vector<Command> commands;
    };

    void Record(bool line, uint32_t index, int32_t yTop, int32_t yEnd);
    void Submit();
    // Takes back the batches every worker has drawn; with the mutex held.
    void Recycle();
    void Run(int worker);
    void Draw(const Batch& batch, int worker, Rect& drawn) const;

    // Recording, on the calling thread only.
    RasterJob pending_;
    bool jobInBatch_ = false;
    std::unique_ptr<Batch> open_;

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<std::unique_ptr<Batch>> queue_;  // submitted and not yet drawn by every worker
    uint64_t first_ = 0;                        // sequence number of queue_.front()
    uint64_t submitted_ = 0;
    std::vector<uint64_t> finished_;            // per worker: batches drawn
    std::vector<Rect> drawn_;                   // per worker, since the last Finish
    std::vector<std::unique_ptr<Batch>> spare_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace platform::device3d
