#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "app/movie/movie_hooks.h"
#include "app/report/message_report.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/movie_fixture.h"

// The blit manager's every-frame list, as the animations fill it.
struct RecordingBlitQueue : VideoBlitQueue {
    struct Blt {
        int32_t x, y;
        platform::Surface* surface;
        platform::Rect source;
        uint32_t flags;
    };
    int AddStaticBlt(int32_t x, int32_t y, platform::Surface* surface, const platform::Rect& source,
                     uint32_t flags) override {
        blts.push_back({x, y, surface, source, flags});
        return 1;
    }
    std::vector<Blt> blts;
};

// A kernel with a display device in the world, a listener on the video-end, blit and launcher
// groups, and the movie files the test writes.
class MovieRig : public ::testing::Test {
protected:
    void SetUp() override {
        k.world.ddraw = &display;
        k.world.postOffice = &k.postOffice;
        saved_ = Movies();
        Movies() = MovieHooks{};
    }
    void TearDown() override { Movies() = saved_; }
    std::string Write(const AviSpec& spec, const char* name) { return WriteTestMovie(spec, name); }
    bool DeleteRequested(const CProcess* p) {
        for (const PostedMessage& m : pending_)
            if (m.group == 1 && m.id == 1 && WordPtr<CProcess>(m.p3) == p) return true;
        return false;
    }
    // Drains the listener, keeping what it heard for the checks above.
    std::vector<std::pair<uint32_t, uint32_t>> Collect() {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const PostedMessage& m : listener.Drain()) {
            pending_.push_back(m);
            out.push_back({m.group, m.id});
        }
        return out;
    }

    platform::DisplayDevice display;
    Kernel k;
    RecordingProcess listener{k, kTypeWorldObject, "listener", nullptr, 0x200000 | 0x40 | 0x1};
    RecordingBlitQueue blits;
    MovieHooks saved_;
    std::vector<PostedMessage> pending_;
};
