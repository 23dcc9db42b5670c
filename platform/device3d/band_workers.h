#pragma once
// Drawing across threads in bands of screen rows. Triangles are placed on the screen and lines
// set up on the calling thread, recorded with a copy of the state they were drawn with and
// handed out in batches; the thread that draws a band works out a triangle's planes for it.
// A band is drawn by one thread at a time, batch after batch, its primitives in submission
// order, so every pixel sees the same writes in the same order as when drawn on the calling
// thread. Any free thread takes any band that has work, and the calling thread helps while it
// waits, so that a thread the system holds back delays only its band. Threads are woken only
// for as much work as pays for waking them, so a small frame is drawn by few threads or by the
// calling thread alone; a thread without work sleeps until it is woken.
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
    static constexpr int32_t kBandRows = 16;

    explicit BandWorkers(int threads);
    ~BandWorkers();  // draws what is recorded, then stops the threads
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int Threads() const { return static_cast<int>(threads_.size()); }

    // The job the next primitives are drawn with (copied when the first of them is recorded).
    void SetJob(const RasterJob& job);
    void Add(const raster::TriangleEdges& t);
    void Add(const raster::LineSetup& l);
    // Waits until everything recorded is drawn, drawing bands itself meanwhile; returns the
    // bounds of what was drawn by jobs that count in the extents since the last wait.
    Rect Finish();
    // Bands the threads drew rather than the calling thread, so far.
    uint64_t BandsDrawnByThreads();

private:
    struct Job {
        RasterState state;
        DepthView zbuffer;
        std::shared_ptr<Texture> texture;  // released on the calling thread, with the batch
        RasterJob job;                     // over the copies here
        raster::DrawSetup shared;          // copied by each drawer, which fills in its code
    };
    struct Command {
        bool line;
        uint32_t job, index;
    };
    struct Batch {
        std::vector<std::unique_ptr<Job>> jobs;
        std::vector<raster::TriangleEdges> triangles;
        std::vector<raster::LineSetup> lines;
        std::vector<Command> commands;
        std::vector<std::vector<uint32_t>> bands;  // per band: its commands, in order
        std::vector<uint32_t> bandWork;            // per band: the pixels its commands cover, about
        uint32_t bandsLeft = 0;                    // bands with commands not yet drawn
    };
    struct Band {
        uint64_t next = 0;  // the first batch it has not drawn
        uint64_t last = 0;  // one past the last batch with commands for it
        uint64_t work = 0;  // of the batches not yet claimed by a drawer
        bool busy = false;
    };

    // `width` is the primitive's width in pixels over its rows.
    void Record(bool line, uint32_t index, int32_t yTop, int32_t yEnd, int32_t width);
    void Submit();
    // Takes back the batches drawn in every band (with the mutex held, on the calling thread).
    void Recycle();
    bool Done() const { return first_ + queue_.size() == submitted_ && Drawn(); }
    bool Drawn() const;
    // How many sleeping threads the work not yet claimed pays for waking, counted as woken (with
    // the mutex held); Wake notifies them after the mutex is let go.
    int ToWake();
    void Wake(int n);
    // Claims a band with work and draws it up to the last submitted batch; false when none has
    // work. Called with `lock` held; draws without it.
    bool DrawOneBand(std::unique_lock<std::mutex>& lock, size_t drawer);
    void Run(size_t drawer);
    void DrawBand(const Batch& batch, int32_t band, Rect& drawn) const;

    // Recording, on the calling thread only.
    RasterJob pending_;
    bool jobInBatch_ = false;
    std::unique_ptr<Batch> open_;

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<std::unique_ptr<Batch>> queue_;  // submitted and not yet recycled
    uint64_t first_ = 0;                        // sequence number of queue_.front()
    uint64_t submitted_ = 0;
    std::vector<Band> bands_;
    uint64_t unclaimed_ = 0;  // the work of every band's batches not yet claimed
    size_t cursor_ = 0;       // where the search for a band with work starts, so that all get turns
    int sleeping_ = 0;
    int woken_ = 0;  // threads called to draw and not yet awake
    uint64_t threadBands_ = 0;
    std::vector<Rect> drawn_;  // per drawer (the workers, then the calling thread)
    std::vector<std::unique_ptr<Batch>> spare_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace platform::device3d
