#pragma once
// The shared life of the two relay programs: print the slave device paths, one a line, then run
// until the time limit ("--seconds S", 600 by default) or SIGTERM, and exit 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/stop_signal.h"

namespace nettest {

inline int RunRelay(int argc, char** argv, bool ok, const std::vector<std::string>& paths) {
    unsigned long seconds = 600;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::strtoul(argv[i + 1], nullptr, 10);
    if (!ok) {
        std::fprintf(stderr, "%s: could not make the pseudo-terminals\n", argv[0]);
        return 1;
    }
    platform::InstallStopSignals();
    for (const std::string& p : paths) std::printf("%s\n", p.c_str());
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end && !platform::StopRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}

}  // namespace nettest
