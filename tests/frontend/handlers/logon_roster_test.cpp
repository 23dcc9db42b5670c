// The logon page on its built record, with its surfaces from a tiny archive and a pilot file in
// a player-data folder of the test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/kernel/player_data.h"
#include "app/surfaces/surface_drawing.h"
#include "frontend/files/pilot_file.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/page_surfaces.h"
#include "platform/base/settings.h"
#include "platform/video/code_page.h"
#include "render/blit/blt_manager.h"
#include "tests/fixtures/pilot_file_fixture.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/frontend/pages/menu_fixture.h"

using namespace menu_fixture;

namespace {

// The working colour is not black on purpose: RowBlank demands pixels of value 0, so a row the
// page forgot to clear shows this colour and fails.
constexpr uint32_t kWorkColour = 0x203040, kBlankColour = 0x000000;

// Drives sel_SA_LOGON directly with messages and hot-spot hits. A test writes the pilot file,
// sends kMenuDraw so that the page reads it, clicks and types, and then compares three things: the
// page's elements, the pixels of its rows and the file read back from disk.
class LogonPage : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Open(true, true);
    }
    void TearDown() override {
        page.Destroy();
        MenuTest::TearDown();
    }
    // Each flag puts one of the two row surfaces into the archive, so a test can leave one out and
    // watch the load fail. Both are 401 by 180, room for eight rows of 22 lines (176).
    void Open(bool work, bool blank) {
        std::vector<HrkMember> members{{"Pic_DataEntryBlits.BMP", SolidBmp(8, 8, 0)}};
        if (work) members.push_back({"Pic_DataEntryWorkingSurface.BMP", SolidBmp(401, 180, kWorkColour)});
        if (blank) members.push_back({"Pic_DataEntryBlankSurface.BMP", SolidBmp(401, 180, kBlankColour)});
        OpenArt(std::move(members));
        blt = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        PageSurfaceContext(&display, blt);
        InitLogonPage(&page, &k.world);
    }
    // A record's place in the list is its row: the first answers to "row1 box", the second to
    // "row2 box". Tests write before kMenuDraw, since that message puts the file's pilots on the
    // page.
    void WriteFile(std::vector<PilotFileRecord> records) const {
        dir.Write("usaplayerdata.dat", fixtures::WholePilotFile(std::move(records)));
    }
    // Reads the file into a new roster instead of looking at the page's own copy, so an
    // expectation on it proves what has been written to disk.
    PilotRoster FileRoster() {
        PilotRoster roster;
        PlayerFile(&roster, 1);
        return roster;
    }

    // Builds the hit the menu would pass for a named hot-spot, or passes null when there is none,
    // as for keys and draws. The spot must exist on the page, because its index goes straight into
    // the targets. The handler's result is handed back: 1 when it went well, 0 when a surface
    // failed to load.
    int Send(int32_t message, const char* spot = nullptr, int32_t value = 0) {
        HotSpotHit* h = nullptr;
        if (spot) {
            const int32_t i = FindHotSpot(&page, spot);
            hit = HotSpotHit{};
            std::strcpy(hit.name, spot);
            hit.index = i;
            hit.target = page.hotSpots.targets[i];
            h = &hit;
        }
        return sel_SA_LOGON(message, h, &page, value, &k.world);
    }
    void Click(const char* spot) { Send(kMenuClick, spot); }
    void Type(const std::string& text) {
        // The cast keeps a character above 0x7F positive: \xC0 arrives as 192, not as a negative
        // key.
        for (char c : text) Send(kMenuKey, nullptr, uint8_t(c));
    }
    int32_t Frame(const char* element) { return page.currentFrame[FindPageElement(&page, element)]; }
    int32_t Visible(const char* element) { return page.visible[FindPageElement(&page, element)]; }
    // Counts one sound since the last call. Draining empties the listener, so messages that do not
    // match are dropped too, and a bare call serves to start the count afresh.
    int Sounds(uint32_t id) {
        int n = 0;
        for (const PostedMessage& m : listener->Drain()) n += m.group == kGroupSound && m.id == id;
        return n;
    }

    // The working surface's pixels of a row (0 to 7).
    std::vector<uint16_t> RowPixels(platform::Surface* surface, int32_t row) {
        std::vector<uint16_t> out;
        platform::SurfaceDesc desc;
        EXPECT_TRUE(platform::Succeeded(surface->Lock(nullptr, &desc, 0)));
        for (int32_t y = 22 * row; y < 22 * row + 21; ++y) {
            // The pitch counts bytes, so it is added before the cast to 16-bit pixels.
            const auto* line = reinterpret_cast<const uint16_t*>(desc.pixels + y * desc.pitch);
            out.insert(out.end(), line, line + 401);
        }
        surface->Unlock();
        return out;
    }
    platform::Surface* Work() { return page.surfaces[1].get(); }
    // One colour is not enough: the row must also be zero, or an untouched stretch of the working
    // surface would count as blank.
    bool RowBlank(int32_t row) {
        const std::vector<uint16_t> pixels = RowPixels(Work(), row);
        for (uint16_t p : pixels)
            if (p != pixels[0]) return false;
        return pixels[0] == 0;
    }

    // Must stay above playerData, whose initialiser takes the folder's path. Members are destroyed
    // in reverse, so the setting is put back before the folder goes.
    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path()};
    CBltManager* blt = nullptr;
    // The world's own current pilot, so a logon through the handler shows here without another
    // lookup.
    CPlayerData& pilot = *k.world.currentPilot;
    CMenuPage page;
    HotSpotHit hit;
    // Owned by the world, as every process.
    RecordingProcess* listener = new RecordingProcess(k, kTypeEmptySlot, "listener", nullptr, kGroupSound);
};

// Follows one name from the click to the logon. Hot-spot names count from 1 and everything behind
// them from 0, so "row3 box" means position 2, name 2 and RecordIndex 2.
TEST_F(LogonPage, ANewPilotIsTypedIntoAnEmptyRowAndCanLogOnAtOnce) {
    ASSERT_EQ(Send(kMenuDraw), 1);
    for (int32_t row = 0; row < 8; ++row) EXPECT_TRUE(RowBlank(row)) << "a fresh file shows blank row " << row;
    EXPECT_EQ(Frame("msg window"), 0);

    Click("row3 box");
    EXPECT_EQ(Frame("msg window"), 2) << "type a name";
    EXPECT_EQ(page.positionIndex[FindPageElement(&page, "hilited pos")], 2);
    EXPECT_EQ(Visible("hilited pos"), 1);
    // Throws away what the click posted, so the counts below belong to the keys.
    Sounds(9);
    // Only letters, the six signs between the alphabets, digits and blanks are taken.
    Type("Ab[`_9 z!{~\x01\xC0");
    // Eight of the thirteen characters are kept: A, b, [, `, _, 9, the blank and z. The other five
    // are refused without a sound.
    EXPECT_EQ(Sounds(9), 0);
    Type("cdef");  // two more than eleven
    // With eight characters in place, c, d and e fill the eleven, and f is refused with the sound.
    EXPECT_EQ(Sounds(9), 1) << "the twelfth character";
    Type(" ");
    EXPECT_EQ(Sounds(9), 0) << "a blank past eleven is dropped quietly";
    // Two backspaces take off e and d and leave nine characters; x and y then make eleven again,
    // which gives the name expected below.
    Type("\b\b");
    Type("xy");
    EXPECT_FALSE(RowBlank(2)) << "the typed name shows";
    EXPECT_EQ(FileRoster().names[2][0], 0) << "nothing written before Enter";

    // Enter writes the name into the slot and offers logon and removal at once, with no second
    // click on the row.
    Type("\r");
    EXPECT_STREQ(FileRoster().names[2], "Ab[`_9 zcxy");
    EXPECT_EQ(Frame("confirm btn"), 1);
    EXPECT_EQ(Frame("remove btn"), 1);
    EXPECT_EQ(Frame("msg window"), 1);
    Type("q");
    EXPECT_STREQ(FileRoster().names[2], "Ab[`_9 zcxy") << "the entry has ended";

    Click("confirm lite");
    EXPECT_STREQ(pilot.Name, "Ab[`_9 zcxy");
    EXPECT_EQ(pilot.RecordIndex, 2);
    EXPECT_EQ(page.nextPageId, 5) << "the logon button's target";
    EXPECT_EQ(page.switchPending, 1);
    EXPECT_EQ(page.switchDelay, 1500);
    EXPECT_EQ(page.transitionLock, 1);
    EXPECT_EQ(Frame("confirm btn"), 2);
    EXPECT_EQ(k.world.developerMode, 0u);
    EXPECT_EQ(page.screenData, nullptr) << "the roster goes with the logon";
}

// A bare Enter leaves the prompt for a name at frame 2 and the slot empty, so a nameless pilot
// does not get into the file.
TEST_F(LogonPage, EnterWithoutANameDoesNothing) {
    Send(kMenuDraw);
    Click("row1 box");
    Type("\r");
    EXPECT_EQ(Frame("msg window"), 2);
    EXPECT_EQ(FileRoster().names[0][0], 0);
}

// Two independent choices are checked: a retired pilot goes to page 19 and an active one to page
// 5, while developer mode depends on the name in its exact case, so the same name in capitals
// leaves it at 0.
TEST_F(LogonPage, LogonLeadsOnByPilotAndName) {
    struct Case {
        const char* name;
        bool retired;
        int32_t page;
        uint32_t developer;
    } cases[] = {
        {"Ace", false, 5, 0},      {"Old Hand", true, 19, 0}, {"tomfrost", false, 5, 1},
        {"TOMFROST", false, 5, 0}, {"DuskCrow", false, 5, 1},
    };
    for (const Case& c : cases) {
        // The pilot under test is the second record, so a logon that loaded the first one whatever
        // the row would fail.
        WriteFile({fixtures::FreshPilot(), c.retired ? fixtures::RetiredPilot(c.name) : fixtures::FullPilot(c.name)});
        // Both are reset by hand: the mode so that its value comes from this case's logon, the
        // lock because the previous logon left it at 1 and a locked page takes no click.
        k.world.developerMode = 0;
        page.transitionLock = 0;
        Send(kMenuDraw);
        Click("row2 box");
        EXPECT_EQ(Frame("confirm btn"), 1) << c.name;
        Click("confirm lite");
        EXPECT_EQ(page.nextPageId, c.page) << c.name;
        EXPECT_EQ(k.world.developerMode, c.developer) << c.name;
        EXPECT_EQ(pilot.Retired != 0, c.retired) << c.name;
    }
}

// The setting holds names parted by blanks and replaces the usual list: a name that counts in the
// test above gets no developer mode here.
TEST_F(LogonPage, DeveloperPilotsComeFromTheSetting) {
    ScopedSetting pilots{platform::kSettingDeveloperPilots, "Ace Other"};
    WriteFile({fixtures::FullPilot("Ace"), fixtures::FullPilot("tomfrost")});
    // The unlisted pilot goes first because developerMode is not reset in the loop; the other way
    // round, the 1 of the listed pilot would still stand before the second logon.
    for (const char* row : {"row2 box", "row1 box"}) {
        page.transitionLock = 0;
        Send(kMenuDraw);
        Click(row);
        Click("confirm lite");
        EXPECT_EQ(k.world.developerMode, std::strcmp(row, "row1 box") == 0 ? 1u : 0u) << row;
    }
}

// With event 2 waiting, logon starts the confirm blink instead of a timed page switch: nothing is
// pending and the page stays unlocked. The event is used up, and a retired pilot still gets page
// 19 as the next page.
TEST_F(LogonPage, AWaitingExerciseEventLeavesThePageByTheBlink) {
    WriteFile({fixtures::FullPilot("Ace"), fixtures::RetiredPilot("Old Hand")});
    for (const char* row : {"row1 box", "row2 box"}) {
        // Added in each round, since the logon before has consumed it. Page 6 then serves as a
        // marker: it is neither 5 nor 19, so an unchanged value shows that an active pilot's logon
        // left it alone.
        AddMenuEvent(2, "exercise", 0, 0);
        page.confirmBlink = 0;
        page.nextPageId = 6;
        Send(kMenuDraw);
        Click(row);
        Click("confirm lite");
        EXPECT_EQ(page.confirmBlink, 1) << row;
        EXPECT_EQ(page.switchPending, 0) << row;
        EXPECT_EQ(page.transitionLock, 0) << row;
        EXPECT_EQ(page.nextPageId, std::strcmp(row, "row2 box") == 0 ? 19 : 6) << row;
        EXPECT_EQ(FindMenuEvent(2), -1) << row;
    }
}

// Removal takes two clicks in order, "remove lite" and then "confirm remove lite"; the second
// without the first must leave the file as it was.
TEST_F(LogonPage, RemovalAsksFirstThenEmptiesTheSlotForANewName) {
    WriteFile({fixtures::FullPilot("Ace")});
    Send(kMenuDraw);
    EXPECT_FALSE(RowBlank(0));
    Click("row1 box");
    Click("confirm remove lite");
    EXPECT_STREQ(FileRoster().names[0], "Ace") << "no removal before it was asked for";

    Click("remove lite");
    EXPECT_EQ(Frame("remove btn"), 2);
    EXPECT_EQ(Frame("confirm remove btn"), 1);
    EXPECT_EQ(Frame("msg window"), 3);
    Click("confirm remove lite");
    const PilotRoster roster = FileRoster();
    EXPECT_EQ(roster.names[0][0], 0);
    // Ace has aircraft 4 and rank 3, so a slot that had merely lost its name would give 7 here.
    EXPECT_EQ(roster.aircraft[0] + roster.rank[0] + roster.retired[0], 0) << "a new empty record";
    EXPECT_TRUE(RowBlank(0));
    EXPECT_EQ(Frame("msg window"), 2);
    EXPECT_EQ(Frame("confirm btn"), 0);

    // No click comes before the typing: a confirmed removal leaves the row open for a new name.
    Type("Newcomer\r");
    EXPECT_STREQ(FileRoster().names[0], "Newcomer");
}

TEST_F(LogonPage, AFailedRemovalKeepsThePilot) {
    WriteFile({fixtures::FullPilot("Ace")});
    Send(kMenuDraw);
    Click("row1 box");
    Click("remove lite");
    {
        // The folder is gone: nothing can be written.
        ScopedSetting gone{platform::kSettingPlayerData, dir.Path() + "/usaplayerdata.dat/none"};
        // The path runs through usaplayerdata.dat, a plain file, as though it were a folder, so
        // opening anything beneath it fails whatever rights the user has.
        Click("confirm remove lite");
    }
    EXPECT_FALSE(Reports().empty());
    EXPECT_FALSE(RowBlank(0));
    // The setting points to the test's folder again here, so this reads the real file.
    EXPECT_STREQ(FileRoster().names[0], "Ace");
    Click("row1 box");
    EXPECT_EQ(Frame("confirm btn"), 1) << "the row still offers its pilot";
}

// One row is open for typing at a time. Clicking another drops the unfinished text unwritten, so
// "abc" reaches neither row 3 nor the name in row 5.
TEST_F(LogonPage, ASecondRowWhileTypingDropsTheFirstRowsText) {
    Send(kMenuDraw);
    Click("row3 box");
    Type("abc");
    Click("row5 box");
    EXPECT_TRUE(RowBlank(2));
    Type("x\r");
    const PilotRoster roster = FileRoster();
    EXPECT_EQ(roster.names[2][0], 0);
    EXPECT_STREQ(roster.names[4], "x");
    // The two hot-spots below the roster's eight rows choose nothing.
    Click("row9 box");
    Click("row10 box");
    // logonRow counts from 1: the row of index 4 stands here as 5, and the two clicks above have
    // not moved it.
    EXPECT_EQ(Menu().logonRow, 5);
}

// Draws the expected rows with the same text routine and compares pixels, so a wrong text, column,
// colour or centring shows as a difference.
TEST_F(LogonPage, RowsShowNameAircraftMissionAndRankCentredInTheirColumns) {
    PilotFileRecord ace = fixtures::FullPilot("Ace");  // aircraft 4, rank 3, 14 missions
    PilotFileRecord rookie = fixtures::FreshPilot("Rookie");
    // Aircraft 0 and rank 0 are real entries with texts of their own, not empty cells.
    rookie.aircraft = 0;
    rookie.rank = 0;
    PilotFileRecord chief = fixtures::RetiredPilot("Chief Old");
    chief.aircraft = 3;
    // A name of all 20 bytes, unterminated in the file: it ends at byte 19.
    PilotFileRecord full = fixtures::FreshPilot(std::string(20, 'W'));
    WriteFile({ace, rookie, chief, full});
    Send(kMenuDraw);

    // The expected rows, drawn on a blank surface of the same look.
    std::shared_ptr<platform::Surface> expected;
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
    desc.width = 401;
    desc.height = 180;
    desc.caps = platform::kCapsOffscreenPlain | platform::kCapsSystemMemory;
    ASSERT_TRUE(platform::Succeeded(display.CreateSurface(desc, &expected)));
    platform::Surface* blank = page.surfaces[2].get();
    // Starting from the page's own blank surface makes everything outside the texts equal from the
    // outset.
    ASSERT_TRUE(platform::Succeeded(BltFastRetry(blank, expected.get(), 0, 0, 401, 180, 0, 0)));
    // The mission cell holds a number, except for a retired pilot, who gets "Ret." in its place.
    struct Row {
        int32_t row;
        std::vector<const char*> texts;  // name, aircraft, mission, rank (UTF-8)
    } rows[] = {
        {0, {"Ace", "Ride Zire D", "14", "Senior"}},
        {1, {"Rookie", "Ворур Одод", "1", "3ий класс"}},
        {2, {"Chief Old", "Райд Зире", "Ret.", "Chief"}},
        {3, {"WWWWWWWWWWWWWWWWWWW", "Ворур Одод", "1", "3ий класс"}},
    };
    const int32_t columns[4][2] = {{6, 115}, {117, 251}, {253, 305}, {307, 396}};
    for (const Row& r : rows)
        for (int c = 0; c < 4; ++c)
            SurfaceDrawText(expected.get(), columns[c][0], 22 * r.row + 2, columns[c][1], 22 * r.row + 19,
                            platform::Utf8ToCp1251(r.texts[c]).c_str(), 18, 10, 0, 250, 255, 255, 0);
    // Rows 4 to 7 have no pilot and must equal the blank surface. The second check guards the
    // first: if text drawing did nothing, both pictures would be equally empty and would match.
    for (int32_t row = 0; row < 8; ++row) {
        EXPECT_EQ(RowPixels(Work(), row), RowPixels(expected.get(), row)) << "row " << row;
        if (row < 4) {
            EXPECT_NE(RowPixels(Work(), row), RowPixels(blank, row)) << "row " << row << " shows its pilot";
        }
    }
}

TEST_F(LogonPage, ALockedPageTakesNoClickOrHover) {
    WriteFile({fixtures::FullPilot("Ace")});
    Send(kMenuDraw);
    page.transitionLock = 1;
    Click("row1 box");
    Send(kMenuHover, "main");
    EXPECT_EQ(Frame("msg window"), 0);
    EXPECT_EQ(Frame("main"), 0);
    Click("exit");
    EXPECT_EQ(page.switchPending, 0);
}

// The two lights are gated by earlier clicks: logon needs a chosen pilot, the removal's
// confirmation needs "remove lite" first. They show by visibility, whereas "exit" lights by its
// frame and needs no condition.
TEST_F(LogonPage, HoversLightTheLogonAndRemovalOnlyWhenOffered) {
    WriteFile({fixtures::FullPilot("Ace")});
    Send(kMenuDraw);
    Send(kMenuHover, "confirm lite");
    EXPECT_EQ(Visible("confirm lite"), 0) << "no pilot chosen";
    Send(kMenuHover, "exit");
    EXPECT_EQ(Frame("exit"), 1);
    Click("row1 box");
    Send(kMenuHover, "confirm lite");
    EXPECT_EQ(Visible("confirm lite"), 1);
    Send(kMenuHover, "confirm remove lite");
    EXPECT_EQ(Visible("confirm remove lite"), 0) << "removal not asked for";
    Click("remove lite");
    Send(kMenuHover, "confirm remove lite");
    EXPECT_EQ(Visible("confirm remove lite"), 1);
}

TEST_F(LogonPage, LeavingByTheStripEndsTheEntryAndFreesTheRoster) {
    Send(kMenuDraw);
    Click("row2 box");
    Type("abc");
    // Drops the sounds of the row click and the letters, so the one counted next comes from
    // "prev".
    Sounds(9);
    Click("prev");
    EXPECT_EQ(Sounds(9), 1);
    EXPECT_TRUE(RowBlank(1));
    EXPECT_EQ(page.screenData, nullptr);
    EXPECT_EQ(page.nextPageId, page.backPageId);
    EXPECT_EQ(page.backSkipOnce, 1);
    // The roster is already freed when this key arrives, so the handler has to take a key without
    // it.
    Type("d");  // no entry any more
    EXPECT_TRUE(RowBlank(1));

    Send(kMenuDraw);
    Click("main");
    EXPECT_EQ(page.nextPageId, 4);
    EXPECT_EQ(page.transitionLock, 1);
    EXPECT_EQ(page.switchDelay, 1500);
}

class LogonSurfaces : public LogonPage {
protected:
    // Skips LogonPage::SetUp, which would open the full archive, so each test can call Open with
    // one surface left out. The inherited TearDown still destroys the page.
    void SetUp() override { MenuTest::SetUp(); }
    // A failed load must return 0, put its own text last among the reports and leave no roster
    // behind. The check for an empty list comes first because back() needs an element.
    void ExpectFailure(const char* report) {
        EXPECT_EQ(Send(kMenuDraw), 0);
        ASSERT_FALSE(Reports().empty());
        EXPECT_EQ(Reports().back(), Line(report));
        EXPECT_EQ(page.screenData, nullptr);
    }
};

TEST_F(LogonSurfaces, AMissingWorkSurfaceFailsTheMessage) {
    Open(false, true);
    ExpectFailure("1001-sel_SA_LOGON load work surface failed");
}

TEST_F(LogonSurfaces, AMissingBlankSurfaceFailsTheMessage) {
    Open(true, false);
    ExpectFailure("1002-sel_SA_LOGON load Blank surface failed");
}

}  // namespace
