// Rate of the showcase frame of the flyby over the main island: every pass of the real
// program's execute list on the sample data tree (terrain, sea, sky, clouds, target groups and
// vehicles, drawn by the software 3-D device at 640 x 480), headless, with its ratio to memcpy of
// one frame. Several rounds; the medians are the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/application.h"
#include "bench/frame_copy.h"
#include "platform/base/clock.h"
#include "program/flyby/showcase.h"

namespace {

constexpr int kShowcaseFrame = 190;  // the chase over the first field: land, runway, aircraft, sky
constexpr int kRounds = 3;
constexpr double kSecondsPerFigure = 2.0;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    // The figure is the program's own work: no window to present to, no sound card to feed.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Application app;
    Showcase show;
    std::string error;
    if (!show.Launch(app, error)) {
        std::fprintf(stderr, "bench_scene: %s\n", error.c_str());
        app.Shutdown();
        return 1;
    }
    // Fly the path up to the frame, so the cameras and the land window are where the flyby has
    // them there.
    for (int frame = 0; frame <= kShowcaseFrame; ++frame) {
        show.Step(frame);
        platform::AdvanceManualClock(Showcase::kFrameMs);
        if (!app.Pass()) {
            std::fprintf(stderr, "bench_scene: the program stopped at frame %d\n", frame);
            app.Shutdown();
            return 1;
        }
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> scene, copy;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        int64_t passes = 0;
        double elapsed = 0;
        do {
            show.Step(kShowcaseFrame);
            platform::AdvanceManualClock(Showcase::kFrameMs);
            if (!app.Pass()) {
                std::fprintf(stderr, "bench_scene: the program stopped\n");
                app.Shutdown();
                return 1;
            }
            ++passes;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < kSecondsPerFigure);
        scene.push_back(double(passes) / elapsed);
        copy.push_back(bench::FrameCopyRate(kSecondsPerFigure / 2));
        std::printf("round %d: showcase frame %.1f frames/s, memcpy %.0f frames/s\n", round + 1, scene.back(),
                    copy.back());
    }
    app.Shutdown();
    const double s = Median(scene), c = Median(copy);
    std::printf("\nmedians\nmemcpy of one 640 x 480 x 16-bit frame: %.0f frames/s\n", c);
    std::printf("showcase frame (every pass of the execute list): %.1f frames/s, %.5f of memcpy\n", s, s / c);
    return 0;
}
