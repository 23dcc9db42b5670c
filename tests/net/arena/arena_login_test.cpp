// Dialog 133 and the session start: scripted answers, the ticket and game servers of the test
// servers found through "tickip" in a configuration folder of the test's own, and the option
// file the login writes into a player-data folder of the test's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/frame/d3d_app.h"
#include "net/online/login_host.h"
#include "net/online/online_wait.h"
#include "net/online/symain.h"
#include "platform/base/paths.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/secret/secret_field.h"
#include "platform/video/message_box.h"
#include "tests/fixtures/disk_audio.h"
#include "tests/fixtures/log_capture.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/net/arena/session_fixture.h"

using namespace arena_test;

namespace {

// The first four characters are 0x53 0x77 0x30 0x72, and the log check further down searches for
// exactly those bytes as hex text, so a new password needs a new search string there.
constexpr const char* kPassword = "Sw0rdfish-Secret";

// Runs real logins against two local servers: the ticket server named in the login-host file
// answers the login and lists the arenas, and its gamePort leads on to the game server. Tests
// change `tickets` or the world first and then call Login, which starts the ticket service and
// answers both dialogs.
class ArenaLogin : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // An ofstream creates no folders, so the configuration folder has to exist before the
        // login-host file is written into it.
        std::filesystem::create_directories(scratch.Path() + "/config/vavezurodu");
        D3DAppUseAppState(&k.appState);
        SetOnlinePollMsForTests(50);
        // Each box is answered Ok at once, so no test waits for a user, and its text is kept for
        // comparison. The lambda writes through `this`, which is why TearDown removes it before
        // the fixture goes.
        platform::SetMessageBoxResponder(
            [this](const std::string& text, const std::string&, platform::MessageBoxButtons) {
                boxes.push_back(text);
                return platform::MessageBoxAnswer::Ok;
            });
        game.banner = platform::Settings::Get().Value(platform::kSettingOnlineBanner);
        nettest::ServeGame(gameServer, game);
        tickets.arenas = {{"key-north", "North Sea", 101, 32, 4, 1250}};
        tickets.gamePort = gameServer.port();
        std::ofstream(platform::Settings::ConfigDir() + "/" + kLoginHostFile) << "127.0.0.1\n"
                                                                              << ticketServer.port() << "\n";
        // Login expects this name in the dialog's edit, so a test that logs in more than once has
        // to put it back first.
        std::snprintf(k.world.loginName, sizeof k.world.loginName, "oldname");
        session = new CArenaSession(&k.world, &k.executeList, &k.postOffice);
        k.world.arenaSession = session;
    }
    void TearDown() override {
        platform::SetDialogResponder(nullptr);
        platform::SetMessageBoxResponder(nullptr);
        SetOnlinePollMsForTests(0);
        D3DAppUseAppState(nullptr);
        SessionTest::TearDown();
    }
    // Dialog 133 answered by `login`, the arena list by joining its first arena.
    int Login(std::function<void(platform::Dialog&)> login) {
        // Served from here and not from SetUp, so that what a test changed in `tickets` is in
        // place before the service starts.
        nettest::ServeTickets(ticketServer, tickets);
        platform::SetDialogResponder([&](platform::Dialog& d) {
            if (d.TemplateId() == kArenaLoginDialogId) {
                EXPECT_EQ(d.Text(kLoginNameEditId), "oldname");
                EXPECT_EQ(d.FocusId(), kLoginNameEditId);
                login(d);
            } else if (d.TemplateId() == kArenaDialogId) {
                d.SetSelection(kArenaListId, 0);
                d.Click(kJoinButtonId);
            }
        });
        // The result alone does not tell a login from a cancel, as both give 0 and a refusal gives
        // -1; the tests read onlineActive as well.
        return session->Login();
    }
    static std::function<void(platform::Dialog&)> Typed(bool toggleSave) {
        return [toggleSave](platform::Dialog& d) {
            // The edit opens holding the old name, so it is emptied first and the name read back
            // comes from the typing alone.
            d.SetText(kLoginNameEditId, "");
            d.Type(kLoginNameEditId, "Pilot");
            d.Type(kLoginPasswordEditId, kPassword);
            // A click flips the check from the state savePassword gave it: starting from 1, a
            // click ends in 0 and no click leaves 1.
            if (toggleSave) d.Click(kLoginSaveCheckId);
            d.Click(platform::kIdOk);
        };
    }
    // Reads the option file afresh on each call. A file that does not exist gives an empty string,
    // which is how the cancel test sees that nothing was written.
    std::string SetupVars() const {
        std::ifstream in(platform::ResolveGamePath("PlayerData\\SetupVars.bin"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared before the setting and the environment variable because both take their paths from
    // it; members are destroyed in reverse, so the folder also outlives them.
    TempDir scratch;
    ScopedSetting playerData{platform::kSettingPlayerData, scratch.Path() + "/PlayerData"};
    ScopedEnv config{"XDG_CONFIG_HOME", (scratch.Path() + "/config").c_str()};
    nettest::GameService game;
    nettest::TicketService tickets;
    nettest::ProtocolServer gameServer{30000};
    nettest::ProtocolServer ticketServer{30000};
    std::vector<std::string> boxes;
};

TEST_F(ArenaLogin, CancelledChangesNothing) {
    EXPECT_EQ(Login([](platform::Dialog& d) {
                  d.Type(kLoginPasswordEditId, kPassword);
                  d.Click(platform::kIdCancel);
              }),
              0);
    EXPECT_EQ(k.world.onlineActive, 0u);
    EXPECT_STREQ(k.world.loginName, "oldname");
    EXPECT_STREQ(k.world.loginPassword, "");
    EXPECT_TRUE(SetupVars().empty());
    // The cancel is settled in the dialog, before any connection to the ticket server is made.
    EXPECT_EQ(ticketServer.Accepted(), 0);
    // The password's edit shows asterisks, never its text.
    const platform::DialogTemplate* login = platform::FindDialogTemplate(kArenaLoginDialogId);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->title, "Вход");
    for (const platform::ControlTemplate& c : login->controls)
        if (c.id == kLoginPasswordEditId) {
            EXPECT_TRUE(c.styles & platform::kStylePassword);
        }
}

TEST_F(ArenaLogin, RefusedByTheServerLeavesTheFlagClear) {
    tickets.loginOk = false;
    tickets.loginText = "Unknown login";
    EXPECT_EQ(Login(Typed(false)), -1);
    EXPECT_EQ(k.world.onlineActive, 0u);
    EXPECT_EQ(boxes, std::vector<std::string>{"Unknown login"});
    EXPECT_STREQ(k.world.loginName, "Pilot") << "what was typed is kept for the next try";
}

TEST_F(ArenaLogin, SavedOnlySealedAndNotSavedAsZeros) {
    const struct {
        bool toggle;
        uint32_t saved;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases) {
        // The previous pass left a name, a password and the online flag behind. Without this reset
        // Login's check for the old name would fail and onlineActive would prove nothing.
        k.world.savePassword = 1;
        k.world.onlineActive = 0;
        std::snprintf(k.world.loginName, sizeof k.world.loginName, "oldname");
        k.world.loginPassword[0] = 0;
        // With every trace of the traffic on.
        for (int traces : {NET_DEBUG, NET_MSG, NET_COM}) NetLogSetSwitch(traces, true);
        LogCapture log;
        EXPECT_EQ(Login(Typed(c.toggle)), 0) << c.toggle;
        // Shows that the capture holds the login's trace, so the two searches that must find
        // nothing are made on a log with something in it.
        EXPECT_NE(log.Text().find("tkkern"), std::string::npos) << "the login is logged";
        EXPECT_EQ(log.Text().find(kPassword), std::string::npos) << "but never its password";
        EXPECT_EQ(log.Text().find("53 77 30 72"), std::string::npos) << "nor its bytes";
        EXPECT_EQ(k.world.onlineActive, 1u);
        EXPECT_EQ(k.world.savePassword, c.saved);
        EXPECT_STREQ(k.world.loginPassword, kPassword);
        const std::string file = SetupVars();
        // The size is the same whether or not the password is saved. It also guards the substr
        // below, which throws when the file is shorter than its offset.
        ASSERT_EQ(file.size(), 708u);
        EXPECT_EQ(file.find(kPassword), std::string::npos) << "never in the clear";
        EXPECT_NE(file.find("Pilot"), std::string::npos);
        // From offset 452 to the end of the 708 bytes is 256 bytes, the password's field. It must
        // be all zeros exactly when the password is not saved.
        const std::string field = file.substr(452);
        EXPECT_EQ(field == std::string(field.size(), '\0'), !c.saved) << c.toggle;
        CloseGameConnection();
    }
    struct stat key {};
    ASSERT_EQ(stat(platform::DefaultSecretKeyPath().c_str(), &key), 0);
    // The mask drops the file type bits from st_mode; 0600 leaves reading and writing to the owner
    // and nothing to group or others.
    EXPECT_EQ(key.st_mode & 0777, 0600u);
}

}  // namespace
