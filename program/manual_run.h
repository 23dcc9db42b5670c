#pragma once
// The program run pass by pass on the manual clock, as the developer tools and the tests run
// it headless.
#include <cstdint>
#include <string>

class Application;
namespace platform {
class Surface;
}

// Sets the manual clock to `startMs`, starts the program and runs it, `stepMs` a pass, until
// its start-up has made the processes that live for the whole run (the sound manager last);
// false with `error`. `commandLine` holds the program's command-line words.
bool StartOnManualClock(Application& app, uint32_t startMs, uint32_t stepMs, std::string& error,
                        const char* commandLine = "");

// The frame the last pass showed: the front buffer after a flip in full screen, the back
// buffer that was copied to the window otherwise.
const platform::Surface& ShownFrame(const Application& app);
