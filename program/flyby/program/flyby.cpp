// flyby OUT_DIR: the showcase flight over the main island on the sample data tree, every pass
// of the real program on the manual clock, each frame saved as OUT_DIR/frame_NNN.png. With a
// display the frames are shown in the game's window as they are drawn.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/clock.h"
#include "platform/video/png_writer.h"
#include "platform/video/surface.h"
#include "program/application.h"
#include "program/flyby/showcase.h"
#include "program/manual_run.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: flyby OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "flyby: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
        return 2;
    }
    Application app;
    Showcase show;
    std::string error;
    if (!show.Launch(app, error)) {
        std::fprintf(stderr, "flyby: %s\n", error.c_str());
        app.Shutdown();
        return 1;
    }
    int result = 0;
    for (int frame = 0; frame < Showcase::kFrames && result == 0; ++frame) {
        show.Step(frame);
        platform::AdvanceManualClock(Showcase::kFrameMs);
        char name[32];
        std::snprintf(name, sizeof name, "frame_%03d.png", frame);
        if (!app.Pass()) {
            std::fprintf(stderr, "flyby: the program stopped at frame %d\n", frame);
            result = 1;
        } else if (!platform::SaveSurfacePng(ShownFrame(app), (out / name).string(), &error)) {
            std::fprintf(stderr, "flyby: %s: %s\n", name, error.c_str());
            result = 1;
        }
    }
    app.Shutdown();
    if (result == 0) std::printf("flyby: %d frames in %s\n", Showcase::kFrames, out.c_str());
    return result;
}
