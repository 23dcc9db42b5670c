// Rate of the showcase frame of the flyby over the main island: every pass of the real
// program's execute list on the sample data tree (terrain, sea, sky, clouds, target groups and
// vehicles, drawn by the software 3-D device at 640 x 480), with its ratio to memcpy of one frame
// and the pass split into its stages: the simulation, the device's render stage, the present
// and the rest. Headless unless SDL_VIDEODRIVER names a display's driver, where every pass also
// presents; the conversion of the frame for a display's texture is timed on its own either way.
// Several rounds; the medians are the figures. When OSMesa is there, the device's primitives of
// that frame are recorded once and drawn again through llvmpipe with one thread and with one per
// core, each in a child process.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/kernel/app_state.h"
#include "bench/frame_capture.h"
#include "bench/timing.h"
#include "platform/base/clock.h"
#include "platform/video/frame_conversion.h"
#include "platform/video/surface.h"
#include "program/application.h"
#include "program/flyby/showcase.h"
#include "program/manual_run.h"
#include "program/pass_profile.h"
#include "render/texture/texture_surfaces.h"

#if defined(VZ_HAVE_OSMESA)
#include "bench/gl_replay.h"
#include "bench/llvmpipe.h"
#endif

namespace {

constexpr int kShowcaseFrame = 190;  // the chase over the first field: land, runway, aircraft, sky
constexpr int kRounds = 3;
constexpr double kSecondsPerFigure = 2.0;
constexpr int32_t kFullScreenWidth = 1024, kFullScreenHeight = 768;

// Milliseconds of converting the shown frame as a display takes it, over `seconds`: into a
// texture of its own size, or scaled into a window of `width` x `height` (a full screen drawn by
// the CPU).
double ConversionMs(const platform::Surface& frame, int32_t width, int32_t height, double seconds) {
    std::vector<uint32_t> texels(size_t(width) * size_t(height));
    auto* out = reinterpret_cast<uint8_t*>(texels.data());
    const platform::Rect rect = platform::FitFrame(width, height, frame.Width(), frame.Height());
    const double rate = bench::Rate(seconds, [&] {
        platform::ScaleToXrgb8888(frame.Pixels(), frame.Pitch(), frame.Width(), frame.Height(), frame.Format(),
                                  frame.CurrentPalette(), out, width * 4, rect);
        asm volatile("" : : "r"(out) : "memory");
    });
    return 1e3 / rate;
}

void PrintSplit(const PassSplit& m) {
    std::printf(
        "%.2f ms a pass: simulation %.2f ms, 3-D frame (the device's render stage) %.2f ms, present %.2f ms, "
        "other %.2f ms",
        m.pass * 1e3, m.simulation * 1e3, m.frame * 1e3, m.present * 1e3, m.other * 1e3);
}

}  // namespace

int main(int argc, char**) {
    if (argc > 1) {
        std::fprintf(stderr,
                     "usage: bench_scene\n  (no arguments; SDL_VIDEODRIVER=x11 with a DISPLAY presents each pass to "
                     "it)\n");
        return 2;
    }
    // The program's own work unless a display is asked for, and no sound card to feed.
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
    const bool display = app.Window().HasDisplay();
    // One pass of the program at a frame of the path, timed by `profile` when there is one;
    // false once the program has stopped.
    bool stopped = false;
    PassProfile* profile = nullptr;
    auto pass = [&](int frame) {
        show.Step(frame);
        platform::AdvanceManualClock(Showcase::kFrameMs);
        if (!stopped && !(profile ? profile->Pass() : app.Pass())) {
            std::fprintf(stderr, "bench_scene: the program stopped at frame %d\n", frame);
            stopped = true;
        }
        return !stopped;
    };
    // Fly the path up to the frame, so the cameras and the land window are where the flyby has
    // them there; then one more pass of the frame, recorded.
    for (int frame = 0; frame <= kShowcaseFrame && pass(frame); ++frame) {
    }
    std::unique_ptr<bench::FrameCapture> capture;
    if (AppState* state = RenderAppState(); !stopped && state && state->appDevice)
        capture = std::make_unique<bench::FrameCapture>(*state->appDevice);
    if (!pass(kShowcaseFrame)) {
        app.Shutdown();
        return 1;
    }
    const bench::CapturedFrame recorded = capture ? capture->Frame() : bench::CapturedFrame{};
    capture.reset();
    std::printf("the frame draws %u triangles and %u lines in %zu batches with %zu textures\n", recorded.triangles,
                recorded.lines, recorded.batches.size(), recorded.textures.size());

    std::printf("%s\n", display ? "each pass presents to the display" : "headless: no pass presents");

    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<double> scene, copy, convert, scaled, gl1, glN;
    std::vector<PassSplit> splits;
    for (int round = 0; round < kRounds; ++round) {
        PassProfile timed(app);
        profile = &timed;
        scene.push_back(bench::Rate(kSecondsPerFigure, [&] { pass(kShowcaseFrame); }));
        profile = nullptr;
        if (stopped) {
            app.Shutdown();
            return 1;
        }
        splits.push_back(timed.Median());
        copy.push_back(bench::FrameCopyRate(kSecondsPerFigure / 2));
        const platform::Surface& shown = ShownFrame(app);
        convert.push_back(ConversionMs(shown, shown.Width(), shown.Height(), kSecondsPerFigure / 4));
        scaled.push_back(ConversionMs(shown, kFullScreenWidth, kFullScreenHeight, kSecondsPerFigure / 4));
        std::printf("round %d: showcase frame %.1f frames/s, memcpy %.0f frames/s; ", round + 1, scene.back(),
                    copy.back());
        PrintSplit(splits.back());
#if defined(VZ_HAVE_OSMESA)
        for (int threads : {1, cores}) {
            std::vector<double> r;
            const bool ok = bench::MeasureInLlvmpipe(
                threads, 1,
                [&](double* out) {
                    bench::GlReplay gl(recorded);
                    if (!gl.Ok()) return false;
                    out[0] = bench::Rate(kSecondsPerFigure / 2, [&] { gl.Frame(); });
                    return true;
                },
                &r);
            if (ok) (threads == 1 ? gl1 : glN).push_back(r[0]);
        }
        if (!gl1.empty() && !glN.empty())
            std::printf("; its primitives through llvmpipe %.1f / %.1f frames/s (1 / %d threads)", gl1.back(),
                        glN.back(), cores);
#endif
        std::printf("\n");
    }
    app.Shutdown();
    const double s = bench::Median(scene), c = bench::Median(copy);
    std::printf("\nmedians\nmemcpy of one 640 x 480 x 16-bit frame: %.0f frames/s\n", c);
    std::printf("showcase frame (every pass of the execute list): %.1f frames/s, %.5f of memcpy\n", s, s / c);
    PassSplit m;
    for (double PassSplit::*field :
         {&PassSplit::pass, &PassSplit::simulation, &PassSplit::frame, &PassSplit::present, &PassSplit::other}) {
        std::vector<double> v;
        for (const PassSplit& split : splits) v.push_back(split.*field);
        m.*field = bench::Median(v);
    }
    std::printf("the pass, each stage's median: ");
    PrintSplit(m);
    std::printf("%s\n", display ? "" : " (headless: nothing presented)");
    std::printf(
        "the frame converted for a display's 32-bit texture: %.3f ms; scaled into a %d x %d full screen: %.3f ms\n",
        bench::Median(convert), kFullScreenWidth, kFullScreenHeight, bench::Median(scaled));
#if defined(VZ_HAVE_OSMESA)
    if (gl1.empty() || glN.empty()) {
        std::printf("OSMesa was found but gave no context: no llvmpipe figures\n");
    } else {
        const double g1 = bench::Median(gl1), gN = bench::Median(glN);
        std::printf("its primitives through llvmpipe, 1 thread: %.1f frames/s (the whole pass is %.2f x that)\n", g1,
                    s / g1);
        std::printf("its primitives through llvmpipe, %d threads: %.1f frames/s (the whole pass is %.2f x that)\n",
                    cores, gN, s / gN);
    }
#endif
    return 0;
}
