// The two-player screens on their built pages: the host (30) and the caller (43) on two
// worlds, their settings blobs carried between them by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/kernel/radio_chat_lines.h"
#include "frontend/handlers/network_screen_services.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_builders.h"
#include "tests/frontend/handlers/network_screen_fixture.h"

using namespace menu_fixture;
using namespace network_screen_fixture;

namespace {

// Two different ids, so that a record shows whose it is; the host's appears in the bytes as 0x01,
// 0x10.
constexpr uint32_t kHostId = 0x1001, kJoinerId = 0x2002;

// Runs both players in one process, each with a world, a page and a recording sender. Nothing
// passes between them until Exchange carries the blobs over, so a test can look at the moment when
// one side knows something the other does not. The menu result, however, is a single value shared
// by both.
class ModemScreens : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        OpenArt({{"Pic_ModemSerialMenu.BMP", SolidBmp(640, 2400, 0x102030)}});
        blt = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        PageSurfaceContext(&display, blt);
        // A global pointer to a member of this fixture; TearDown clears it before the member goes.
        networkScreenServices = &services;
        InitModemHostPage(&host.page, host.world);
        InitModemJoinPage(&join.page, join.world);
        host.handler = sel_Modem_HOST_MsgScr;
        join.handler = sel_Modem_Join;
        // The pages must be built before their bitmap can be loaded, and a failed load ends the
        // test here instead of in every later expectation.
        ASSERT_EQ(dd_loadpage(&host.page), 1);
        ASSERT_EQ(dd_loadpage(&join.page), 1);
    }
    void TearDown() override {
        networkScreenServices = nullptr;
        MenuTest::TearDown();
    }

    // Hands the blobs each machine sent since the last exchange to the other, which answers
    // with one net update per round, as the menu process does.
    void Exchange(int rounds = 2) {
        // In a round the caller hears the host first, so a blob it sends in answer goes back in
        // the same round, while an answer from the host waits for the next one. Hence two rounds
        // by default.
        for (int r = 0; r < rounds; ++r) {
            Deliver(host, join, hostSeen);
            Deliver(join, host, joinSeen);
        }
    }
    // seen counts the sender's blobs already handed over and is kept between calls. With five
    // blobs sent and three seen, numbers 3 and 4 are taken in order and one net update follows for
    // both.
    void Deliver(Machine& from, Machine& to, size_t& seen) {
        const std::vector<Bytes> blobs = from.sender.Of(kNetSessionBlob);
        // Without a new blob the receiver gets no update either.
        if (blobs.size() == seen) return;
        for (; seen < blobs.size(); ++seen) {
            const platform::MemoryBlock block = Block(blobs[seen]);
            TakeModemSessionBlob(&to.page, &block);
        }
        EXPECT_EQ(to.Send(kMenuNetUpdate), 1);
    }
    // Empty when nothing has been sent, so a test that indexes the result needs a sent blob first.
    static Bytes LastBlob(const Machine& m) {
        const std::vector<Bytes> blobs = m.sender.Of(kNetSessionBlob);
        return blobs.empty() ? Bytes{} : blobs.back();
    }
    // Dereferenced without a check: the page must have been drawn, and the host's "main" must not
    // have freed the settings yet.
    static TwoPlayerSettings& Settings(Machine& m) { return *dynamic_cast<TwoPlayerSettings*>(m.page.screenData.get()); }
    // The draw creates each page's settings, and the host's draw also sends its first records, so
    // this comes before any click or exchange.
    void Enter() {
        EXPECT_EQ(host.Send(kMenuDraw), 1);
        EXPECT_EQ(join.Send(kMenuDraw), 1);
    }
    // A blob from the host as its screen would send it, for the join page.
    static Bytes HostBlob(uint8_t miles, uint32_t feet, uint8_t aircraft, uint8_t centre, uint8_t wing, uint8_t ready) {
        // A blob has 128 bytes, and those not set stay 0. The four bytes from 16 hold the
        // altitude, the others used here are single bytes. The caller's own fields are left at 0,
        // as these tests look at the host's.
        Bytes b(128, 0);
        b[14] = miles;
        Put32(b, 16, feet);
        b[120] = aircraft;
        b[122] = centre;
        b[123] = wing;
        b[126] = ready;
        return b;
    }

    CBltManager* blt = nullptr;
    ScreenServices services;
    Kernel k2;
    // Declared after both kernels because each machine is built on one of them; the last argument
    // marks the host.
    Machine host{k, kHostId, true};
    Machine join{k2, kJoinerId, false};
    // How many blobs of the host and of the caller have been delivered so far.
    size_t hostSeen = 0, joinSeen = 0;
};

// Plays a whole setup from the first choice to the launch. Each side edits its own half, the blobs
// carry it over, and after both are ready the two worlds must hold the same options apart from how
// a missing weapon is written.
TEST_F(ModemScreens, BothReadyEachLaunchesWithTheHostsOptionsAndBothPlayersChoices) {
    Enter();
    // The host: aircraft 2 (carries everything), the USA centre weapon, then no wing weapon
    // after the whole cycle; 4 miles and 13000 feet.
    host.Click("host AC rt btn");
    host.Click("host AC rt btn");
    host.Click("host ctr wpn rt btn");
    for (int i = 0; i < 4; ++i) host.Click("host wing wpn rt btn");
    // One click gives 4 miles, shown as frame 1; a second would give 6. The two altitude clicks
    // end at 13000 feet, frame 2.
    host.Click("separation btn");
    host.Click("altitude btn");
    host.Click("altitude btn");
    // The caller: aircraft 13 (the last frame), which cannot carry the Daduz centre weapon, and
    // the first Daduz wing weapon.
    join.Click("join AC lt btn");
    join.Click("join ctr wpn rt btn");
    join.Click("join wing wpn rt btn");
    Exchange();
    EXPECT_EQ(join.Frame("separation distance"), 1);
    EXPECT_EQ(join.Frame("altitude distance"), 2);
    EXPECT_EQ(join.Showing("host AC"), 2);
    // The frame is not always the aircraft's number: 13 shows as frame 9, while 2 shows as frame
    // 2.
    EXPECT_EQ(host.Showing("join AC"), 9);
    // Frame 2 is the barred picture, for a weapon the chosen aircraft cannot carry.
    EXPECT_EQ(host.Showing("join ctr wpn Daduz"), 2);
    EXPECT_EQ(host.Showing("join wing wpn Daduz"), 1);
    EXPECT_EQ(GetMenuResult(), kMenuStay);

    host.Click("host ready");
    // Being ready cannot be taken back by the same button: it is disabled, and the launch button
    // is enabled.
    EXPECT_EQ(host.Frame("host ready"), 2);
    EXPECT_FALSE(host.page.enabled[host.Element("host ready")]);
    EXPECT_TRUE(host.page.enabled[host.Element("launch tube btn")]);
    join.Click("join ready");
    EXPECT_EQ(GetMenuResult(), kMenuStay) << "neither has seen the other ready yet";
    // One round is enough: the caller learns that the host is ready, then the host learns the same
    // of the caller.
    Exchange(1);
    EXPECT_EQ(GetMenuResult(), kMenuFly);

    // The shared menu result does not tell whether one screen launched or both, so each world is
    // checked for its options and mode.
    for (Machine* m : {&host, &join}) {
        const HostOptions& o = m->world->hostOptions;
        SCOPED_TRACE(m->page.pageId);
        EXPECT_EQ(o.aircraftFirst, 2u);
        EXPECT_EQ(o.aircraftSecond, 13u);
        EXPECT_EQ(o.distanceMiles, 4u);
        EXPECT_EQ(o.altitudeFirst, 13000u);
        EXPECT_EQ(o.altitudeSecond, 13000u);
        EXPECT_EQ(m->world->gameMode, uint32_t(kModeTwoPlayer));
        EXPECT_EQ(m->world->currentPage, uint32_t(m->page.pageId));
    }
    // Stores: host wing, host centre, caller wing, caller centre. None is 0 on the own side and
    // 10 when the other side chose none.
    EXPECT_EQ(std::vector<int32_t>(host.world->hostOptions.stores, host.world->hostOptions.stores + 4),
              (std::vector<int32_t>{0, 4, 6, 0}));
    // The first store alone differs from the host's list. The host's wing cycle ended on none,
    // which is 0 in its own world and 10 here; the caller's barred centre weapon is 0 in both.
    EXPECT_EQ(std::vector<int32_t>(join.world->hostOptions.stores, join.world->hostOptions.stores + 4),
              (std::vector<int32_t>{10, 4, 6, 0}));
}

// The caller is ready first, which must not stop the host's later changes from reaching it, nor
// may those changes undo its readiness. The host's own readiness is what freezes the options.
TEST_F(ModemScreens, HostOptionsReachTheReadyCallerUntilTheHostIsReady) {
    Enter();
    join.Click("join ready");
    Exchange();
    host.Click("separation btn");
    host.Click("separation btn");
    Exchange();
    EXPECT_EQ(join.world->hostOptions.distanceMiles, 6u);
    EXPECT_EQ(join.Frame("separation distance"), 2);
    EXPECT_EQ(join.Frame("join ready"), 2) << "the host's blob keeps the caller ready";

    host.Click("host ready");
    // A third step would move the separation away from 6 if the host were not ready.
    host.Click("separation btn");
    EXPECT_EQ(Settings(host).separationMiles, 6u) << "frozen once ready";
    EXPECT_EQ(host.Frame("separation distance"), 2);
}

// Weapons belong to the aircraft they were chosen for, so a new aircraft starts without any, and
// the other machine has to hide them as well.
TEST_F(ModemScreens, AnAircraftChangeClearsThatPlayersWeaponsOnBothMachines) {
    Enter();
    host.Click("host AC rt btn");
    host.Click("host AC rt btn");
    host.Click("host ctr wpn rt btn");
    host.Click("host wing wpn rt btn");
    Exchange();
    EXPECT_EQ(join.Showing("host ctr wpn USA"), 0);
    EXPECT_EQ(join.Showing("host wing wpn USA"), 1);
    EXPECT_EQ(join.world->hostOptions.stores[1], 4);

    host.Click("host AC rt btn");
    // 9 stands for no choice made yet, the value also sent on entering. It differs from 10, the
    // none that the wing buttons reach at the end of their cycle.
    EXPECT_EQ(LastBlob(host)[122], 9);
    EXPECT_EQ(LastBlob(host)[123], 9);
    EXPECT_EQ(host.world->hostOptions.stores[1], 0);
    Exchange();
    for (const char* name : {"host ctr wpn USA", "host ctr wpn Daduz", "host wing wpn USA", "host wing wpn Daduz"})
        EXPECT_FALSE(join.Shown(name)) << name;
    EXPECT_EQ(join.world->hostOptions.stores[0], 0);
    EXPECT_EQ(join.world->hostOptions.stores[1], 0);
}

TEST_F(ModemScreens, ACentreWeaponTheAircraftCannotCarryShowsBarredAndSendsNone) {
    Enter();
    ASSERT_EQ(host.Showing("host AC"), 0);  // aircraft 0 carries only wing weapon 1
    host.Click("host ctr wpn rt btn");
    EXPECT_EQ(host.Showing("host ctr wpn USA"), 2);
    // The player sees the barred weapon, but 0 is sent and stored, so the other side is not told
    // of a weapon that cannot be carried.
    EXPECT_EQ(LastBlob(host)[122], 0);
    EXPECT_EQ(host.world->hostOptions.stores[1], 0);
}

// Weapon numbers and frames run in different orders: the right button sends 1, 3, 2 and then 10,
// while the frames go 1, 2, 3 and 0.
TEST_F(ModemScreens, TheUsaWingButtonsCycleFromHidden) {
    Enter();
    host.Click("host AC rt btn");
    host.Click("host AC rt btn");  // aircraft 2
    std::vector<int> weapons, frames;
    for (int i = 0; i < 4; ++i) {
        host.Click("host wing wpn rt btn");
        weapons.push_back(LastBlob(host)[123]);
        frames.push_back(host.Showing("host wing wpn USA"));
    }
    EXPECT_EQ(weapons, (std::vector<int>{1, 3, 2, 10}));
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0}));
    // Going to another aircraft and back clears the weapons, so the left button can be tried from
    // the hidden state. It enters the cycle from the far end: weapon 2, frame 3.
    host.Click("host AC lt btn");
    host.Click("host AC rt btn");
    EXPECT_FALSE(host.Shown("host wing wpn USA"));
    host.Click("host wing wpn lt btn");
    EXPECT_EQ(host.Showing("host wing wpn USA"), 3);
    EXPECT_EQ(LastBlob(host)[123], 2);
}

// What a received blob may carry, and what the caller's screen keeps of it.
TEST_F(ModemScreens, ReceivedValuesAreHeldToWhatTheScreensOffer) {
    // The first five values go into the blob, the kept ones are what the settings must hold
    // afterwards.
    struct Case {
        uint8_t miles;
        uint32_t feet;
        uint8_t aircraft, centre, wing;
        uint32_t keptMiles, keptFeet, keptCentre, keptWing;
        int32_t aircraftFrame;
    };
    // Values at both edges and just outside them. Miles outside 1 to 6 become 6, feet outside 3000
    // to 13000 become 3000, a weapon not on offer becomes 10, and aircraft 200 shows frame 0. So 7
    // miles at 2999 feet are kept as 6 miles at 3000 feet.
    const Case cases[] = {
        {4, 9000, 2, 4, 1, 4, 9000, 4, 1, 2},     {0, 3000, 2, 7, 6, 6, 3000, 7, 6, 2},
        {7, 2999, 12, 9, 9, 6, 3000, 9, 9, 8},    {1, 13001, 200, 8, 11, 1, 3000, 10, 10, 0},
        {6, 13000, 0, 255, 10, 6, 13000, 10, 10, 0},
    };
    join.Send(kMenuDraw);
    for (const Case& c : cases) {
        // One number names the failing case: 7 miles and 2999 feet give 702999.
        SCOPED_TRACE(int(c.miles) * 100000 + int(c.feet));
        const platform::MemoryBlock blob = Block(HostBlob(c.miles, c.feet, c.aircraft, c.centre, c.wing, 0));
        TakeModemSessionBlob(&join.page, &blob);
        // Read before the net update, which shows that the limits are applied when the blob is
        // taken. The update then carries the kept values to the screen and to the world's options.
        const TwoPlayerSettings& s = Settings(join);
        EXPECT_EQ(s.separationMiles, c.keptMiles);
        EXPECT_EQ(s.startAltitude, c.keptFeet);
        EXPECT_EQ(s.hostCentreWeapon, c.keptCentre);
        EXPECT_EQ(s.hostWingWeapon, c.keptWing);
        join.Send(kMenuNetUpdate);
        EXPECT_EQ(join.Showing("host AC"), c.aircraftFrame);
        EXPECT_EQ(join.world->hostOptions.distanceMiles, c.keptMiles);
    }
}

TEST_F(ModemScreens, AReceivedBlobNeverClearsAReadyFlag) {
    join.Send(kMenuDraw);
    // The order matters: the first blob sets the flag, and the second, with 0, must leave it and
    // the ready picture alone.
    for (uint8_t ready : {1, 0}) {
        const platform::MemoryBlock blob = Block(HostBlob(2, 3000, 1, 9, 9, ready));
        TakeModemSessionBlob(&join.page, &blob);
        join.Send(kMenuNetUpdate);
        EXPECT_EQ(Settings(join).hostReady, 1u);
        EXPECT_EQ(join.Frame("host ready"), 2);
    }
}

// The host owns the session. Its "main" sends one last blob, shuts the connection down and frees
// the settings; the caller's "main" sends nothing, shuts nothing down and keeps its settings.
TEST_F(ModemScreens, TheHostsMainSendsItsBlobThenEndsTheSessionTheCallersOnlyLeaves) {
    Enter();
    const size_t before = host.sender.sent.size();
    host.Click("main");
    ASSERT_EQ(host.sender.sent.size(), before + 1);
    EXPECT_EQ(host.sender.sent.back()[0], kNetSessionBlob);
    EXPECT_EQ(services.calls, "shutdown ");
    EXPECT_EQ(host.page.screenData, nullptr);
    EXPECT_EQ(host.page.nextPageId, 4);
    EXPECT_TRUE(Reports().empty());

    services.shutdownResult = 1;
    // The first "main" freed the settings, so the page is entered again before the second. A
    // shutdown result other than 0 is reported.
    host.Send(kMenuDraw);
    host.Click("main");
    EXPECT_EQ(Reports(), std::vector<std::string>{Line("HostMenu: Termination of connection failed")});

    // Forgets the host's shutdowns, so an empty record below speaks for the caller.
    services.calls.clear();
    const size_t joinBefore = join.sender.sent.size();
    join.Click("main");
    EXPECT_EQ(services.calls, "");
    EXPECT_EQ(join.sender.sent.size(), joinBefore);
    EXPECT_NE(join.page.screenData, nullptr);
    EXPECT_TRUE(join.page.switchPending);
    EXPECT_EQ(join.page.nextPageId, 4);
}

TEST_F(ModemScreens, ALostConnectionGivesOneBoxAndTheScreenStays) {
    Enter();
    host.world->netSessionEnded = 1;
    EXPECT_EQ(host.Send(kMenuNetUpdate), 1);
    // The first update reports and clears the flag, so this one must stay silent.
    EXPECT_EQ(host.Send(kMenuNetUpdate), 1);
    EXPECT_EQ(Reports(), std::vector<std::string>{Line("Interactivity connection lost")});
    EXPECT_EQ(host.world->netSessionEnded, 0u);
    EXPECT_FALSE(host.page.switchPending);
}

TEST_F(ModemScreens, WithoutItsBackgroundAScreenReportsAndDoesNothing) {
    // The bitmaps loaded in SetUp are taken away. Each handler must then stop before it creates
    // settings or sends a record.
    host.page.bitmap.reset();
    join.page.bitmap.reset();
    EXPECT_EQ(host.Send(kMenuDraw), 0);
    EXPECT_EQ(join.Send(kMenuDraw), 0);
    EXPECT_EQ(Reports(), (std::vector<std::string>{Line("1001-sel_Modem_HOST_MsgScr load work surface failed"),
                                                   Line("1001-sel_Modem_Join load work surface failed")}));
    EXPECT_TRUE(host.sender.sent.empty());
    EXPECT_EQ(host.page.screenData, nullptr);
}

// The menus' chat as the chat box reads it.
class ChatLines : public RadioChatLines {
public:
    int32_t Channel() const override { return 100; }
    // Both change flags stay false although the test alters the history, so the box has to be
    // redrawn on a net update without relying on them.
    bool TextChanged() const override { return false; }
    bool NameChanged() const override { return false; }
    // A line past the end is an empty text, not null, so the reader may ask for more lines than
    // there are.
    const char* Line(int32_t i) const override { return i < int32_t(history.size()) ? history[size_t(i)].c_str() : ""; }
    Colour LineColour(int32_t) const override { return {255, 255, 255}; }
    int32_t HistoryCount() const override { return int32_t(history.size()); }
    const char* Addressee() const override { return ""; }
    const char* InputLine() const override { return typed.c_str(); }
    Colour InputColour() const override { return {255, 255, 0}; }
    bool Typing() const override { return typing; }
    bool NameEntry() const override { return false; }
    // With the cursor on, the typed row shows ink even when the typed text is empty.
    bool CursorOn() const override { return true; }

    std::vector<std::string> history;
    std::string typed;
    bool typing = false;
};

TEST_F(ModemScreens, TheChatBoxShowsTheNewestFourLinesAndTheTypedOneWithItsCursor) {
    ChatLines chat;
    host.world->chatLines = &chat;
    host.Send(kMenuDraw);
    const int32_t e = host.Element("chat box work");
    // The text rows of the box that hold any ink, 1 to 5, as digits.
    auto inkedRows = [&] {
        platform::SurfaceDesc desc;
        EXPECT_TRUE(platform::Succeeded(host.page.bitmap->Lock(nullptr, &desc, 0)));
        const auto* top = reinterpret_cast<const uint16_t*>(desc.pixels + host.page.srcTop[e][0] * desc.pitch);
        // The top left pixel of the box stands for the background, so no text may touch it; a
        // pixel that differs counts as ink.
        const uint16_t background = top[host.page.srcLeft[e][0]];
        std::string rows;
        for (int32_t row = 0; row < 5; ++row) {
            bool ink = false;
            for (int32_t y = host.page.srcTop[e][0] + 14 * row; y < host.page.srcTop[e][0] + 14 * row + 14; ++y) {
                const auto* line = reinterpret_cast<const uint16_t*>(desc.pixels + y * desc.pitch);
                for (int32_t x = host.page.srcLeft[e][0]; x < host.page.srcRight[e][0]; ++x) ink = ink || line[x] != background;
            }
            if (ink) rows += char('1' + row);
        }
        host.page.bitmap->Unlock();
        return rows;
    };
    chat.history = {"one", "two"};
    host.Send(kMenuNetUpdate);
    EXPECT_EQ(inkedRows(), "12");
    EXPECT_TRUE(host.page.dirty[e]);
    // The newest four of six lines begin at index 2: "three", "four" and "five" fill rows 1 to 3,
    // and the empty last line leaves row 4 without ink.
    chat.history = {"", "", "three", "four", "five", ""};  // rows show lines 2 to 5
    chat.typing = true;
    host.Send(kMenuNetUpdate);
    EXPECT_EQ(inkedRows(), "1235") << "the box is cleaned first; the cursor alone fills the typed row";
    // The chat is a local object, so the world must let go of it before the test ends.
    host.world->chatLines = nullptr;
}

// The records as another machine reads them, written out by hand.
TEST_F(ModemScreens, TheRecordsSentHaveTheirBytes) {
    // Set before the draw, because the page takes its starting settings from the world's options
    // and sends them straight away.
    host.world->hostOptions.distanceMiles = 4;
    host.world->hostOptions.altitudeFirst = 9000;
    host.world->hostOptions.aircraftFirst = 12;
    host.Send(kMenuDraw);
    host.Click("host ready");
    // The draw sends the first two records and the ready click the third.
    ASSERT_EQ(host.sender.sent.size(), 3u);
    EXPECT_EQ(host.sender.sent[0], (Bytes{12, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x10, 0, 0}));
    Bytes blob(128, 0);
    blob[0] = 1;
    blob[8] = 0x01;
    blob[9] = 0x10;
    blob[14] = 4;
    // 9000 is 0x2328 and goes low byte first: 0x28, then 0x23.
    blob[16] = 0x28;  // 9000
    blob[17] = 0x23;
    blob[120] = 12;
    blob[121] = 7;
    // No weapon has been chosen yet, so all four carry 9.
    blob[122] = blob[123] = blob[124] = blob[125] = 9;
    EXPECT_EQ(host.sender.sent[1], blob);
    // Becoming ready changes this one byte and nothing else in the blob.
    blob[126] = 1;
    EXPECT_EQ(host.sender.sent[2], blob);
    for (uint32_t to : host.sender.addressees) EXPECT_EQ(to, 0u);
}

}  // namespace
