// Two headless games on this machine meet over the loopback, each with its own configuration
// and player data, as two players would: a local-network game from the main menu through the
// network page to the flights each loads at its own launch site, and two-player games over the
// null-modem relay and the fake modem exchange from the host's and the caller's pages.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <memory>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ChildProcess;

constexpr int kRunMs = 140000;

// A UDP port the system has just handed out, for the host's session discovery.
uint16_t FreeUdpPort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    close(s);
    return ntohs(a.sin_port);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after "word " in the summary's line starting with `line`; -1e9 when absent.
double SummaryNumber(const std::string& summary, const std::string& line, const std::string& word) {
    const size_t at = summary.find("\n" + line);
    if (at == std::string::npos) return -1e9;
    const std::string row = summary.substr(at + 1, summary.find('\n', at + 1) - at - 1);
    const size_t w = row.find(word + " ");
    return w == std::string::npos ? -1e9 : std::stod(row.substr(w + word.size() + 1));
}

// One game: its own folders, its script, the environment words that join it to the other.
class Game {
public:
    Game(const TempDir& dir, const std::string& name, const std::string& script, std::vector<std::string> environment)
        : root_(fs::path(dir.Path()) / name) {
        fs::create_directories(root_ / "config");
        environment.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
        environment.push_back("VZ_PLAYER_DATA=" + (root_ / "PlayerData").string());
        const std::vector<std::string> arguments = {"--menus",  "--pace",     "real", "--seconds",
                                                    "55",       "--frames",   "0",    "--script",
                                                    std::string(VZ_PLAY_DIR) + "/" + script, "--out",
                                                    (root_ / "out").string()};
        process_ = std::make_unique<ChildProcess>(VZ_VZFLY, arguments, environment);
    }
    // The summary once the run is over; empty when it did not end within the bound.
    std::string Summary() {
        if (process_->Await("roster:", kRunMs).empty()) return {};
        process_->Exit(10000);
        return ReadFile(root_ / "out" / "summary.txt");
    }

private:
    fs::path root_;
    std::unique_ptr<ChildProcess> process_;
};

TEST(PeerGamesRun, TwoGamesMeetOnTheNetworkPageAndEachFliesFromItsSite) {
    TempDir dir;
    const std::string port = std::to_string(FreeUdpPort());
    const std::string targets = "VZ_LAN_DISCOVERY_TARGETS=127.0.0.1:" + port;
    Game host(dir, "host", "lan-host.txt", {"VZ_LAN_DISCOVERY_PORT=" + port, targets});
    Game joiner(dir, "join", "lan-join.txt",
                {"VZ_LAN_DISCOVERY_PORT=0", targets});
    const std::string a = host.Summary(), b = joiner.Summary();
    for (const std::string* s : {&a, &b}) {
        ASSERT_FALSE(s->empty());
        EXPECT_NE(s->find("mission: .\\Missions\\LANPlayer.ssv"), std::string::npos) << *s;
    }
    // Base A lies at 645840 ft north, 216225 east; the first Daduz carrier at 702000, 239811.
    EXPECT_NEAR(SummaryNumber(a, "position:", "east"), 216225.0, 2000.0) << a;
    EXPECT_NEAR(SummaryNumber(b, "position:", "east"), 239811.0, 2000.0) << b;
    EXPECT_GT(SummaryNumber(a, "position:", "north"), 640000.0) << a;
    EXPECT_GT(SummaryNumber(b, "position:", "north"), 640000.0) << b;
}

// A two-player game over a relay of two lines: the host answers on the second line it
// prints, the caller calls on the first; both launch over the main island's field 4 miles
// apart at 9000 ft, the host to the north facing south.
void PlayTwoPlayerGame(const char* relayProgram, const char* kind, const char* deviceSetting,
                       std::vector<std::string> callerEnvironment) {
    TempDir dir;
    ChildProcess relay(relayProgram, {"--seconds", "140"}, {});
    const std::string callerLine = relay.Await("/", 5000), hostLine = relay.Await("/", 1000);
    ASSERT_FALSE(hostLine.empty());
    callerEnvironment.push_back(std::string(deviceSetting) + "=" + callerLine);
    Game host(dir, "host", std::string(kind) + "-answer.txt", {std::string(deviceSetting) + "=" + hostLine});
    Game caller(dir, "call", std::string(kind) + "-call.txt", callerEnvironment);
    const std::string a = host.Summary(), b = caller.Summary();
    for (const std::string* s : {&a, &b}) {
        ASSERT_FALSE(s->empty());
        EXPECT_NE(s->find("mission: .\\Missions\\LANPlayer.ssv"), std::string::npos) << *s;
        EXPECT_NEAR(SummaryNumber(*s, "position:", "down"), -9000.0, 400.0) << *s;
        EXPECT_NEAR(SummaryNumber(*s, "position:", "east"), -422400.0, 100.0) << *s;
    }
    EXPECT_NE(a.find("page: 30"), std::string::npos) << a;
    EXPECT_NE(b.find("page: 43"), std::string::npos) << b;
    // The host starts 52800 + 4 x 5280 ft north flying south, the caller at 52800 ft flying north.
    EXPECT_LT(SummaryNumber(a, "position:", "north"), 52800.0 + 21120.0) << a;
    EXPECT_GT(SummaryNumber(a, "position:", "north"), 52800.0) << a;
    EXPECT_GT(SummaryNumber(b, "position:", "north"), 52800.0) << b;
}

TEST(PeerGamesRun, TwoPlayersOverTheNullModemRelayChooseGetReadyAndFly) {
    PlayTwoPlayerGame(VZ_TEST_NULL_MODEM, "serial", "VZ_SERIAL_DEVICE", {});
}

TEST(PeerGamesRun, TwoPlayersOverTheFakeModemChooseGetReadyAndFly) {
    PlayTwoPlayerGame(VZ_TEST_FAKE_MODEM, "modem", "VZ_MODEM_DEVICE", {"VZ_MODEM_NUMBER=555-0100"});
}

}  // namespace
