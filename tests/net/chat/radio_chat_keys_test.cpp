// The chat's keys: the hot keys by side and disabled flag, the line editor with its limits, the
// recipient name, Caps Lock and the keypad's divide key; the reposted channel key and the
// change flags a reader sees for one run.
#include <gtest/gtest.h>

#include <string>

#include "net/chat/chat_channels.h"
#include "tests/net/chat/chat_fixture.h"

namespace {

using namespace chat_test;

struct ChatKeys : ChatFixture {};

std::string Repeat(char c, int n) { return std::string(size_t(n), c); }

// Each case builds a new chat, types all its keys before a single run, and compares the resulting
// state. The window and world outlive the cases, so side and Caps Lock are set again every time.
TEST_F(ChatKeys, HotKeysAndTheLineEditorFollowSideDisabledFlagAndNameEntry) {
    struct Case {
        const char* what;
        int32_t side;
        bool disabled, caps;
        std::string keys;
        bool typing, nameEntry;
        int32_t channel;
        std::string text, recipient;
    };
    // An untouched chat starts on the all players channel, 100 for side 0 and 101 for the other
    // sides tried, which is why a slash on side 2 still shows 101. The keypad's divide key arrives
    // as a key-down followed by a slash character: that one slash must not open the chat, but the
    // next one does. While a line is open the slash is plain text and leaves no skip behind, so in
    // the "skips nothing later" case the final slash opens a new line. In "backspace after a
    // replacing key takes one", x replaces "bob", y makes "xy", and backspace leaves "x".
    const Case cases[] = {
        {"slash, side 0", 0, false, false, "/", true, false, 10, "", ""},
        {"slash, side 1", 1, false, false, "/", true, false, 20, "", ""},
        {"slash, another side keeps the channel", 2, false, false, "/", true, false, 101, "", ""},
        {"question mark, side 0", 0, false, false, "?", true, false, 100, "", ""},
        {"question mark, side 1", 1, false, false, "?", true, false, 101, "", ""},
        {"vertical bar", 0, false, false, "|", true, false, 11, "", ""},
        {"vertical bar, side 1", 1, false, false, "|", true, false, 21, "", ""},
        {"control backslash", 0, false, false, "\x1c", true, false, 12, "", ""},
        {"control backslash, side 1", 1, false, false, "\x1c", true, false, 22, "", ""},
        {"disabled slash opens all players", 0, true, false, "/", true, false, 100, "", ""},
        {"disabled slash, side 1", 1, true, false, "/", true, false, 101, "", ""},
        {"disabled backslash", 0, true, false, "\\", true, false, 100, "", ""},
        {"disabled vertical bar", 1, true, false, "|", true, false, 101, "", ""},
        {"disabled control backslash", 0, true, false, "\x1c", true, false, 100, "", ""},
        {"other keys do not open", 0, false, false, "a\r\b", false, false, 100, "", ""},
        {"keypad divide does not open", 0, false, false, std::string(1, kDivideKey) + "/", false, false, 100, "", ""},
        {"the slash after it does", 0, false, false, std::string(1, kDivideKey) + "//", true, false, 10, "", ""},
        {"keypad divide while typing", 0, false, false, "/a" + std::string(1, kDivideKey) + "/", true, false, 10, "a/",
         ""},
        {"the keypad's slash typed in a line skips nothing later", 0, false, false,
         "/a" + std::string(1, kDivideKey) + "/\r/", true, false, 10, "", ""},
        {"41st character ignored", 0, false, false, "/" + Repeat('x', 41), true, false, 10, Repeat('x', 40), ""},
        {"backspace", 0, false, false, "/ab\b", true, false, 10, "a", ""},
        {"backspace on nothing", 0, false, false, "/\b\b", true, false, 10, "", ""},
        {"private with no name asks for it", 0, false, false, "\\", true, true, 90, "", ""},
        {"7th name character ignored", 0, false, false, "\\abcdefg", true, true, 90, "", "abcdef"},
        {"Enter with a name goes to the text", 0, false, false, "\\bob\rhi", true, false, 90, "hi", "bob"},
        {"Enter with no name closes", 0, false, false, "\\\r", false, false, 90, "", ""},
        {"private with a name opens on the text", 0, false, false, "\\bob\r\r\\", true, false, 90, "", "bob"},
        {"backslash toggles name entry; the first key replaces the name", 0, false, false, "\\bob\rhi\\x", true, true,
         90, "hi", "x"},
        {"backspace with the replace flag clears the name", 0, false, false, "\\bob\r\\\b", true, true, 90, "", ""},
        {"backspace after a replacing key takes one", 0, false, false, "\\bob\r\\xy\b", true, true, 90, "", "x"},
        {"backslash is text elsewhere", 0, false, false, "/a\\b", true, false, 10, "a\\b", ""},
        {"Caps Lock inverts letters", 0, false, true, "/aA1", true, false, 10, "Aa1", ""},
        {"Caps Lock in a name", 0, false, true, "\\Bo", true, true, 90, "", "bO"},
        {"control characters ignored", 0, false, false, "/a\x7f\x1f\x05", true, false, 10, "a", ""},
        {"Enter sends and closes", 0, false, false, "/hi\r", false, false, 10, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must be set before Make, because the new chat takes its starting channel from the side.
        k.world.netChoice.onlineSide = c.side;
        window.SetKeyToggled(platform::kVkCapital, c.caps);
        CRadioChat& radio = Make();
        // While the chat is disabled each hot key tried, the private one included, opens the all
        // players channel of the side.
        radio.SetDisabled(c.disabled);
        Type(c.keys);
        EXPECT_EQ(radio.Typing(), c.typing);
        EXPECT_EQ(radio.NameEntry(), c.nameEntry);
        EXPECT_EQ(radio.Channel(), c.channel);
        EXPECT_EQ(radio.InputLine(), c.text);
        EXPECT_EQ(radio.Addressee(), c.recipient);
        k.world.DeleteAllObjects();
        // Deleting the chat has to clear the world's pointer to it, or the world would keep
        // pointing at a destroyed object.
        EXPECT_EQ(k.world.chatKeys, nullptr);
    }
}

// Follows the colour from the open line to the history: the line being typed takes the colour of
// its channel, and Enter stores the text together with that colour.
TEST_F(ChatKeys, TheOpenLineTakesItsChannelsColourAndEnterAddsTheNamedLineInIt) {
    k.world.netChoice.onlineSide = 1;
    CRadioChat& radio = Make();
    EXPECT_EQ(k.world.chatKeys, &radio);
    EXPECT_EQ(k.world.chatLines, &radio);
    for (int i = 0; i < RadioChatLines::kLines; ++i) {
        EXPECT_STREQ(radio.Line(i), "");
        EXPECT_EQ(radio.LineColour(i).green, 255);
    }
    Type("|");
    EXPECT_EQ(radio.InputColour().red, 0);
    EXPECT_EQ(radio.InputColour().green, 255);
    // Enter closes the empty line on channel 21 without adding it, then the slash opens channel
    // 20. That is why the history holds one line later on, not two.
    Type("\r/over");
    const RadioChatLines::Colour yellow = radio.InputColour();
    EXPECT_EQ(yellow.red, 255);
    EXPECT_EQ(yellow.blue, 0);
    Type("\r");
    ASSERT_EQ(radio.HistoryCount(), 1);
    // The history shows the whole player name, unlike a chat record, which keeps 6 characters of
    // it.
    EXPECT_STREQ(radio.Line(0), "Alexander: over");
    EXPECT_EQ(radio.LineColour(0).blue, yellow.blue);
    EXPECT_EQ(radio.LineColour(0).red, yellow.red);
    Type("/\r");  // an empty line adds nothing
    EXPECT_EQ(radio.HistoryCount(), 1);
}

// A change flag is raised by one run and dropped by the next, so a reader must look between two
// runs. Type ends with a run of its own, so the flags can be checked straight after it.
TEST_F(ChatKeys, ChangeFlagsLastOneRunAndTheCursorBlinksOnTheHalfSecondTick) {
    CRadioChat& radio = Make();
    k.executeList.halfSecondFlag = 1;
    radio.Run();
    EXPECT_FALSE(radio.CursorOn());  // not typing: no blink
    EXPECT_FALSE(radio.TextChanged() || radio.NameChanged());
    k.executeList.halfSecondFlag = 0;

    // Opening the line and typing into it raises the name flag alone; the text flag waits until
    // Enter puts the line into the history.
    Type("/a");
    EXPECT_TRUE(radio.NameChanged());
    EXPECT_FALSE(radio.TextChanged());
    radio.Run();
    EXPECT_FALSE(radio.NameChanged());
    Type("\r");
    EXPECT_TRUE(radio.TextChanged());
    radio.Run();
    EXPECT_FALSE(radio.TextChanged());

    Type("?");
    // Raised after Type, because the run inside Type would otherwise already see the tick. Every
    // run that sees the flag while a line is open flips the cursor: on, then off, and with the
    // flag down it stays off and nothing is marked as changed.
    k.executeList.halfSecondFlag = 1;
    radio.Run();
    EXPECT_TRUE(radio.CursorOn());
    EXPECT_TRUE(radio.TextChanged());  // the typed line is drawn with the history
    radio.Run();
    EXPECT_FALSE(radio.CursorOn());
    k.executeList.halfSecondFlag = 0;
    radio.Run();
    EXPECT_FALSE(radio.CursorOn());
    EXPECT_FALSE(radio.TextChanged() || radio.NameChanged());

    Type("\r\\");  // name entry: the name is drawn on its own
    // The same tick during name entry marks the name as changed instead of the text, since the
    // cursor now sits in the name.
    k.executeList.halfSecondFlag = 1;
    radio.Run();
    EXPECT_TRUE(radio.CursorOn());
    EXPECT_TRUE(radio.NameChanged());
    EXPECT_FALSE(radio.TextChanged());
}

// The chat does not reopen itself directly: it posts the key of its last channel on the input
// group, and its next run handles that key like one the player pressed.
TEST_F(ChatKeys, RepostChannelKeyOpensTheChatAgainOnItsChannel) {
    struct Case {
        const char* what;
        int32_t side;
        std::string keys;  // leave the chat in the state of the case
        bool disable;
        std::string posted;
        int32_t reopened;  // the channel the posted key opens, 0 for none
    };
    // A private channel without a name, or a disabled chat, falls back to "?" for all players. In
    // "private with a name" the first Enter moves to the text and the second closes the empty
    // line, so the name survives and the backslash reopens channel 90. While text is being typed
    // nothing is posted, as the key would end up in the line.
    const Case cases[] = {
        {"all players", 0, "", false, "?", 100},
        {"own side, side 0", 0, "/\r", false, "/", 10},
        {"own side, side 1", 1, "/\r", false, "/", 20},
        {"side channel 1", 1, "|\r", false, "|", 21},
        {"side channel 2", 0, "\x1c\r", false, "\x1c", 12},
        {"private with a name", 0, "\\bob\r\r", false, "\\", 90},
        {"private without a name", 0, "\\\r", false, "?", 100},
        {"disabled", 0, "/\r", true, "?", 100},
        {"typing a name", 0, "\\", false, "\\", 0},
        {"typing private text", 0, "\\bob\r", false, "", 0},
        {"typing", 0, "/", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        k.world.netChoice.onlineSide = c.side;
        CRadioChat& radio = Make();
        Type(c.keys);
        if (c.disable) radio.SetDisabled(true);
        // Taken after disabling and before the repost, so that the cases expecting no reopening
        // can show that the typing state did not change.
        const bool typing = radio.Typing();
        radio.RepostChannelKey();
        // Type drained the listener before its run, so this reads only what the chat posted. The
        // chat has its own copy of the key waiting for the run below.
        EXPECT_EQ(Posted(), c.posted);
        radio.Run();
        if (c.reopened) {
            EXPECT_TRUE(radio.Typing());
            EXPECT_EQ(radio.Channel(), c.reopened);
        } else {
            EXPECT_EQ(radio.Typing(), typing);
        }
        k.world.DeleteAllObjects();
    }
}

TEST_F(ChatKeys, DisablingResetsTheChannelToTheSidesAllPlayersChannel) {
    for (int32_t side : {0, 1}) {
        k.world.netChoice.onlineSide = side;
        CRadioChat& radio = Make();
        EXPECT_EQ(radio.Channel(), AllPlayersChannel(side));
        // Moves the channel off the all players one, without which the reset could not be seen.
        // Enabling a chat that is already enabled keeps 11 or 21; disabling it goes back to 100 or
        // 101.
        Type("|\r");
        radio.SetDisabled(false);
        EXPECT_EQ(radio.Channel(), side == 0 ? 11 : 21);
        radio.SetDisabled(true);
        EXPECT_EQ(radio.Channel(), side == 0 ? 100 : 101);
        k.world.DeleteAllObjects();
    }
}

}  // namespace
