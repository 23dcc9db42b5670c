#include "program/flight/flight_command.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "program/flight/headless_flight.h"

namespace {

constexpr const char* kUsage =
    "usage: vzfly --out DIR [--flight NAME] [--seconds N] [--step MS] [--seed N] [--frames K] [--script FILE]"
    " [--developer]\n";

bool ReadNumber(const char* text, uint32_t& out) {
    if (!*text || std::strlen(text) > 9) return false;
    uint32_t value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + uint32_t(*c - '0');
    }
    out = value;
    return true;
}

// The options into `options`; false after a message on standard error.
bool ReadOptions(int argc, char** argv, FlightOptions& options) {
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--developer") {
            options.developer = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "vzfly: %s needs a value\n%s", name.c_str(), kUsage);
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (name == "--out") options.outDir = value;
        else if (name == "--flight") options.flight = value;
        else if (name == "--script") script = value;
        else if (name == "--seconds") ok = ReadNumber(value, options.seconds);
        else if (name == "--step") ok = ReadNumber(value, options.stepMs);
        else if (name == "--seed") ok = ReadNumber(value, options.seed);
        else if (name == "--frames") ok = ReadNumber(value, options.frameEvery);
        else {
            std::fprintf(stderr, "vzfly: unknown option %s\n%s", name.c_str(), kUsage);
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "vzfly: %s takes a whole number, not '%s'\n", name.c_str(), value);
            return false;
        }
    }
    if (options.outDir.empty()) {
        std::fprintf(stderr, "vzfly: no output folder\n%s", kUsage);
        return false;
    }
    std::string error;
    if (!script.empty() && !LoadFlightScript(script, options.script, error)) {
        std::fprintf(stderr, "vzfly: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunFlightCommand(int argc, char** argv) {
    FlightOptions options;
    if (!ReadOptions(argc, argv, options)) return 2;
    HeadlessFlight flight(options);
    std::string error;
    const HeadlessFlight::Result result = flight.Fly(error);
    if (result != HeadlessFlight::Result::Flown) {
        std::fprintf(stderr, "vzfly: %s\n", error.c_str());
        return result == HeadlessFlight::Result::Refused ? 2 : 1;
    }
    std::fputs(flight.Summary().c_str(), stdout);
    return 0;
}
