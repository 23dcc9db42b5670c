/*
 * Checks the reader of flight scripts, which turns lines of a time in seconds, an event and its
 * arguments into a list of FlightInput records. Most tests pass a script as a string through Parse
 * and compare the records or the error text; the last one opens paths with LoadFlightScript.
 * ReadAnswerAction is tested by itself, because an answer line keeps its value as plain text that
 * is interpreted in a separate step. A script is taken whole or refused whole, so a failed read
 * has to leave the list empty.
 */
#include "tools/flight/flight_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/joystick.h"
#include "platform/video/messages.h"

namespace {

// Lets a test give the script as a string; the result and the error are those of
// ParseFlightScript, unchanged.
bool Parse(const std::string& text, std::vector<FlightInput>& out, std::string& error) {
    std::istringstream in(text);
    return ParseFlightScript(in, out, error);
}

TEST(FlightScript, ReadsEveryEventInItsOrder) {
    const char* text =
        "# a sortie\n"
        "\n"
        "0 key-down 9        # full throttle\n"
        "0.05 key-up 9\n"
        "1.5 key-down up\n"
        "1.5 key-down F3\n"
        "2 key-down numpad5\n"
        "2 key-down 0x41\n"
        "2.125 char >\n"
        "3 axis 0 0\n"
        "3 axis 5 65535\n"
        "4 button 32 down\n"
        "4 button 1 up\n"
        "5 hat 27000\n"
        "5 hat centred\n"
        "6 attack 90.5\n";
    std::vector<FlightInput> got;
    std::string error;
    ASSERT_TRUE(Parse(text, got, error)) << error;
    struct Want {
        uint32_t ms;
        FlightInputKind kind;
        uint32_t code;
        bool extended;
        uint32_t value;
        int line;
    } want[] = {
        {0, FlightInputKind::KeyDown, '9', false, 0, 3},
        {50, FlightInputKind::KeyUp, '9', false, 0, 4},
        {1500, FlightInputKind::KeyDown, platform::kVkUp, true, 0, 5},
        {1500, FlightInputKind::KeyDown, platform::kVkF1 + 2, false, 0, 6},
        {2000, FlightInputKind::KeyDown, platform::kVkNumpad5, false, 0, 7},
        {2000, FlightInputKind::KeyDown, 'A', false, 0, 8},
        {2125, FlightInputKind::Character, '>', false, 0, 9},
        {3000, FlightInputKind::Axis, 0, false, 0, 10},
        {3000, FlightInputKind::Axis, 5, false, 65535, 11},
        {4000, FlightInputKind::Button, 32, false, 1, 12},
        {4000, FlightInputKind::Button, 1, false, 0, 13},
        {5000, FlightInputKind::Hat, 0, false, 27000, 14},
        {5000, FlightInputKind::Hat, 0, false, platform::kJoyPovCentered, 15},
        {6000, FlightInputKind::Attack, 0, false, 0, 16},
    };
    // Stops the test on a different count, because the loop below indexes want by the size of got.
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].timeMs, want[i].ms);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].code, want[i].code);
        EXPECT_EQ(got[i].extended, want[i].extended);
        EXPECT_EQ(got[i].value, want[i].value);
        EXPECT_EQ(got[i].line, want[i].line);
    }
    // The length of an attack goes into boundMs and not into value, which stays 0 in the table:
    // 90.5 seconds become 90500.
    EXPECT_EQ(got.back().boundMs, 90500u);
}

TEST(FlightScript, ReadsTheMenusMouseWaitAndAnswerLines) {
    const char* text =
        "0 wait page 4 30\n"
        "0 mouse 639 479\n"
        "0.5 click right\n"
        "1 click-spot  story 1  \n"
        "1 wait flight 2.5\n"
        "2 wait menus 60\n"
        "3 answer 129 1029 Kyle Lee\n";
    std::vector<FlightInput> got;
    std::string error;
    ASSERT_TRUE(Parse(text, got, error)) << error;
    // An ASSERT, since the checks below index up to got[6].
    ASSERT_EQ(got.size(), 7u);
    // A page wait keeps its page in code and its limit in boundMs, also in milliseconds: 30
    // seconds become 30000.
    EXPECT_EQ(got[0].kind, FlightInputKind::WaitPage);
    EXPECT_EQ(got[0].code, 4u);
    EXPECT_EQ(got[0].boundMs, 30000u);
    EXPECT_EQ(got[1].kind, FlightInputKind::MouseMove);
    // A mouse move has x in code and y in value. 639 and 479 are the largest accepted; 640 and 480
    // are refused further down.
    EXPECT_EQ(got[1].code, 639u);
    EXPECT_EQ(got[1].value, 479u);
    EXPECT_EQ(got[2].kind, FlightInputKind::Click);
    EXPECT_EQ(got[2].code, 1u);
    EXPECT_EQ(got[3].kind, FlightInputKind::ClickSpot);
    // The spaces around the name are dropped, but the one inside it stays, so a spot's name can be
    // several words.
    EXPECT_EQ(got[3].text, "story 1");
    EXPECT_EQ(got[4].kind, FlightInputKind::WaitFlight);
    EXPECT_EQ(got[4].boundMs, 2500u);
    EXPECT_EQ(got[5].kind, FlightInputKind::WaitMenus);
    EXPECT_EQ(got[6].kind, FlightInputKind::Answer);
    // The dialog goes into code and the control into value; the rest of the line, spaces included,
    // is the text.
    EXPECT_EQ(got[6].code, 129u);
    EXPECT_EQ(got[6].value, 1029u);
    EXPECT_EQ(got[6].text, "Kyle Lee");
}

// An action word counts only as a whole word: "click" clicks, but "clicks" is text to type.
// Anything that matches no action is typed as it stands, so "Kyle Lee" needs no keyword.
TEST(FlightScript, AnAnswerClicksMovesTurnsChoosesOrTypes) {
    struct Case {
        const char* value;
        AnswerAction action;
        int32_t number;
    } cases[] = {
        {"click", AnswerAction::Click, 0},       {"move -3000", AnswerAction::Move, -3000},
        {"tab 1", AnswerAction::Tab, 1},         {"choose 0", AnswerAction::Choose, 0},
        {"Kyle Lee", AnswerAction::Text, 0},     {"clicks", AnswerAction::Text, 0},
        {"pick Multi-Player", AnswerAction::Pick, 0}, {"picks", AnswerAction::Text, 0},
    };
    for (const Case& c : cases) {
        AnswerAction action;
        // Starts at -1, so the 0 expected for actions without a number shows that the call sets it
        // in those cases too.
        int32_t number = -1;
        EXPECT_TRUE(ReadAnswerAction(c.value, action, number)) << c.value;
        EXPECT_EQ(action, c.action) << c.value;
        EXPECT_EQ(number, c.number) << c.value;
    }
}

// A bad line is refused with its number and what is wrong; nothing of the script is kept.
TEST(FlightScript, RefusesABadLineWithItsNumber) {
    // Many cases sit one step past a limit: axis value 65536, button 0, hat 36000, x 640, page 71.
    // The times show the accepted form: no sign, at most three decimals, and a digit after the
    // point. The case at 0.5 is well formed and fails only because the line before it is at 1
    // second.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"x key-down A", "line 3: expected a time in seconds, not 'x'"},
        {"-1 key-down A", "line 3: expected a time in seconds, not '-1'"},
        {"1.2345 key-down A", "line 3: expected a time in seconds, not '1.2345'"},
        {"1. key-down A", "line 3: expected a time in seconds, not '1.'"},
        {"0.5 key-down A", "line 3: the time 0.5 is earlier than the line before"},
        {"2", "line 3: expected an event after the time"},
        {"2 press A", "line 3: unknown event 'press'"},
        {"2 key-down", "line 3: expected 'key-down KEY'"},
        {"2 key-up F13", "line 3: unknown key 'F13'"},
        {"2 key-down 0xFF", "line 3: unknown key '0xFF'"},
        {"2 key-down A B", "line 3: unexpected 'B' at the end"},
        {"2 char ab", "line 3: expected 'char C' with one printable character"},
        {"2 axis 6 100", "line 3: expected an axis 0 to 5, not '6'"},
        {"2 axis 1 65536", "line 3: expected an axis value 0 to 65535, not '65536'"},
        {"2 axis 1 100 7", "line 3: unexpected '7' at the end"},
        {"2 button 0 down", "line 3: expected a button 1 to 32, not '0'"},
        {"2 button 3 held", "line 3: expected 'down' or 'up', not 'held'"},
        {"2 hat 36000", "line 3: expected a hat value 0 to 35999 or 'centred', not '36000'"},
        {"2 hat centred 5", "line 3: unexpected '5' at the end"},
        {"2 mouse 640 0", "line 3: expected an x of 0 to 639, not '640'"},
        {"2 mouse 0 480", "line 3: expected a y of 0 to 479, not '480'"},
        {"2 click middle", "line 3: expected 'click left' or 'click right'"},
        {"2 click-spot", "line 3: expected 'click-spot NAME'"},
        {"2 wait page 71 5", "line 3: expected a page 0 to 70, not '71'"},
        {"2 wait page 4", "line 3: expected a bound in seconds, not ''"},
        {"2 wait flight 0", "line 3: expected a bound in seconds, not '0'"},
        {"2 wait menus 5 6", "line 3: unexpected '6' at the end"},
        {"2 attack", "line 3: expected 'attack S' with S seconds, not ''"},
        {"2 attack 0", "line 3: expected 'attack S' with S seconds, not '0'"},
        {"2 attack 30 now", "line 3: unexpected 'now' at the end"},
        {"2 wait forever 5", "line 3: expected 'wait page N S', 'wait flight S' or 'wait menus S'"},
        {"2 answer 129 1029", "line 3: expected 'answer DIALOG CONTROL VALUE'"},
        {"2 answer 124 1005 pick", "line 3: expected 'pick TEXT'"},
        {"2 answer dialog 1 OK", "line 3: expected a dialog id, not 'dialog'"},
        {"2 answer 138 1020 move left", "line 3: expected a whole number after 'move'"},
        {"2 answer 138 1200 tab", "line 3: expected a whole number after 'tab'"},
        {"2 answer 138 1096 choose 100001", "line 3: expected a whole number after 'choose'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<FlightInput> got;
        std::string error;
        EXPECT_FALSE(Parse(std::string("# start\n1 key-down A\n") + c.line + "\n3 key-up A\n", got, error));
        // Compares the whole message, so a change to the parser's wording has to be made in this
        // table too.
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(got.empty());
    }
}

// A folder opens as a stream that reads nothing, and would fly as an empty script.
TEST(FlightScript, AMissingFileOrAFolderIsRefusedByName) {
    const std::string folder = ::testing::TempDir();
    // The first message stops at "No such file", which is how the system's own text for a missing
    // path begins.
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/sortie.txt", "cannot read the script /nonexistent/sortie.txt: No such file"},
        {folder, "cannot read the script " + folder + ": it is not a file"},
    };
    for (const auto& [path, message] : cases) {
        std::vector<FlightInput> got;
        std::string error;
        EXPECT_FALSE(LoadFlightScript(path, got, error));
        // Looks for the message inside the error, so further text around it is allowed.
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_TRUE(got.empty());
    }
}

}  // namespace
