// The network player screen (31) on its built page with its two text surfaces: the boxes
// from the player table, the own choices, the launch sites, the typed line and the records
// it sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"
#include "platform/video/surface.h"
#include "tests/frontend/handlers/network_screen_fixture.h"

using namespace menu_fixture;
using namespace network_screen_fixture;

namespace {

// Two different low bytes make the byte order visible in a record: 0x3003 goes out as 03 30.
constexpr uint32_t kOwnId = 0x3003;
// The text surfaces start out as zero pixels, so InkedWidth can take a non-zero pixel for text.
constexpr uint32_t kBlankColour = 0x000000;

// Holds one host machine whose page is built and loaded but has not been drawn. A test sends
// kMenuDraw itself to enter the screen, which sends the roll call and the own record; until then
// there is no player table.
class NetworkPlayerPage : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        OpenArt({{"Pic_NetworkMenu.BMP", SolidBmp(640, 700, 0x102030)},
                 {"Pic_NetworkBlankSurfaces.BMP", SolidBmp(300, 420, kBlankColour)},
                 {"Pic_NetworkWorkingSurfaces.BMP", SolidBmp(300, 420, kBlankColour)}});
        blt = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        PageSurfaceContext(&display, blt);
        networkScreenServices = &services;
        InitNetworkPage(&me.page, me.world);
        me.handler = Sel_player;
        ASSERT_EQ(dd_loadpage(&me.page), 1);
        std::strcpy(k.world.playerName, "Ace");
        // Aircraft 2, centre weapon 4 and wing weapon 1, which the own box shows as frames 2, 1
        // and 1.
        k.world.netChoice = NetChoice{2, 4, 1, 0, 0};
        k.world.netScore = 3;
    }
    void TearDown() override {
        // The global points at a member of this fixture, so it must be cleared before that member
        // is destroyed.
        networkScreenServices = nullptr;
        MenuTest::TearDown();
    }

    // Another player's record as it arrives, into the page's table.
    void Arrive(uint32_t id, int32_t slot, const char* name, uint32_t aircraft, uint32_t centre, uint32_t wing,
                int32_t score, uint32_t launched = 0) {
        // Builds the 68 bytes by hand: id at 8, aircraft at 12, slot at 16, score at 20, launched
        // at 24, name at 40, centre at 60, wing at 64. The name is copied without its terminator
        // and relies on the zero fill, so it may have 19 characters at most before it runs into
        // the centre weapon.
        Bytes b(68, 0);
        Put32(b, 8, id);
        Put32(b, 12, aircraft);
        Put32(b, 16, uint32_t(slot));
        Put32(b, 20, uint32_t(score));
        Put32(b, 24, launched);
        std::memcpy(b.data() + 40, name, std::strlen(name));
        Put32(b, 60, centre);
        Put32(b, 64, wing);
        const platform::MemoryBlock block = Block(b);
        TakeNetworkPlayerRecord(&me.page, &block, me.world);
        // Taking the record and showing it are separate steps; this message brings the boxes up to
        // date. Send kMenuDraw before the first Arrive, because an update without a table turns to
        // the main menu.
        EXPECT_EQ(me.Send(kMenuNetUpdate), 1);
    }
    platform::Surface* Work() { return me.page.surfaces[2].get(); }
    // The columns from the area's left to its last inked one; 0 when the area is blank.
    int32_t InkedWidth(const char* area) {
        const int32_t e = me.Element(area);
        platform::SurfaceDesc desc;
        EXPECT_TRUE(platform::Succeeded(Work()->Lock(nullptr, &desc, 0)));
        int32_t width = 0;
        for (int32_t y = me.page.srcTop[e][0]; y < me.page.srcBottom[e][0]; ++y) {
            const auto* line = reinterpret_cast<const uint16_t*>(desc.pixels + y * desc.pitch);
            for (int32_t x = me.page.srcLeft[e][0]; x < me.page.srcRight[e][0]; ++x)
                if (line[x] != 0) width = std::max(width, x - me.page.srcLeft[e][0] + 1);
        }
        Work()->Unlock();
        return width;
    }
    void Type(const std::string& text) {
        // Goes through uint8_t so that a character above 127 arrives as a positive key: where char
        // is signed, '\xe9' would otherwise be sent as -23 instead of 233.
        for (char c : text) me.Send(kMenuKey, nullptr, uint8_t(c));
    }
    std::string Typed() const { return Menu().networkMessage.text; }
    int Sounds(uint32_t id) {
        int n = 0;
        for (const PostedMessage& m : listener->Drain()) n += m.group == kGroupSound && m.id == id;
        return n;
    }

    CBltManager* blt = nullptr;
    ScreenServices services;
    Machine me{k, kOwnId, true};
    RecordingProcess* listener = new RecordingProcess(k, kTypeEmptySlot, "listener", nullptr, kGroupSound);
};

TEST_F(NetworkPlayerPage, EnteringAsksEveryoneAndShowsTheOthersInTableOrder) {
    ASSERT_EQ(me.Send(kMenuDraw), 1);
    ASSERT_EQ(me.sender.Of(kNetRollCall).size(), 1u);
    EXPECT_EQ(me.Showing("player1 AC"), 2);
    EXPECT_EQ(me.Showing("player1 ctr wpn"), 1);
    EXPECT_EQ(me.Showing("player1 wing wpn"), 1);
    EXPECT_GT(InkedWidth("player name1"), 0);
    EXPECT_GT(InkedWidth("player1 credits"), 0);
    EXPECT_EQ(me.world->gameMode, uint32_t(kModeNetwork));

    // Box 1 is the own player's. The others fill the boxes from 2 on in slot order with no gaps,
    // so slots 1, 3 and 5 land in boxes 2, 3 and 4.
    Arrive(0x11, 1, "Bob", 12, 0, 6, 5);
    Arrive(0x12, 2, "", 3, 0, 0, 0);  // an empty slot is skipped
    Arrive(0x13, 3, "Cy", 4, 4, 2, 7, 1);
    Arrive(0x14, 5, "Dee", 11, 7, 5, 1);
    // Frames are not the numbers in the record: aircraft 12 shows frame 8 and 11 shows frame 7,
    // while 4 shows frame 4. Wing weapon 6 is frame 4 and wing weapon 2 is frame 3.
    EXPECT_EQ(me.Showing("player2 AC"), 8);
    EXPECT_EQ(me.Showing("player2 wing wpn"), 4);
    EXPECT_EQ(me.Showing("player2 ready lite"), 0);
    EXPECT_EQ(me.Showing("player3 AC"), 4);
    EXPECT_EQ(me.Showing("player3 ctr wpn"), 1);
    EXPECT_EQ(me.Showing("player3 wing wpn"), 3);
    EXPECT_EQ(me.Showing("player3 ready lite"), 1) << "launched";
    EXPECT_EQ(me.Showing("player4 AC"), 7);
    EXPECT_EQ(me.Showing("player4 ctr wpn"), 2);
    EXPECT_TRUE(me.Shown("player name4"));
    EXPECT_TRUE(me.Shown("player4 credits"));
    EXPECT_FALSE(me.Shown("player5 AC"));
    EXPECT_FALSE(me.Shown("player name5"));

    // Cy leaves: Dee moves up into box 3.
    Arrive(0x13, 3, "", 4, 4, 2, 7);
    // Frame 7 is Dee's aircraft 11. Box 4 has no player left, so its picture, name and credits
    // must be hidden together.
    EXPECT_EQ(me.Showing("player3 AC"), 7);
    EXPECT_FALSE(me.Shown("player4 AC"));
    EXPECT_FALSE(me.Shown("player name4"));
    EXPECT_FALSE(me.Shown("player4 credits"));
}

TEST_F(NetworkPlayerPage, ALaunchNeedsASiteOfTheOwnSide) {
    me.Send(kMenuDraw);
    me.Click("launch tube btn");
    // Keeps the width of the request for a site, to be compared with the launch text that later
    // takes the same line.
    const int32_t askWidth = InkedWidth("msg line 5");
    EXPECT_GT(askWidth, 0);
    EXPECT_EQ(GetMenuResult(), kMenuStay);
    me.Click("daduz carrier1 pics");  // the other side's: ignored
    EXPECT_EQ(me.Frame("daduz carrier1 pics"), 0);
    // A marker value, so that the 1 expected below can only have been written by the click.
    me.world->netChoice.launchSite = 9;
    me.Click("carrier pics");
    EXPECT_EQ(me.world->netChoice.launchSite, 1);
    EXPECT_EQ(me.world->netChoice.onlineSide, 0);
    EXPECT_EQ(me.Frame("carrier pics"), 1);
    // The chosen site shows frame 1 and is disabled; an aircraft change enables it again.
    EXPECT_FALSE(me.page.enabled[me.Element("carrier pics")]);

    // Entering the screen has already sent a player record, so the launch is checked as one more
    // than this count.
    const size_t before = me.sender.Of(kNetPlayerInfo).size();
    me.Click("launch tube btn");
    const int32_t launchedWidth = InkedWidth("msg line 5");
    EXPECT_GT(launchedWidth, 0);
    EXPECT_LT(launchedWidth, askWidth) << ">> LAUNCHED << is the shorter text";
    const std::vector<Bytes> records = me.sender.Of(kNetPlayerInfo);
    ASSERT_EQ(records.size(), before + 1);
    // Byte 24 is the low byte of the launched flag, the same field that lights the ready lamp for
    // another player.
    EXPECT_EQ(records.back()[24], 1);
    EXPECT_EQ(me.world->netLaunched, 1u);
    EXPECT_EQ(me.page.screenData, nullptr);
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    EXPECT_EQ(GetPilotSaveFlag(), 1);
    EXPECT_EQ(me.world->gameMode, uint32_t(kModeNetwork));
}

TEST_F(NetworkPlayerPage, AnAircraftChangeDeselectsTheSites) {
    me.Send(kMenuDraw);
    me.Click("base A pics");
    me.Click("player1 AC rt btn");
    EXPECT_EQ(me.Showing("player1 AC"), 3);
    // The change also empties both weapons. For aircraft 3 an empty centre is frame 3, while an
    // empty wing is frame 0.
    EXPECT_EQ(me.Showing("player1 ctr wpn"), 3);
    EXPECT_EQ(me.Showing("player1 wing wpn"), 0);
    for (const char* site : {"base A pics", "carrier pics", "daduz carrier1 pics", "daduz carrier2 pics"}) {
        EXPECT_EQ(me.Frame(site), 0) << site;
        EXPECT_TRUE(me.page.enabled[me.Element(site)]) << site;
    }
    EXPECT_EQ(me.world->netChoice.launchSite, 0) << "kept until a new site is chosen";
    EXPECT_EQ(me.world->netChoice.aircraftType, 3);
    EXPECT_EQ(me.world->netChoice.centerStoreType, 0);
    // launchSite still holds 0, the number of base A, yet the launch is refused: the number alone
    // does not count as a chosen site.
    me.Click("launch tube btn");
    EXPECT_EQ(GetMenuResult(), kMenuStay);
}

TEST_F(NetworkPlayerPage, TheWeaponArrowsFollowTheAircraftsSide) {
    struct Case {
        int32_t aircraftClicks;  // lt presses from aircraft 2
        const char* spot;
        int32_t presses;
        int32_t frame;
        int32_t centre, wing;
    };
    // Changing aircraft empties both weapons, so rows with aircraft clicks count their presses
    // from frame 0. From there the Daduz wing box goes 0, 4, 5 and round again, which is why three
    // presses to the left end on 0. Rows without aircraft clicks start from centre weapon 4 and
    // wing weapon 1.
    const Case cases[] = {
        {4, "player1 ctr wpn rt btn", 1, 0, 0, 0},   // aircraft 12: no centre weapon
        {3, "player1 ctr wpn lt btn", 2, 0, 0, 0},   // aircraft 13
        {4, "player1 wing wpn rt btn", 1, 4, 0, 6},  // aircraft 12, Daduz wing weapons
        {4, "player1 wing wpn rt btn", 2, 5, 0, 5},
        {4, "player1 wing wpn lt btn", 3, 0, 0, 0},
        {0, "player1 ctr wpn rt btn", 2, 1, 4, 1},   // aircraft 2: the centre stays chosen twice over
        {0, "player1 wing wpn rt btn", 2, 3, 4, 2},  // USA wing frames 1, 2, 3 are weapons 1, 3, 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spot) + " x" + std::to_string(c.presses));
        // The rows share one page, so the choice is put back and the screen drawn again before
        // each; otherwise a row would start from the aircraft and weapons of the one before.
        me.world->netChoice = NetChoice{2, 4, 1, 0, 0};
        me.Send(kMenuDraw);
        // Left from frame 2: 1, 0, then 9 (aircraft 13) and 8 (12).
        for (int32_t i = 0; i < c.aircraftClicks; ++i) me.Click("player1 AC lt btn");
        for (int32_t i = 0; i < c.presses; ++i) me.Click(c.spot);
        const bool centre = std::strstr(c.spot, "ctr") != nullptr;
        EXPECT_EQ(me.Frame(centre ? "player1 ctr wpn" : "player1 wing wpn"), c.frame);
        // Both weapons are compared in each row, so an arrow that also altered the other box would
        // be noticed.
        EXPECT_EQ(me.world->netChoice.centerStoreType, c.centre);
        EXPECT_EQ(me.world->netChoice.wingStoreType, c.wing);
    }
}

TEST_F(NetworkPlayerPage, TypedLinesKeepThePromptAndGoOutOnTheSidesChannel) {
    me.Send(kMenuDraw);
    Type("hi");
    EXPECT_EQ(Typed(), "") << "closed: keys are ignored";
    me.Click("msg win");
    EXPECT_EQ(Typed(), "> ");
    Type("\b\b\r");
    EXPECT_EQ(Typed(), "> ") << "Backspace keeps the prompt, Enter on an empty line does nothing";
    EXPECT_TRUE(Menu().networkMessage.active);
    // Of these six characters a, the space and b get through; codes 1, 127 and 233 are dropped.
    Type(std::string("a\x01\x7f\xe9 b"));
    EXPECT_EQ(Typed(), "> a b");
    // The line holds 29 characters with its prompt. "> a b" takes 5, so 24 of the 40 fit and the
    // other 16 are refused, each with a button sound.
    Type(std::string(40, 'x'));
    EXPECT_EQ(Typed().size(), 29u);
    EXPECT_EQ(Sounds(kSoundMenuButton), 40 - 24);

    // Fills the eight lines, newest first, so the shift shows at both ends: the sent line enters
    // at 0 without its prompt, "old 0" moves to 1 and "oldest" drops out.
    for (int i = 0; i < 7; ++i) std::snprintf(me.world->playerTexts[i], 50, "old %d", i);
    std::strcpy(me.world->playerTexts[7], "oldest");
    me.Send(kMenuKey, nullptr, '\r');
    EXPECT_EQ(std::string(me.world->playerTexts[0]), "a b" + std::string(24, 'x'));
    EXPECT_EQ(std::string(me.world->playerTexts[1]), "old 0");
    EXPECT_EQ(std::string(me.world->playerTexts[7]), "old 6");
    EXPECT_FALSE(Menu().networkMessage.active);
    EXPECT_TRUE(Menu().networkMessage.idle);
    // The typing line is blank again and the sent text stands on the line above it.
    EXPECT_EQ(InkedWidth("msg line 5"), 0);
    EXPECT_GT(InkedWidth("msg line 4"), 0);

    // Now on a Daduz aircraft: channel 101.
    me.Click("player1 AC lt btn");
    me.Click("player1 AC lt btn");
    me.Click("player1 AC lt btn");
    me.Click("msg win");
    Type("yo\r");
    const std::vector<Bytes> chat = me.sender.Of(kNetChat);
    ASSERT_EQ(chat.size(), 2u);
    // Byte 28 is the channel. The first line went out on aircraft 2; three presses to the left
    // then led over 1 and 0 to aircraft 13, on the Daduz side.
    EXPECT_EQ(chat[0][28], 100);
    EXPECT_EQ(chat[1][28], 101);
}

TEST_F(NetworkPlayerPage, WithoutATableTheScreenGoesBackToTheMainMenu) {
    // No kMenuDraw came first, so there is no table. The update is still handled and returns 1,
    // but it asks for page 4 and sends nothing.
    EXPECT_EQ(me.Send(kMenuNetUpdate), 1);
    EXPECT_TRUE(me.page.switchPending);
    EXPECT_EQ(me.page.nextPageId, 4);
    EXPECT_TRUE(me.sender.sent.empty());
}

TEST_F(NetworkPlayerPage, MainEmptiesTheNameTellsTheOthersAndEndsTheSession) {
    me.Send(kMenuDraw);
    // A non-zero result stands for a failed shutdown. It is reported, and the screen still goes on
    // to page 4.
    services.shutdownResult = 1;
    me.Click("main");
    const std::vector<Bytes> records = me.sender.Of(kNetPlayerInfo);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()[40], 0) << "an empty name: this player has left";
    EXPECT_EQ(services.calls, "shutdown ");
    EXPECT_EQ(me.page.screenData, nullptr);
    EXPECT_EQ(me.page.nextPageId, 4);
    EXPECT_EQ(Reports(), std::vector<std::string>{Line("NetMenu: Termination of connection failed")});
}

TEST_F(NetworkPlayerPage, AMachineThatTookOverAsHostStartsItsTableAgain) {
    me.Send(kMenuDraw);
    Arrive(0x11, 1, "Bob", 12, 0, 6, 5);
    // The own slot changes while the screen is open. At the next update Bob's box empties and a
    // second roll call goes out, with the new slot at byte 12.
    me.world->netOwnSlot = 2;
    me.Send(kMenuNetUpdate);
    EXPECT_FALSE(me.Shown("player name2"));
    const std::vector<Bytes> requests = me.sender.Of(kNetRollCall);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back()[12], 2);
}

TEST_F(NetworkPlayerPage, WithoutItsSurfacesTheScreenReports) {
    struct Case {
        int32_t slot;
        const char* text;
    };
    for (const Case& c : {Case{2, "1001-Sel_player: Unable to load work surface"},
                          Case{1, "1002-selSel_net: Unable to load work surface"}}) {
        // Builds the page afresh each time, so that the slot spoiled in one turn is whole again in
        // the next.
        InitNetworkPage(&me.page, me.world);
        SetPageSurface(&me.page, c.slot, "MenuArtWork\\Pic_NotThere.BMP");
        // Lets go of the surfaces loaded in SetUp, so the draw has to load the missing picture
        // instead of using what is already there.
        PageSurfacesRelease(&me.page);
        capture.Clear();
        EXPECT_EQ(me.Send(kMenuDraw), 0);
        ASSERT_FALSE(Reports().empty());
        EXPECT_EQ(Reports().back(), Line(c.text));
    }
    // The surfaces are needed before anything goes out: a failed entry sends neither roll call nor
    // player record.
    EXPECT_TRUE(me.sender.sent.empty());
}

// The three records the screen sends, as another machine reads them, written out by hand.
TEST_F(NetworkPlayerPage, TheRecordsSentHaveTheirBytes) {
    // With slot 0, byte 12 of the roll call and byte 16 of the player record are zero in the
    // expected bytes.
    me.world->netOwnSlot = 0;
    me.Send(kMenuDraw);
    ASSERT_EQ(me.sender.sent.size(), 2u);
    // Net id 9, then the own id at 8 with its low byte first. The order matters too: the roll call
    // goes out before the own record.
    EXPECT_EQ(me.sender.sent[0], (Bytes{9, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x30, 0, 0, 0, 0, 0, 0}));
    Bytes record(68, 0);
    record[8] = 0x03;
    record[9] = 0x30;
    record[12] = 2;   // aircraft
    record[20] = 3;   // score
    record[40] = 'A';
    record[41] = 'c';
    record[42] = 'e';
    record[60] = 4;   // centre
    record[64] = 1;   // wing
    EXPECT_EQ(me.sender.sent[1], record);

    me.Click("msg win");
    Type("Go!\r");
    // The name starts at 12, the channel is at 28 and the text starts at 32. The whole 112 bytes
    // are compared, so leftovers behind the name or the text would fail the test.
    Bytes chat(112, 0);
    chat[0] = 19;
    chat[8] = 0x03;
    chat[9] = 0x30;
    std::memcpy(chat.data() + 12, "Ace", 3);
    chat[28] = 100;
    std::memcpy(chat.data() + 32, "Go!", 3);
    ASSERT_EQ(me.sender.Of(kNetChat).size(), 1u);
    EXPECT_EQ(me.sender.Of(kNetChat)[0], chat);
}

}  // namespace
