/*
 * Runs whole logins through BeginSession against test servers on loopback, with a script in the
 * player's place at each dialog, and checks on its own how the ticket server's address is chosen.
 * A session test fills in `game` and `tickets`, Serve turns them into the answers of a game server
 * and a ticket server, and Session sets the dialog script and logs in. Run does both for the
 * fixture's own pair of servers. What happened is then read from the result, the recorded message
 * boxes, the sockets still open and the messages the servers heard. Answers replaced with On have
 * to be set after Serve.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "net/online/login_host.h"
#include "net/online/symain.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/video/display_device.h"
#include "platform/video/png_writer.h"
#include "platform/video/surface.h"
#include "platform/video/text.h"
#include "tests/fixtures/log_capture.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/net/online/online_fixture.h"

using namespace online;
using platform::Dialog;
using platform::MessageBoxAnswer;

namespace {

// A configuration folder of the test's own, where "tickip" lives beside the settings.
class ConfigFolder {
public:
    // The counter gives each instance in the process a new folder: config-0, config-1 and so on.
    // The inner folder is made here because an ofstream creates a file but not the folders above
    // it.
    ConfigFolder() {
        static int count = 0;
        const char* scratch = std::getenv("TEST_TMPDIR");
        root_ = std::string(scratch ? scratch : "/tmp") + "/config-" + std::to_string(count++);
        std::filesystem::create_directories(root_ + "/vavezurodu");
        // The value is copied before setenv runs, as the text getenv points to may change once the
        // environment does.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old) old_ = old;
        // Tells a variable that was not set from one set to an empty text, which `old_` alone
        // could not; the destructor restores the two differently.
        hadOld_ = old != nullptr;
        ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    }
    ~ConfigFolder() {
        if (hadOld_)
            ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        // With an error code remove_all reports a failure instead of throwing it, and an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // Binary mode keeps the case's line ends as given, "\r\n" included. The stream is a temporary,
    // so the file is written and closed before this returns and the lookup can read it at once.
    void WriteLoginHost(const std::string& text) const {
        std::ofstream(platform::Settings::ConfigDir() + "/" + kLoginHostFile, std::ios::binary) << text;
    }

private:
    std::string root_;
    std::string old_;
    bool hadOld_ = false;
};

TEST(LoginHost, TheSettingsThenTickipThenTheCallersServer) {
    ConfigFolder config;
    ScopedSetting host(platform::kSettingOnlineTicketHost, "tickets.example.net");
    struct Case {
        const char* file;  // null: no file
        const char* overrideHost;
        const char* overridePort;
        const char* wantHost;
        uint16_t wantPort;
    } cases[] = {
        {nullptr, nullptr, nullptr, "tickets.example.net", 7021},
        {"10.0.0.5\n", nullptr, nullptr, "10.0.0.5", 7021},
        {"10.0.0.5", nullptr, nullptr, "10.0.0.5", 7021},
        {"10.0.0.5\n7022\n", nullptr, nullptr, "10.0.0.5", 7022},
        {"10.0.0.5\r\n7022\r\n", nullptr, nullptr, "10.0.0.5", 7022},
        {"10.0.0.5\n0\n", nullptr, nullptr, "10.0.0.5", 7021},
        {"10.0.0.5\n65536\n", nullptr, nullptr, "10.0.0.5", 7021},
        {"10.0.0.5\n65535\n", nullptr, nullptr, "10.0.0.5", 65535},
        {"10.0.0.5\n70x1\n", nullptr, nullptr, "10.0.0.5", 7021},
        {"10.0.0.5\n 7022\n", nullptr, nullptr, "10.0.0.5", 7021},
        {"10.0.0.5\n7022\n", "arena.example.org", "7555", "arena.example.org", 7555},
        {"10.0.0.5\n7022\n", "", "7555", "10.0.0.5", 7022},
        {nullptr, "arena.example.org", "bad", "arena.example.org", 7021},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        // Without this a row with no file would read the one an earlier row left behind.
        std::filesystem::remove(platform::Settings::ConfigDir() + "/" + kLoginHostFile);
        if (c.file) config.WriteLoginHost(c.file);
        const TicketServerAddress address = TicketServerAddressFor(c.overrideHost, c.overridePort);
        EXPECT_EQ(address.host, c.wantHost);
        EXPECT_EQ(address.port, c.wantPort);
    }
    // The port setting stands in for 7021; the file in the working folder is not read.
    std::filesystem::remove(platform::Settings::ConfigDir() + "/" + kLoginHostFile);
    ScopedSetting port(platform::kSettingOnlineTicketPort, "7030");
    // The decoy differs from the settings in both host and port, so reading either line of it
    // would fail a check below.
    std::ofstream(kLoginHostFile) << "elsewhere.example\n1\n";
    const TicketServerAddress address = TicketServerAddressFor(nullptr, nullptr);
    std::filesystem::remove(kLoginHostFile);
    EXPECT_EQ(address.host, "tickets.example.net");
    EXPECT_EQ(address.port, 7030);
}

// The arenas stand in neither name order nor game id order, so a sorted list can't come about by
// chance. By name they run Bay, Cove, Delta, North, Reef, which puts Delta (game id 103) at index
// 2. Bay's 16 players fill its 16 places; the last number is the rate in cents.
std::vector<nettest::Arena> FiveArenas() {
    return {{"k-reef", "Reef", 105, 32, 10, 1250},
            {"k-bay", "Bay", 102, 16, 16, 5},
            {"k-north", "North", 104, 8, 1, 0},
            {"k-delta", "Delta", 103, 12, 2, 300},
            {"k-cove", "Cove", 101, 20, 19, 99}};
}

// BeginSession against the test servers, with the dialogs answered by the test's script.
class SessionTest : public OnlineTest {
protected:
    using Script = std::function<void(Dialog&)>;

    // The base set-up goes first because it sets the poll to 50 ms and would undo the longer one
    // set here.
    void SetUp() override {
        OnlineTest::SetUp();
        // A list of 34 arenas and their rates comes in a wait of ten polls.
        SetOnlinePollMsForTests(100);
        tickets.arenas = FiveArenas();
    }
    void TearDown() override {
        platform::SetDialogResponder(nullptr);
        OnlineTest::TearDown();
    }

    // Sets both servers' answers from `game` and `tickets`; a test may then replace some.
    void Serve(nettest::ProtocolServer& games, nettest::ProtocolServer& ticketer) {
        // The tickets name the game server's port, so it has to be in `tickets` before the ticket
        // server gets its answers.
        nettest::ServeGame(games, game);
        tickets.gamePort = games.port();
        nettest::ServeTickets(ticketer, tickets);
    }
    // Runs one login and returns BeginSession's result. Either script may be empty; a call sign
    // dialog is counted even then, so a test can tell that none came up.
    int Session(nettest::ProtocolServer& ticketer, Script arenaScript, Script callsignScript = {}) {
        // The responder refers to this call's own parameters, so it is good only until Session
        // returns. Each Session sets a new one and TearDown takes the last one out.
        platform::SetDialogResponder([&](Dialog& d) {
            if (d.TemplateId() == kArenaDialogId && arenaScript) arenaScript(d);
            if (d.TemplateId() == kCallsignDialogId) {
                ++callsignDialogs;
                if (callsignScript) callsignScript(d);
            }
        });
        // `info` holds only a pointer to these characters, so the string needs a name that lasts
        // through BeginSession.
        const std::string port = std::to_string(ticketer.port());
        const ServerInfo info{"127.0.0.1", port.c_str()};
        return BeginSession("Pilot", "hunter2", nullptr, &info);
    }
    // A test that replaces an answer calls Serve itself and sets `served`; serving again here
    // would put the standard answers over the replaced one.
    int Run(Script arenaScript, Script callsignScript = {}) {
        if (!served) Serve(gameServer, ticketServer);
        return Session(ticketServer, std::move(arenaScript), std::move(callsignScript));
    }
    // Joins the item of `name` with the join button.
    static Script Join(const std::string& name) {
        // The name is captured by value because the script runs after Join has returned. With no
        // item of that name the selection stays as it was, and the button is clicked all the same.
        return [name](Dialog& d) {
            for (int32_t i = 0; i < d.ListItemCount(kArenaListId); ++i)
                if (d.ListItemText(kArenaListId, i) == name) d.SetSelection(kArenaListId, i);
            d.Click(kJoinButtonId);
        };
    }
    static Script Answer(const std::string& callsign) {
        return [callsign](Dialog& d) {
            d.SetText(kCallsignEditId, callsign);
            d.Click(kCallsignOkId);
        };
    }
    // One line a box, in the order shown, so comparing the whole list also checks that no box came
    // twice, out of order or unasked.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Box& b : boxes) texts.push_back(b.title + ": " + b.text);
        return texts;
    }

    // The pair that Run uses. Tests that log in several times make a new pair for each login, so
    // that messages and connections are counted from nothing.
    nettest::ProtocolServer gameServer;
    nettest::ProtocolServer ticketServer;
    nettest::TicketService tickets;
    bool served = false;
    int callsignDialogs = 0;
};

// Column 1 shows the rate, turned from cents into dollars: 1250 becomes "$ 12.50" and 5 becomes "$
// 0.05". Column 2 shows the players now in the arena.
TEST_F(SessionTest, TheArenaListIsSortedWithItsRatesAndPlayersAndASelectionIsNeeded) {
    std::vector<std::string> rows;
    // The two log checks at the end look for debug lines, so the switch has to be on before the
    // session starts.
    NetLogSetSwitch(NET_DEBUG, true);
    LogCapture log;
    const int result = Run([&](Dialog& d) {
        for (int32_t i = 0; i < d.ListItemCount(kArenaListId); ++i)
            rows.push_back(d.ListItemText(kArenaListId, i) + " | " + d.ListCellText(kArenaListId, i, 1) + " | " +
                           d.ListCellText(kArenaListId, i, 2));
        // The list opens with its first row chosen, so the script has to take the selection away
        // with -1 to reach the message about selecting an arena.
        EXPECT_EQ(d.Selection(kArenaListId), 0);
        EXPECT_EQ(d.ListFocusItem(kArenaListId), 0);
        d.SetSelection(kArenaListId, -1);
        d.Click(kJoinButtonId);
        EXPECT_FALSE(d.Ended());
        d.Click(platform::kIdCancel);
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(rows, (std::vector<std::string>{"Bay | $ 0.05 | 16", "Cove | $ 0.99 | 19", "Delta | $ 3.00 | 2",
                                              "North | $ 0.00 | 1", "Reef | $ 12.50 | 10"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Vavezurodu: Please select an arena."}));
    // Cancelling also closes the ticket server's connection, and no ticket had been asked for by
    // then.
    EXPECT_EQ(OpenSockets(), 0);
    EXPECT_TRUE(ticketServer.MessagesOf(0, nettest::tk::kRequestTicket).empty());
    EXPECT_NE(log.Text().find("DEBUG(symain,"), std::string::npos);
    EXPECT_NE(log.Text().find("wnuiarsl WM_DESTROY"), std::string::npos);
}

// The dialogs as a player sees them over a black frame, saved as dialog_frames/arena_list.png and
// dialog_frames/callsign.png in the folder the test runs in: the first row chosen.
TEST_F(SessionTest, TheDialogsAsThePlayerSeesThem) {
    platform::DisplayDevice device;
    std::shared_ptr<platform::Surface> frame;
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
    desc.caps = platform::kCapsOffscreenPlain | platform::kCapsSystemMemory;
    desc.width = 640;
    desc.height = 480;
    // Draws the dialog on a new frame and writes it as a picture. The frame stays in `frame` after
    // the call, which the arena script needs to look at a pixel. An ASSERT in here leaves only the
    // lambda, not the test.
    auto save = [&](const Dialog& d, const std::string& name) {
        // A fresh frame each time, as the game shows its own frame under each dialog.
        ASSERT_EQ(device.CreateSurface(desc, &frame), platform::kVideoOk);
        std::unique_ptr<platform::DeviceContext> dc;
        ASSERT_EQ(frame->GetDC(&dc), platform::kVideoOk);
        d.Draw(*dc);
        frame->ReleaseDC(dc);
        std::filesystem::create_directories("dialog_frames");
        std::string error;
        EXPECT_TRUE(platform::SaveSurfacePng(*frame, "dialog_frames/" + name + ".png", &error)) << error;
    };
    // Starts at a value other than the expected colour, so the test fails if the arena script
    // never runs.
    uint16_t chosenRow = 0;
    // An empty call sign from the server is what brings up the second dialog.
    game.callsign = "";
    EXPECT_EQ(Run(
                  [&](Dialog& d) {
                      save(d, "arena_list");
                      // The list starts 18 dialog units down; its first row is the chosen one.
                      const platform::Rect list = d.MapDialogRect({7, 18, 179, 112});
                      const platform::Rect client = d.ClientBounds();
                      // Reads one 16-bit pixel, 4 rows below the list's top and 6 columns in from
                      // its right edge. The pitch counts bytes, so the row is found on the byte
                      // pointer and the cast to pixels comes before the column is added.
                      chosenRow = reinterpret_cast<const uint16_t*>(
                          frame->Pixels() +
                          size_t(client.top + list.top + 4) * size_t(frame->Pitch()))[client.left + list.right - 6];
                      Join("Delta")(d);
                  },
                  [&](Dialog& d) {
                      d.Type(kCallsignEditId, "osprey");
                      save(d, "callsign");
                      d.Click(kCallsignOkId);
                  }),
              0);
    EXPECT_EQ(chosenRow, 0x03DA) << "the chosen row's colour";
}

// 34 arenas arrive; the list keeps 33, whose names the server sent with control characters.
TEST_F(SessionTest, AThirtyFourthArenaIsNotShownAndControlCharactersShowAsBlanks) {
    tickets.arenas.clear();
    // As 7 and 34 share no factor, (i * 7) % 34 takes each value from 0 to 33 once: i = 1 gives
    // 107, and i = 5 gives 35 % 34 = 1, so 101. The names are thus all different and arrive
    // unsorted, and with three digits each their text order is also their number order.
    for (int i = 0; i < 34; ++i)
        tickets.arenas.push_back(
            {"k" + std::to_string(i), "Arena\t" + std::to_string(100 + (i * 7) % 34), uint32_t(200 + i), 8, 1, 100});
    std::vector<std::string> names;
    EXPECT_EQ(Run([&](Dialog& d) {
                  for (int32_t i = 0; i < d.ListItemCount(kArenaListId); ++i)
                      names.push_back(d.ListItemText(kArenaListId, i));
                  d.Click(platform::kIdCancel);
              }),
              -1);
    ASSERT_EQ(names.size(), 33u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The tab sent after "Arena" has become a blank.
    EXPECT_EQ(names[0].substr(0, 6), "Arena ");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(OpenSockets(), 0);
}

TEST_F(SessionTest, AFullArenaOrARefusedTicketKeepsTheListOpenWithItsText) {
    // A ticket number of 0 marks a refusal, whose text is shown to the player. Bay is full by its
    // own player count and gets a different text; Reef has room, so its join reaches the server
    // and is refused there.
    tickets.ticketNumber = 0;
    tickets.refusal = "Your account may not enter this arena.";
    EXPECT_EQ(Run([](Dialog& d) {
                  Join("Bay")(d);
                  Join("Reef")(d);
                  EXPECT_FALSE(d.Ended());
              }),
              -1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Vavezurodu: That arena is full. Please select another.",
                                                 "Vavezurodu: Your account may not enter this arena."}));
    EXPECT_EQ(OpenSockets(), 0);
    EXPECT_EQ(callsignDialogs, 0);
}

TEST_F(SessionTest, ADoubleClickJoinsAndTheServersCallSignSetsTheOwnId) {
    game.callsign = "Harier";
    // The double click both chooses the row and joins it, without the join button. The index
    // counts from 0.
    EXPECT_EQ(Run([](Dialog& d) { d.DoubleClickListItem(kArenaListId, 2); }), 0);
    const auto requests = ticketServer.MessagesOf(0, nettest::tk::kRequestTicket);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fields[2].number, 103);  // Delta, the third in name order
    EXPECT_EQ(GetOwnPlayerId(), idEncodeName("Harier"));
    EXPECT_EQ(callsignDialogs, 0);
    EXPECT_TRUE(boxes.empty());
    // The one socket left is the game connection; the ticket server's has been closed.
    EXPECT_EQ(OpenSockets(), 1);
}

// A client version of 100000 fits these rows. It is below a newest of 100001 but not below an
// oldest of 100000, so the update is optional; an oldest of 101000 makes it too old. Yes ends the
// login in both cases. No goes on after the optional prompt, but after the other it brings a
// second box and ends the login.
TEST_F(SessionTest, TheVersionPromptsGoOnOnlyForAnOptionalUpdateAnsweredNo) {
    const std::string optional =
        "Version Check: Warning: Your game is out of date.\nThis should not pose a problem, but you may be missing "
        "out\non some of the latest features from Nimbex Online.\nWould you like to download the latest version?";
    const std::string tooOld =
        "Version Check: Warning: Your game is out of date.\nWould you like to download the latest version?";
    const std::string cannot =
        "Version Check: You will not be able to continue until you download\nthe latest version of the game.";
    struct Case {
        uint32_t newest;
        // The lowest version the server still takes; a client below it can't go on, whatever the
        // player answers.
        uint32_t oldest;
        // False makes the server send a banner other than the one in the settings, which ends the
        // login without a box.
        bool ownBanner;
        MessageBoxAnswer answer;
        // When not empty, the address is added as a further line to the box that says the player
        // can't continue.
        const char* site;
        int result;
        std::vector<std::string> texts;
    } cases[] = {
        {100001, 100000, true, MessageBoxAnswer::No, "", 0, {optional}},
        {100001, 100000, true, MessageBoxAnswer::Yes, "", -1, {optional}},
        {100000, 101000, true, MessageBoxAnswer::Yes, "", -1, {tooOld}},
        {100000, 101000, true, MessageBoxAnswer::No, "", -1, {tooOld, cannot}},
        {100000,
         101000,
         true,
         MessageBoxAnswer::No,
         "https://ops.example/arena",
         -1,
         {tooOld, cannot + "\nFor more information, visit https://ops.example/arena."}},
        {100000, 100000, false, MessageBoxAnswer::Ok, "", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newest << " " << c.oldest << " " << c.site);
        nettest::ProtocolServer games, ticketer;
        game.newest = c.newest;
        game.oldest = c.oldest;
        game.banner = c.ownBanner ? Banner() : "Some other operator's line";
        Serve(games, ticketer);
        ScopedSetting site(platform::kSettingOnlineInfoUrl, c.site);
        // The one answer serves all the boxes of a row, so a row with two boxes answers both with
        // No.
        answer = c.answer;
        boxes.clear();
        EXPECT_EQ(Session(ticketer, Join("Delta")), c.result);
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_EQ(OpenSockets(), c.result == 0 ? 1 : 0);
        // A row that succeeds leaves its connection open, which would add one to the next row's
        // socket count.
        CloseGameConnection();
    }
}

// Without a call sign at the server the player gives one; a refusal keeps the dialog open with
// the server's text; an accepted one comes back in the server's next version data.
TEST_F(SessionTest, AnEmptyCallSignIsAskedForUntilTheServerTakesOne) {
    game.callsign = "";
    Serve(gameServer, ticketServer);
    served = true;
    // Held by pointer so that copies of the handler share one count, and atomic in case the server
    // calls it from another thread.
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The first call sign is refused. A later one is accepted, and the version data sent right
    // behind carries the call sign just received, from which the client takes its own id. `g` is a
    // copy of `game` as it stands here.
    gameServer.On(10, nettest::id::kSetPlayerId, [calls, g = game](const nettest::Heard& heard) {
        if (++*calls == 1) return std::vector<nettest::Answer>{nettest::SetPlayerIdResponse(false, "Taken, sorry.")};
        return std::vector<nettest::Answer>{nettest::SetPlayerIdResponse(true, ""),
                                            nettest::VersionData(g, heard.fields[1].bytes)};
    });
    bool stayedOpen = false;
    EXPECT_EQ(Run(Join("Delta"),
                  [&](Dialog& d) {
                      Answer("hawk")(d);
                      // Read inside the script, between the two tries, because by the end of the
                      // session the dialog has closed anyway.
                      stayedOpen = !d.Ended();
                      // Emptied so that the second try doesn't depend on what the refusal left in
                      // the field.
                      d.SetText(kCallsignEditId, "");
                      d.Type(kCallsignEditId, "kestrel");
                      d.Click(kCallsignOkId);
                  }),
              0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Error: Taken, sorry."}));
    const auto sent = gameServer.MessagesOf(10, nettest::id::kSetPlayerId);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].fields[0].bytes, "pilot");
    EXPECT_EQ(sent[0].fields[1].bytes, "hawk");
    // The seven typed letters go out as six, and the own id below is made from those six.
    EXPECT_EQ(sent[1].fields[1].bytes, "kestre");
    EXPECT_EQ(GetOwnPlayerId(), idEncodeName("kestre"));
    EXPECT_EQ(callsignDialogs, 1);
    EXPECT_EQ(OpenSockets(), 1);
    // The second try goes over the same game connection; the ticket is presented once for both.
    EXPECT_EQ(gameServer.MessagesOf(0, nettest::tk::kPresentTicket).size(), 1u);
}

// The call sign dialog comes up only after the game server's version data, so a game connection is
// already open when the player leaves, and it has to be closed and forgotten.
TEST_F(SessionTest, LeavingTheCallSignDialogEndsTheLoginWithNothingOpen) {
    game.callsign = "";
    EXPECT_EQ(Run(Join("Delta"), [](Dialog& d) { d.Click(kCallsignExitId); }), -1);
    EXPECT_EQ(callsignDialogs, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(GameConnection(), -1);
    EXPECT_EQ(OpenSockets(), 0);
}

// The whole login through its dialogs: five arenas arriving unsorted, the third shown joined,
// no call sign at the server, "osprey" given; then each failure on the way.
TEST_F(SessionTest, BeginSessionEndToEnd) {
    game.callsign = "";
    const Script third = [](Dialog& d) {
        d.SetSelection(kArenaListId, 2);
        d.Click(kJoinButtonId);
    };
    EXPECT_EQ(Run(third, Answer("osprey")), 0);
    EXPECT_EQ(GetOwnPlayerId(), idEncodeName("osprey"));
    EXPECT_GT(GameConnection(), 0);
    EXPECT_EQ(OpenSockets(), 1);
    // The server learns of the client's close a little later, so this waits for it; OpenSockets
    // counts the client's own side and needs no wait.
    EXPECT_TRUE(ticketServer.WaitFor([&] { return ticketServer.OpenConnections() == 0; }));
    EXPECT_EQ(gameServer.OpenConnections(), 1);
    EXPECT_EQ(ticketServer.MessagesOf(0, nettest::tk::kRequestTicket)[0].fields[2].number, 103);
    // The failures below expect no socket to be left, so the connection of the good login has to
    // go first.
    CloseGameConnection();

    // One way for the login to fail. `change` replaces a single standard answer, so the steps
    // before it still succeed. An empty `callsignScript` means that "osprey" is given.
    struct Failure {
        const char* what;
        std::function<void(nettest::ProtocolServer& games, nettest::ProtocolServer& ticketer)> change;
        Script callsignScript;
        std::vector<std::string> texts;
    } failures[] = {
        {"login refused",
         [](nettest::ProtocolServer&, nettest::ProtocolServer& t) {
             t.On(0, nettest::tk::kLogin, [](const nettest::Heard&) {
                 return std::vector<nettest::Answer>{nettest::LoginResponse(false, "No such member.")};
             });
         },
         {},
         {"Pyrewing: No such member."}},
        {"ticket refused",
         [](nettest::ProtocolServer&, nettest::ProtocolServer& t) {
             nettest::TicketService refused;
             refused.ticketNumber = 0;
             refused.refusal = "Arena closed.";
             // The handler outlives `refused`, so it keeps a copy. NewIssuedTicket is found
             // without its namespace because its argument's type belongs to nettest.
             t.On(0, nettest::tk::kRequestTicket,
                  [refused](const nettest::Heard&) { return std::vector<nettest::Answer>{NewIssuedTicket(refused)}; });
         },
         {},
         {"Vavezurodu: Arena closed."}},
        {"ticket not accepted",
         [](nettest::ProtocolServer& g, nettest::ProtocolServer&) {
             g.On(0, nettest::tk::kPresentTicket,
                  [](const nettest::Heard&) { return std::vector<nettest::Answer>{nettest::PresentResponse(false)}; });
         },
         {},
         {"Vavezurodu: Ticket presented is invalid."}},
        {"no version data",
         [](nettest::ProtocolServer& g, nettest::ProtocolServer&) {
             // The ticket is accepted but nothing follows, so the client waits for the version
             // data in vain.
             g.On(0, nettest::tk::kPresentTicket,
                  [](const nettest::Heard&) { return std::vector<nettest::Answer>{nettest::PresentResponse(true)}; });
         },
         {},
         {"Vavezurodu: Unable to begin session. Please try again."}},
        {"call sign refused, then left",
         [](nettest::ProtocolServer& g, nettest::ProtocolServer&) {
             // Refuses each try, so the dialog can't end by success and the script has to leave it
             // with the exit button.
             g.On(10, nettest::id::kSetPlayerId, [](const nettest::Heard&) {
                 return std::vector<nettest::Answer>{nettest::SetPlayerIdResponse(false, "Taken.")};
             });
         },
         [](Dialog& d) {
             Answer("osprey")(d);
             d.Click(kCallsignExitId);
         },
         {"Error: Taken."}},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        nettest::ProtocolServer games, ticketer;
        Serve(games, ticketer);
        // Has to follow Serve, which would otherwise put the standard answer back over the changed
        // one.
        f.change(games, ticketer);
        boxes.clear();
        // A list left open after a refusal is cancelled by the layer, as without a player.
        EXPECT_EQ(Session(ticketer, third, f.callsignScript ? f.callsignScript : Answer("osprey")), -1);
        EXPECT_EQ(Texts(), f.texts);
        // However far the login got, a failure leaves neither server connected.
        EXPECT_EQ(OpenSockets(), 0);
        EXPECT_EQ(GameConnection() > 0, false);
    }
}

}  // namespace
