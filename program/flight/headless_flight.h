#pragma once
// A flight flown headless by the real program: the start-up on the manual clock at a fixed
// step, a fixed random seed, the scripted keys, characters and stick fed through the window's
// queue and the joystick module as the devices feed them, PNG frames of what the screen shows,
// and a summary of how the flight ended with a hash of its trace.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/flight/flight_script.h"

class CGameWorld;
class CPlaneObject;

struct FlightOptions {
    std::string flight = "test";  // a start name of the start_flight setting
    uint32_t seconds = 120;       // of flight time, 1 to 3600
    uint32_t stepMs = 50;         // the clock's step per pass, 1 to 1000
    uint32_t seed = 1;            // set after the start-up's own seeding
    uint32_t frameEvery = 20;     // passes between saved frames; 0 saves none
    std::string outDir;           // frames and the summary; made when missing
    bool developer = false;       // developer mode for any flight, as -isprogrammer gives it
    std::vector<FlightInput> script;
    bool profile = false;  // the summary ends with the median split of the flight's passes
    bool display = false;  // shown on the environment's display, which must be there
    // Each pass waits for the wall clock to reach its manual-clock time, so a server's clock and
    // the flight's agree; the manual clock still steps by its fixed step.
    bool realPace = false;
    // The program starts in its menus, no flight named; the run goes on through flights and
    // ends when the time is over or the program quits.
    bool menus = false;
};

// What an observer sees after each pass of the flight.
struct FlightPass {
    int pass = 0;           // from 0 at the flight's first pass
    uint32_t flightMs = 0;  // flight time at the pass's end
    const CGameWorld* world = nullptr;
    const CPlaneObject* player = nullptr;  // null once it is gone
};

class HeadlessFlight {
public:
    // The summary's name in the output folder.
    static constexpr const char* kSummaryName = "summary.txt";

    explicit HeadlessFlight(FlightOptions options) : options_(std::move(options)) {}

    // Called after every pass of the flight (tests watch the aircraft with it).
    void SetObserver(std::function<void(const FlightPass&)> observer) { observer_ = std::move(observer); }

    enum class Result { Flown, Refused, Failed };
    // Flies until the flight time is over or the flight ended (the return to the menus wrote
    // its results), or with menus until the time is over or the program quit, and writes the
    // frames and the summary. Refused (before anything is written)
    // for options out of range, a flight name the start-up refuses or a display that is not
    // there, Failed when the program failed, the flight did not start or a script's wait ran
    // past its bound; both with `error`, and no summary then.
    Result Fly(std::string& error);
    // The summary's text, as written.
    const std::string& Summary() const { return summary_; }

private:
    FlightOptions options_;
    std::function<void(const FlightPass&)> observer_;
    std::string summary_;
};
