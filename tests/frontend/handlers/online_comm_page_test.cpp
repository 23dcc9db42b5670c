// The online arena's comm page (40) on its built record with the menus' real radio chat: the
// channel lights, the channel and call-sign buttons typing the chat's keys, the chat and
// call-sign boxes, the launch and the way out.
#include <gtest/gtest.h>

#include "frontend/pages/menu_events.h"
#include "tests/frontend/handlers/online_pages_fixture.h"

using online_pages::OnlinePageTest;

namespace {

// Clicks on this page do not change the chat directly: they post characters, which Typed() reads
// from a recorder and the chat itself takes at its next ChatFrame(). A test that expects the chat
// to react to a click therefore has to run ChatFrame() first, whereas TypeIntoChat() reaches the
// chat at once through OnKey().
class OnlineComm : public OnlinePageTest {
protected:
    void SetUp() override {
        OnlinePageTest::SetUp();
        Open(InitOnlineCommPage, sel_online_comm);
    }
    // Joins the frames of the four lights in a fixed order, so "0010" means that the friendly
    // channel alone is lit.
    std::string Lights() {
        std::string lit;
        for (const char* name : {"channel 1", "channel 2", "channel friendly", "channel all"})
            lit += char('0' + Frame(name));
        return lit;
    }
    void TypeIntoChat(const std::string& text) {
        for (char c : text) chat->OnKey(uint8_t(c));
    }
};

TEST_F(OnlineComm, TheButtonsLightTheChatsChannel) {
    struct Case {
        int32_t side;
        uint32_t key;
        const char* lit;
    };
    for (const Case& c : {Case{1, 124, "1000"}, Case{0, 28, "0100"}, Case{1, '/', "0010"}, Case{1, '?', "0001"}}) {
        k.world.netChoice.onlineSide = c.side;
        chat->OnKey(c.key);
        EXPECT_EQ(Update(), 1);
        EXPECT_EQ(Lights(), c.lit) << "channel " << chat->Channel();
        // Enter closes the still empty line; without it the next case's key would be typed into
        // the open line instead of choosing a channel.
        chat->OnKey(13);
    }
}

TEST_F(OnlineComm, AChannelButtonSendsTheOpenLineAndOpensItsChannel) {
    // The backslash starts a name, Enter ends it, and what follows is a private line to bob, which
    // the chat reports as channel 90.
    TypeIntoChat("\\bob");
    chat->OnKey(13);
    TypeIntoChat("half");
    ASSERT_EQ(chat->Channel(), 90);
    // Drains the keys recorded so far, so that the next Typed() holds only what the click sends.
    Typed();
    Click("channel all");
    EXPECT_EQ(Typed(), "13 13 63") << "Enter, Enter, then the all-players key";
    EXPECT_EQ(Sounds(), "0");
    ChatFrame();
    EXPECT_TRUE(chat->Typing());
    EXPECT_EQ(chat->Channel(), 100);
    EXPECT_STREQ(chat->InputLine(), "");
    // The newest history line is at HistoryCount() - 1; finding "half" there shows that the open
    // line was sent before channel 100 replaced channel 90.
    EXPECT_NE(std::string(chat->Line(chat->HistoryCount() - 1)).find("half"), std::string::npos)
        << "the private line went first";
}

TEST_F(OnlineComm, TheCallSignBoxStartsANewAddressee) {
    Click("call sign work");
    EXPECT_EQ(Typed(), "13 13 92");
    ChatFrame();
    EXPECT_TRUE(chat->NameEntry()) << "with no addressee the name is typed at once";
    TypeIntoChat("bob");
    // The first Enter ends the name and the second closes the empty line, leaving bob as the
    // addressee with nothing being typed.
    chat->OnKey(13);
    chat->OnKey(13);
    ASSERT_STREQ(chat->Addressee(), "bob");

    Click("call sign work");
    // With bob still the addressee a second backslash (92) is typed, and the chat ends in name
    // entry again.
    EXPECT_EQ(Typed(), "13 13 92 92");
    ChatFrame();
    EXPECT_TRUE(chat->NameEntry());
    TypeIntoChat("x");
    EXPECT_STREQ(chat->Addressee(), "x") << "the next character starts a new name";
}

TEST_F(OnlineComm, TheBoxesShowTheLastSeventeenLinesAndTheAddressee) {
    for (int i = 0; i < 20; ++i) chat->AddLine(("line " + std::to_string(i)).c_str(), 200, 200, 0);
    EXPECT_EQ(Update(), 1);
    const Area box = AreaOf("chat box work"), sign = AreaOf("call sign work");
    const RadioChatLines::Colour yellow{200, 200, 0}, white{255, 255, 255};
    EXPECT_EQ(Row(box, 0), ExpectedRow(box, 0, "line 3", yellow));
    EXPECT_EQ(Row(box, 16), ExpectedRow(box, 16, "line 19", yellow));
    EXPECT_EQ(Row(box, 17), ExpectedRow(box, 17, "", yellow)) << "no line is typed";
    EXPECT_EQ(Row(sign, 0), ExpectedRow(sign, 0, "", white)) << "no addressee";
    EXPECT_EQ(page.dirty[Element("call sign work")], 0);

    TypeIntoChat("\\ann");
    EXPECT_EQ(Update(), 1);
    // The cursor blinks, so the expected text takes its present state from the chat rather than
    // assuming that it is lit.
    const std::string cursor = chat->CursorOn() ? "_" : " ";
    EXPECT_EQ(Row(sign, 0), ExpectedRow(sign, 0, "ann" + cursor, white, true));
    EXPECT_EQ(Row(box, 17), ExpectedRow(box, 17, "", yellow)) << "the cursor stays in the name";
    EXPECT_EQ(page.dirty[Element("call sign work")], 1);
}

TEST_F(OnlineComm, TheLaunchAndTheWaysOut) {
    k.world.netChoice.launchSite = 5;
    k.world.netChoice.aircraftType = 3;
    // Damage is keyed by object index, the same number launchSite holds, and 100 percent counts as
    // destroyed.
    arena.damage[5] = 100;
    Click("launch tube");
    EXPECT_EQ(Switch(), "39") << "a destroyed base sends the player back to the map";
    // The pending switch stays set until cleared, and would otherwise be read as the result of the
    // next click.
    page.switchPending = 0;

    arena.damage[5] = 20;
    k.world.netChoice.aircraftType = 12;
    Click("launch tube");
    EXPECT_EQ(Switch(), "44");
    // Aircraft 12 does not fit base 5, so the player goes to page 44 with menu event 4 carrying 0,
    // the value the map page also sends for a base of side 0.
    EXPECT_EQ(GetMenuEventValueA(FindMenuEvent(4)), 0);
    page.switchPending = 0;

    k.world.netChoice.aircraftType = 3;
    Click("launch tube");
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeOnline));
    // A launch leaves through the menu result and the game mode, so no page switch is pending.
    EXPECT_EQ(Switch(), "stay");

    Hover("rtn 2 map");
    EXPECT_EQ(Frame("Rtn 2 map"), 1);
    Click("rtn 2 map");
    EXPECT_EQ(Switch(), "39");
    Click("exit online");
    EXPECT_EQ(Switch(), "4");
    EXPECT_EQ(arena.exits, 1) << "the comm page's exit closes the connection too";
    EXPECT_EQ(k.world.onlineActive, 0u);
}

TEST_F(OnlineComm, AMissingWorkSurfaceIsReported) {
    page.surfaces[0].reset();
    EXPECT_EQ(Update(), 0);
    ASSERT_FALSE(Reports().empty());
    EXPECT_EQ(Reports().back(), menu_fixture::Line("1001-sel_online_comm load work surface failed"));
}

}  // namespace
