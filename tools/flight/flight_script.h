#pragma once
// The timed input of a headless run: one event a line, the time first (seconds from the
// flight's start, or from the first pass in the menus), then key-down, key-up, char, axis,
// button or hat with its words, the attack, the mouse's mouse, click and click-spot, the waits
// for a page, the flight or the menus, and dialog answers; '#' starts a comment. tools/flight/README.md
// describes the format.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

enum class FlightInputKind {
    KeyDown,
    KeyUp,
    Character,
    Axis,
    Button,
    Hat,
    MouseMove,  // code x, value y (menu pixels)
    Click,      // code 1 the right button, 0 the left
    ClickSpot,  // text the hot-spot's name
    WaitPage,   // code the page id; boundMs
    WaitFlight,
    WaitMenus,
    Answer,  // code the dialog, value the control, text the answer
    Attack,  // boundMs the longest it flies on
};

struct FlightInput {
    uint32_t timeMs = 0;  // from the flight's start
    FlightInputKind kind = FlightInputKind::KeyDown;
    uint32_t code = 0;   // the virtual key, character, axis or button
    bool extended = false;  // keys: the keyboard's extended key
    uint32_t value = 0;  // the axis or hat value; buttons 1 down, 0 up
    uint32_t boundMs = 0;  // waits: the longest they wait
    std::string text;
    int line = 0;
};

// What an answer does to its control: "click" clicks it, "move N" moves a trackbar to N,
// "tab N" turns a tab control to its tab N, "choose N" takes a drop-down's entry N (from 0),
// "pick TEXT" picks the first row of a list whose text holds TEXT; any other value is typed
// into it.
enum class AnswerAction { Text, Click, Move, Tab, Choose, Pick };
// False for a move, tab or choose without a whole number (positions -100000 to 100000).
bool ReadAnswerAction(const std::string& value, AnswerAction& action, int32_t& number);

// Reads a script into `out`, in its order; false with "line N: what is wrong" in `error`.
bool ParseFlightScript(std::istream& in, std::vector<FlightInput>& out, std::string& error);
// The same from a file; a file that cannot be read is an error naming it.
bool LoadFlightScript(const std::string& path, std::vector<FlightInput>& out, std::string& error);
