/*
 * Runs one flight from the command line: the arguments become a FlightOptions, a HeadlessFlight
 * made from it flies, and its summary goes to standard output. Messages go to standard error, so
 * the summary can be piped on alone. The options are read in full, script included, before the
 * flight object is made, and a refused one ends the run there.
 */
#include "program/flight/flight_command.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "program/flight/headless_flight.h"

namespace {

constexpr const char* kUsage =
    "usage: vzfly --out DIR [--flight NAME] [--seconds N] [--step MS] [--seed N] [--frames K] [--script FILE]\n"
    "             [--profile] [--display] [--developer] [--menus] [--pace real|manual]\n";

// Takes one to nine decimal digits and nothing else, so a sign or a blank is refused. Nine digits
// reach at most 999999999, which fits 32 bits, so the value cannot overflow; "250" builds up as 2,
// 25, 250. On failure out keeps its value.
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

// A refusal of the command line: the reason, then the usage; false.
bool Refuse(const std::string& why) {
    std::fprintf(stderr, "vzfly: %s\n%s", why.c_str(), kUsage);
    return false;
}

// The options into `options`; false after a message and the usage on standard error.
bool ReadOptions(int argc, char** argv, FlightOptions& options) {
    std::string script;
    bool flightNamed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--profile" || name == "--display" || name == "--developer" || name == "--menus") {
            (name == "--profile"   ? options.profile
             : name == "--display" ? options.display
             : name == "--menus"   ? options.menus
                                   : options.developer) = true;
            continue;
        }
        // Tested before a value is looked for, so an unknown option at the end of the line is
        // reported as unknown, not as lacking its value.
        if (name != "--out" && name != "--flight" && name != "--script" && name != "--seconds" && name != "--step" &&
            name != "--seed" && name != "--frames" && name != "--pace")
            return Refuse("unknown option " + name);
        if (i + 1 >= argc) return Refuse(name + " needs a value");
        const char* value = argv[++i];
        bool ok = true;
        if (name == "--out") options.outDir = value;
        else if (name == "--flight") options.flight = value, flightNamed = true;
        else if (name == "--script") script = value;
        else if (name == "--seconds") ok = ReadNumber(value, options.seconds);
        else if (name == "--step") ok = ReadNumber(value, options.stepMs);
        else if (name == "--seed") ok = ReadNumber(value, options.seed);
        else if (name == "--pace") {
            if (std::strcmp(value, "real") && std::strcmp(value, "manual"))
                return Refuse(std::string("--pace is real or manual, not '") + value + "'");
            options.realPace = !std::strcmp(value, "real");
        }
        else ok = ReadNumber(value, options.frameEvery);
        if (!ok) return Refuse(name + " takes a whole number, not '" + value + "'");
    }
    if (options.outDir.empty()) return Refuse("no output folder");
    if (options.menus && flightNamed) return Refuse("--menus starts in the menus, which choose the flight: no --flight");
    std::string error;
    // Loaded after the loop, so --script may stand anywhere and its file is read only once the
    // checks above have passed.
    if (!script.empty() && !LoadFlightScript(script, options.script, error)) return Refuse(error);
    return true;
}

}  // namespace

int RunFlightCommand(int argc, char** argv) {
    FlightOptions options;
    if (!ReadOptions(argc, argv, options)) return 2;
    HeadlessFlight flight(options);
    std::string error;
    const HeadlessFlight::Result result = flight.Fly(error);
    // Fly checks the ranges that ReadNumber lets through: --step 0 is refused here, with the
    // usage, while a failed flight prints its reason alone.
    if (result == HeadlessFlight::Result::Refused) {
        Refuse(error);
        return 2;
    }
    if (result == HeadlessFlight::Result::Failed) {
        std::fprintf(stderr, "vzfly: %s\n", error.c_str());
        return 1;
    }
    std::fputs(flight.Summary().c_str(), stdout);
    return 0;
}
