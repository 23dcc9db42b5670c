#pragma once
// The timed input of a headless flight: one event a line, the time first, in seconds from the
// flight's start (up to three decimals, never earlier than the line before); '#' starts a
// comment; words are separated by blanks.
//
//   T key-down KEY          a key goes down (it does not type its character: see char)
//   T key-up KEY            the key comes up
//   T char C                the character C is typed: one printable character, '!' to '~'
//   T axis N VALUE          stick axis N (0 to 5: X, Y, Z, R, U, V) stands at VALUE, 0 to 65535,
//                           32768 centred; X and Y are the stick, Z the throttle, R the rudder
//   T button N down|up      stick button N (1 to 32) is pressed or released
//   T hat VALUE             the hat points VALUE hundredths of a degree clockwise from ahead
//                           (0 to 35999), or "centred"
//
// KEY is a name (case ignored): A to Z, 0 to 9, F1 to F12, SPACE, ESCAPE, RETURN, TAB, BACK,
// SHIFT, CONTROL, ALT, UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INSERT, DELETE,
// NUMPAD0 to NUMPAD9, MULTIPLY, ADD, SUBTRACT, DECIMAL, DIVIDE, COMMA, PERIOD, MINUS, EQUALS;
// or a virtual-key code 0x01 to 0xFE. The arrows, the six keys above them and DIVIDE are the
// keyboard's extended keys, as on a real keyboard.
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
