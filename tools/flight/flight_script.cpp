/*
 * Turns the text of a flight script into a list of timed inputs. LoadFlightScript opens the file
 * and passes the stream to ParseFlightScript, which takes the time from each line and leaves the
 * remaining words to ReadEvent; the mouse, wait and answer verbs go on to ReadMenuEvent. The event
 * readers return an empty string for success or the complaint itself, to which the parser adds the
 * line number and the loader the path. The first wrong line empties the whole list, so a caller
 * gets a complete script or none.
 */
#include "tools/flight/flight_script.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/input/joystick.h"
#include "platform/video/messages.h"

namespace {

struct NamedKey {
    const char* name;
    uint32_t vk;
    bool extended;
};

// ReadKey compares these with a word already in upper case, so a name with a small letter here
// would not match. The flag marks the keys that Windows reports as extended, such as the arrows,
// which otherwise share scan codes with the numeric pad.
const NamedKey kNamedKeys[] = {
    {"SPACE", platform::kVkSpace, false},       {"ESCAPE", platform::kVkEscape, false},
    {"RETURN", platform::kVkReturn, false},     {"TAB", platform::kVkTab, false},
    {"BACK", platform::kVkBack, false},         {"SHIFT", platform::kVkShift, false},
    {"CONTROL", platform::kVkControl, false},   {"ALT", platform::kVkMenu, false},
    {"UP", platform::kVkUp, true},              {"DOWN", platform::kVkDown, true},
    {"LEFT", platform::kVkLeft, true},          {"RIGHT", platform::kVkRight, true},
    {"HOME", platform::kVkHome, true},          {"END", platform::kVkEnd, true},
    {"PGUP", platform::kVkPrior, true},         {"PGDN", platform::kVkNext, true},
    {"INSERT", platform::kVkInsert, true},      {"DELETE", platform::kVkDelete, true},
    {"MULTIPLY", platform::kVkMultiply, false}, {"ADD", platform::kVkAdd, false},
    {"SUBTRACT", platform::kVkSubtract, false}, {"DECIMAL", platform::kVkDecimal, false},
    {"DIVIDE", platform::kVkDivide, true},      {"COMMA", platform::kVkOemComma, false},
    {"PERIOD", platform::kVkOemPeriod, false},  {"MINUS", platform::kVkOemMinus, false},
    {"EQUALS", platform::kVkOemPlus, false},
};

// A whole decimal number within [low, high]; hex with "0x" when `hex` is allowed.
bool ReadNumber(const std::string& word, uint32_t low, uint32_t high, bool hex, uint32_t& out) {
    // A bare "0x" is too short to count as hex and then fails as a decimal at the x.
    const bool isHex = hex && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const size_t start = isHex ? 2 : 0;
    // Eight digits at most keep the 64-bit sum from overflowing, even in hex. An empty word fails
    // here too, which is how callers catch a missing argument.
    if (word.size() <= start || word.size() - start > 8) return false;
    uint64_t value = 0;
    for (size_t i = start; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        int digit = -1;
        if (std::isdigit(c)) digit = c - '0';
        else if (isHex && std::isxdigit(c)) digit = std::toupper(c) - 'A' + 10;
        // Signs, blanks and points all end here, so "-5" and "+5" are refused.
        if (digit < 0) return false;
        value = value * (isHex ? 16 : 10) + uint64_t(digit);
    }
    if (value < low || value > high) return false;
    out = uint32_t(value);
    return true;
}

// Seconds with up to three decimals, as whole milliseconds (no float, so every run agrees).
bool ReadTime(const std::string& word, uint32_t& ms) {
    const size_t dot = word.find('.');
    const std::string whole = word.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : word.substr(dot + 1);
    // "5." is refused for its empty fraction, and ".5" fails below because its whole part is
    // empty.
    if (fraction.size() > 3 || (dot != std::string::npos && fraction.empty())) return false;
    uint32_t seconds = 0, thousandths = 0;
    // A day at most, so the result in milliseconds fits 32 bits.
    if (!ReadNumber(whole, 0, 3600 * 24, false, seconds)) return false;
    // Padding on the right gives the digits their place value: "1.5" becomes 1 and "500", 1500 ms,
    // while "1.05" becomes 1 and "050", 1050 ms.
    fraction.resize(3, '0');
    if (!ReadNumber(fraction, 0, 999, false, thousandths)) return false;
    ms = seconds * 1000 + thousandths;
    return true;
}

// Tries the forms in turn: one letter or digit, F1 to F12, NUMPAD0 to NUMPAD9, the named keys,
// then a hex code. A word that fails one form falls through to the next, so "F13" is refused only
// at the end.
bool ReadKey(std::string word, FlightInput& input) {
    for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
    input.extended = false;
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        input.code = uint32_t(word[0]);  // letters and digits are their own virtual keys
        return true;
    }
    if (word.size() >= 2 && word[0] == 'F' && ReadNumber(word.substr(1), 1, 12, false, input.code)) {
        // The number is already in `code`, so F1 adds nothing to kVkF1 and F5 adds 4.
        input.code += platform::kVkF1 - 1;
        return true;
    }
    if (word.rfind("NUMPAD", 0) == 0 && ReadNumber(word.substr(6), 0, 9, false, input.code)) {
        input.code += platform::kVkNumpad0;
        return true;
    }
    for (const NamedKey& key : kNamedKeys) {
        if (word == key.name) {
            input.code = key.vk;
            input.extended = key.extended;
            return true;
        }
    }
    // The prefix test is needed because ReadNumber would also take a plain decimal such as "65".
    // It looks for a capital X since the word was raised to upper case above.
    return word.rfind("0X", 0) == 0 && ReadNumber(word, 1, 0xFE, true, input.code);
}

// The rest of the line without its leading and trailing blanks.
std::string Rest(std::istringstream& words) {
    std::string rest;
    std::getline(words, rest);
    // The carriage return is trimmed as well, so lines ending in CR LF read the same where the
    // stream keeps it.
    const size_t first = rest.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1);
}

// The menus' lines: the mouse, the waits and the dialog answers; empty, or what is wrong.
std::string ReadMenuEvent(const std::string& verb, std::istringstream& words, FlightInput& input) {
    std::string a, b, c;
    if (verb == "click-spot") {
        input.kind = FlightInputKind::ClickSpot;
        // The rest of the line is the name, so it may contain blanks.
        input.text = Rest(words);
        return input.text.empty() ? "expected 'click-spot NAME'" : "";
    }
    if (verb == "answer") {
        input.kind = FlightInputKind::Answer;
        words >> a >> b;
        input.text = Rest(words);
        if (!ReadNumber(a, 1, 65535, false, input.code)) return "expected a dialog id, not '" + a + "'";
        if (!ReadNumber(b, 1, 65535, false, input.value)) return "expected a control id, not '" + b + "'";
        if (input.text.empty()) return "expected 'answer DIALOG CONTROL VALUE'";
        AnswerAction action;
        int32_t number = 0;
        // Called here only as a check: the action and number are dropped and the input keeps the
        // text. The action is set even on failure, which lets the next line tell a "pick" without
        // text from a bad number.
        if (ReadAnswerAction(input.text, action, number)) return "";
        if (action == AnswerAction::Pick) return "expected 'pick TEXT'";
        return "expected a whole number after '" + input.text.substr(0, input.text.find(' ')) + "'";
    }
    // Words that are absent leave their strings empty, and the checks below refuse those.
    words >> a >> b >> c;
    if (verb == "mouse") {
        input.kind = FlightInputKind::MouseMove;
        // The pointer position uses both fields, x in `code` and y in `value`.
        if (!ReadNumber(a, 0, 639, false, input.code)) return "expected an x of 0 to 639, not '" + a + "'";
        if (!ReadNumber(b, 0, 479, false, input.value)) return "expected a y of 0 to 479, not '" + b + "'";
        if (!c.empty()) return "unexpected '" + c + "' at the end";
    } else if (verb == "click") {
        input.kind = FlightInputKind::Click;
        if (a != "left" && a != "right") return "expected 'click left' or 'click right'";
        if (!b.empty()) return "unexpected '" + b + "' at the end";
        input.code = a == "right" ? 1 : 0;
    } else {
        // The bound is the word after the target, and a page has its number in between: "wait page
        // 12 5" gives code 12 and 5000 ms, "wait flight 30" gives 30000 ms.
        std::string bound = a;
        if (a == "page") {
            input.kind = FlightInputKind::WaitPage;
            if (!ReadNumber(b, 0, 70, false, input.code)) return "expected a page 0 to 70, not '" + b + "'";
            bound = c;
        } else if (a == "flight" || a == "menus") {
            input.kind = a == "flight" ? FlightInputKind::WaitFlight : FlightInputKind::WaitMenus;
            bound = b;
            if (!c.empty()) return "unexpected '" + c + "' at the end";
        } else {
            return "expected 'wait page N S', 'wait flight S' or 'wait menus S'";
        }
        // A bound of zero is refused along with unreadable ones.
        if (!ReadTime(bound, input.boundMs) || input.boundMs == 0)
            return "expected a bound in seconds, not '" + bound + "'";
    }
    // A fourth word would still be unread in the stream.
    std::string extra;
    if (words >> extra) return "unexpected '" + extra + "' at the end";
    return {};
}

// One event from the words after the time; empty, or what is wrong.
std::string ReadEvent(std::istringstream& words, FlightInput& input) {
    std::string verb, a, b;
    words >> verb;
    // These verbs branch off before `a` and `b` are read, because ReadMenuEvent takes its own
    // words from the stream and some of them need the rest of the line whole.
    if (verb == "mouse" || verb == "click" || verb == "click-spot" || verb == "wait" || verb == "answer")
        return ReadMenuEvent(verb, words, input);
    words >> a >> b;
    if (verb == "key-down" || verb == "key-up") {
        input.kind = verb == "key-down" ? FlightInputKind::KeyDown : FlightInputKind::KeyUp;
        if (a.empty()) return "expected '" + verb + " KEY'";
        if (!b.empty()) return "unexpected '" + b + "' at the end";
        if (!ReadKey(a, input)) return "unknown key '" + a + "'";
    } else if (verb == "char") {
        input.kind = FlightInputKind::Character;
        // The range leaves out the blank, which could not arrive as a word, and a '#' has already
        // been cut off as a comment by ParseFlightScript.
        if (a.size() != 1 || a[0] < '!' || a[0] > '~') return "expected 'char C' with one printable character";
        if (!b.empty()) return "unexpected '" + b + "' at the end";
        input.code = uint8_t(a[0]);
    } else if (verb == "axis") {
        input.kind = FlightInputKind::Axis;
        // Axes count from 0 but buttons, below, from 1.
        if (!ReadNumber(a, 0, platform::ScriptedJoystick::kAxes - 1, false, input.code))
            return "expected an axis 0 to 5, not '" + a + "'";
        if (!ReadNumber(b, 0, 65535, false, input.value)) return "expected an axis value 0 to 65535, not '" + b + "'";
    } else if (verb == "button") {
        input.kind = FlightInputKind::Button;
        if (!ReadNumber(a, 1, platform::ScriptedJoystick::kButtons, false, input.code))
            return "expected a button 1 to 32, not '" + a + "'";
        if (b != "down" && b != "up") return "expected 'down' or 'up', not '" + b + "'";
        input.value = b == "down" ? 1 : 0;
    } else if (verb == "hat") {
        input.kind = FlightInputKind::Hat;
        if (a == "centred") input.value = platform::kJoyPovCentered;
        else if (!ReadNumber(a, 0, 35999, false, input.value))
            return "expected a hat value 0 to 35999 or 'centred', not '" + a + "'";
        if (!b.empty()) return "unexpected '" + b + "' at the end";
    } else if (verb == "attack") {
        input.kind = FlightInputKind::Attack;
        // The seconds go to `boundMs`, as for the waits, and must be above zero.
        if (!ReadTime(a, input.boundMs) || input.boundMs == 0)
            return "expected 'attack S' with S seconds, not '" + a + "'";
        if (!b.empty()) return "unexpected '" + b + "' at the end";
    } else {
        return verb.empty() ? "expected an event after the time" : "unknown event '" + verb + "'";
    }
    std::string extra;
    if (words >> extra) return "unexpected '" + extra + "' at the end";
    return {};
}

}  // namespace

// Splits an answer into an action and a number. "click" must be the whole value, "pick" needs text
// after it, and "move", "tab" and "choose" need a whole number; anything else is plain text and
// succeeds, so "click here" is Text.
bool ReadAnswerAction(const std::string& value, AnswerAction& action, int32_t& number) {
    static constexpr struct {
        const char* word;
        AnswerAction action;
    } kActions[] = {{"move", AnswerAction::Move}, {"tab", AnswerAction::Tab}, {"choose", AnswerAction::Choose}};
    number = 0;
    action = value == "click" ? AnswerAction::Click : AnswerAction::Text;
    const std::string word = value.substr(0, value.find(' '));
    if (word == "pick") {
        action = AnswerAction::Pick;
        // One more than the word covers the blank, so "pick a" passes and "pick" alone fails.
        return value.size() > word.size() + 1;
    }
    for (const auto& a : kActions) {
        if (word != a.word) continue;
        action = a.action;
        // "move -3" leaves "-3": the sign is taken off, since ReadNumber refuses it, and put back
        // on the 3. "move" alone leaves nothing and fails.
        std::string digits = word.size() < value.size() ? value.substr(word.size() + 1) : "";
        const bool negative = !digits.empty() && digits[0] == '-';
        uint32_t magnitude = 0;
        if (!ReadNumber(negative ? digits.substr(1) : digits, 0, 100000, false, magnitude)) return false;
        number = negative ? -int32_t(magnitude) : int32_t(magnitude);
    }
    return true;
}

// An empty script, or one of comments alone, succeeds with an empty list.
bool ParseFlightScript(std::istream& in, std::vector<FlightInput>& out, std::string& error) {
    out.clear();
    std::string text;
    uint32_t lastMs = 0;
    for (int line = 1; std::getline(in, text); ++line) {
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::string time;
        // Skipped lines still count, so the reported numbers match the file.
        if (!(words >> time)) continue;
        FlightInput input;
        input.line = line;
        std::string why;
        if (!ReadTime(time, input.timeMs)) why = "expected a time in seconds, not '" + time + "'";
        else if (input.timeMs < lastMs) why = "the time " + time + " is earlier than the line before";
        else why = ReadEvent(words, input);
        if (!why.empty()) {
            out.clear();
            // The comma sets the message first and then returns false.
            return error = "line " + std::to_string(line) + ": " + why, false;
        }
        lastMs = input.timeMs;
        out.push_back(input);
    }
    return true;
}

bool LoadFlightScript(const std::string& path, std::vector<FlightInput>& out, std::string& error) {
    out.clear();
    std::error_code ec;
    // The error code form does not throw. A missing file passes this test and is reported by the
    // failed open below, with the system's reason.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // A folder opens as a stream that reads nothing: it would fly as an empty script.
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return error = "cannot read the script " + path + ": it is not a file", false;
    std::ifstream in(path);
    if (!in) return error = "cannot read the script " + path + ": " + std::strerror(errno), false;
    if (!ParseFlightScript(in, out, error)) return error = path + ": " + error, false;
    // A read error ends getline just as the end of the file does, so the parser may have returned
    // true for a script cut short; the stream's state tells the two apart.
    if (in.bad()) {
        out.clear();
        return error = "cannot read the script " + path, false;
    }
    return true;
}
