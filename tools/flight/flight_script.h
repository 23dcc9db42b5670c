#pragma once
// The timed input of a headless flight: one event a line, the time first (seconds from the
// flight's start), then key-down, key-up, char, axis, button or hat with its words; '#' starts a
// comment. tools/flight/README.md describes the format.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

enum class FlightInputKind { KeyDown, KeyUp, Character, Axis, Button, Hat };

struct FlightInput {
    uint32_t timeMs = 0;  // from the flight's start
    FlightInputKind kind = FlightInputKind::KeyDown;
    uint32_t code = 0;   // the virtual key, character, axis or button
    bool extended = false;  // keys: the keyboard's extended key
    uint32_t value = 0;  // the axis or hat value; buttons 1 down, 0 up
    int line = 0;
};

// Reads a script into `out`, in its order; false with "line N: what is wrong" in `error`.
bool ParseFlightScript(std::istream& in, std::vector<FlightInput>& out, std::string& error);
// The same from a file; a file that cannot be read is an error naming it.
bool LoadFlightScript(const std::string& path, std::vector<FlightInput>& out, std::string& error);
