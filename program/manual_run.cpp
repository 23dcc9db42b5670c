/*
 * Starts the program on a clock advanced by hand and runs passes until the sound manager exists;
 * ShownFrame then picks the buffer that holds the displayed picture.
 */
#include "program/manual_run.h"

#include "app/kernel/game_world.h"
#include "platform/base/clock.h"
#include "program/application.h"

namespace {

constexpr int kStartPasses = 20;

}  // namespace

bool StartOnManualClock(Application& app, uint32_t startMs, uint32_t stepMs, std::string& error,
                        const char* commandLine) {
    platform::SetManualClock(startMs);
    if (!app.AppInit(commandLine)) return error = "the program did not start", false;
    // At most 20 passes are tried, 1,000 ms of clock at a 50 ms step. The clock moves first, so
    // the pass sees the new time.
    for (int i = 0; i < kStartPasses && !app.World()->FindObjectByType(kTypeSoundManager); ++i) {
        platform::AdvanceManualClock(stepMs);
        if (!app.Pass()) return error = "the program ended during its start-up", false;
    }
    if (!app.World()->FindObjectByType(kTypeSoundManager)) return error = "the start-up made no sound manager", false;
    return true;
}

const platform::Surface& ShownFrame(const Application& app) {
    const D3DAppInfo& info = *app.FrameInfo();
    return info.bFullscreen ? *info.lpFrontBuffer : *info.lpBackBuffer;
}
