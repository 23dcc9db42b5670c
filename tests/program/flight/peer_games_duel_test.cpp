// Two headless games on this machine fly a duel over the loopback, each with its own
// configuration and player data, as two players would: a local-network game from the main menu
// through the network page, and two-player games over the null-modem relay and the fake modem
// exchange from the host's and the caller's pages. The host attacks from the launch; each
// process's trace of the other's aircraft is laid beside the other's own.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ChildProcess;

// The duel's flight: the launch comes within about 35 s of the start, then 120 s of traces.
constexpr int kDuelSeconds = 165;
// A game that only meets and flies.
constexpr int kMeetSeconds = 55;
// How far a copy may lie from where its owner has it, ft.
constexpr double kGapBound = 200.0;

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

// The number after "word " in the summary's line starting with `line` (right after `line`
// when the word is empty); -1e9 when absent.
double SummaryNumber(const std::string& summary, const std::string& line, const std::string& word) {
    const size_t at = summary.find("\n" + line);
    if (at == std::string::npos) return -1e9;
    const std::string row = summary.substr(at + 1, summary.find('\n', at + 1) - at - 1);
    if (word.empty()) return std::stod(row.substr(line.size()));
    const size_t w = row.find(word + " ");
    return w == std::string::npos ? -1e9 : std::stod(row.substr(w + word.size() + 1));
}

// One aircraft of a trace line: "[index north east down type T damage D gear G flaps F owned O]".
struct Seen {
    int index = 0;
    double north = 0, east = 0, down = 0;
    int type = 0;
    double damage = 0, gear = 0, flaps = 0;
    int owned = 0;
};

// The summary's trace line of one second: the network clock and the aircraft in the world.
struct TraceLine {
    double net = 0;
    std::vector<Seen> aircraft;
};

std::vector<TraceLine> ReadTrace(const std::string& summary) {
    static const std::regex kAircraft(
        R"(\[(\d+) (\S+) (\S+) (\S+) type (\d+) damage (\S+) gear (\S+) flaps (\S+) owned (\d)\])");
    std::vector<TraceLine> trace;
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("net ", 0) != 0) continue;
        TraceLine t;
        t.net = std::stod(line.substr(4));
        for (std::sregex_iterator m(line.begin(), line.end(), kAircraft), end; m != end; ++m)
            t.aircraft.push_back({std::stoi((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3]), std::stod((*m)[4]),
                                  std::stoi((*m)[5]), std::stod((*m)[6]), std::stod((*m)[7]), std::stod((*m)[8]),
                                  std::stoi((*m)[9])});
        trace.push_back(t);
    }
    return trace;
}

// The machine's own player: record 0, flown here.
const Seen* Own(const TraceLine& line) {
    for (const Seen& s : line.aircraft)
        if (s.index == 0 && s.owned) return &s;
    return nullptr;
}

// The copy of the other player's aircraft: flown elsewhere and in the world (the other
// players' records stand parked a million feet off until their machines fly them).
const Seen* Copy(const TraceLine& line) {
    for (const Seen& s : line.aircraft)
        if (!s.owned && std::fabs(s.north) < 900000.0) return &s;
    return nullptr;
}

// Where the trace has its own aircraft at network time `net`, between the lines around it;
// its other words from the earlier line. False outside the trace, across a gap of the lines
// (the network clock stands still while a flight loads, and jumps on after it) and across a
// jump of the aircraft (a reset places it anew).
bool OwnAt(const std::vector<TraceLine>& trace, double net, Seen& out) {
    constexpr double kLongestGap = 1.5;    // s
    constexpr double kLongestStep = 2000;  // ft between two lines
    for (size_t i = 1; i < trace.size(); ++i) {
        const Seen *a = Own(trace[i - 1]), *b = Own(trace[i]);
        if (!a || !b || net < trace[i - 1].net || net > trace[i].net) continue;
        if (trace[i].net - trace[i - 1].net > kLongestGap ||
            std::hypot(b->north - a->north, b->east - a->east, b->down - a->down) > kLongestStep)
            return false;
        const double f = (net - trace[i - 1].net) / std::max(trace[i].net - trace[i - 1].net, 1e-9);
        out = *a;
        out.north += (b->north - a->north) * f;
        out.east += (b->east - a->east) * f;
        out.down += (b->down - a->down) * f;
        return true;
    }
    return false;
}

// One machine's copy of the other's aircraft against the other's own trace at the same
// network time, from the first time after three seconds that it lies within the bound (at
// most five seconds after it first shows): the gap of its first records closes by half a
// second, and the very first may happen to lie close.
struct Comparison {
    int seconds = 0;         // lines compared
    double worstGap = 0;     // ft
    double worstAt = 0;      // the network time of the worst gap
    int typeMismatches = 0;  // lines whose copy shows another model
    int partMismatches = 0;  // lines whose copy's gear or flaps differ from the owner's, steady for 2 s
    double firstPartMismatchAt = 0;
    bool gearFollowedDown = false;
};

Comparison Compare(const std::vector<TraceLine>& viewer, const std::vector<TraceLine>& owner) {
    constexpr double kFirstSettleSeconds = 3.0, kSettleSeconds = 5.0, kPartsSettleSeconds = 2.0;
    Comparison c;
    double firstSeen = -1.0;
    bool settled = false;
    for (const TraceLine& line : viewer) {
        const Seen* copy = Copy(line);
        if (copy && firstSeen < 0.0) firstSeen = line.net;
        Seen own, before, after;
        if (!copy || !OwnAt(owner, line.net, own)) continue;
        const double gap = std::hypot(copy->north - own.north, copy->east - own.east, copy->down - own.down);
        const double shown = line.net - firstSeen;
        settled = settled || (gap < kGapBound && shown >= kFirstSettleSeconds) || shown >= kSettleSeconds;
        if (!settled) continue;
        ++c.seconds;
        if (gap > c.worstGap) c.worstGap = gap, c.worstAt = line.net;
        c.typeMismatches += copy->type != own.type;
        // The owner's parts as they stood from two seconds before to two seconds after this
        // time: the parts are not carried on to the network time as positions are, and the two
        // machines' network clocks agree within about a second.
        const bool steady = OwnAt(owner, line.net - kPartsSettleSeconds, before) &&
                            OwnAt(owner, line.net + kPartsSettleSeconds, after) && before.gear == own.gear &&
                            after.gear == own.gear && before.flaps == own.flaps && after.flaps == own.flaps;
        if (steady && (copy->gear != own.gear || copy->flaps != own.flaps) && !c.partMismatches++)
            c.firstPartMismatchAt = line.net;
        if (copy->gear == 1.0 && own.gear == 1.0) c.gearFollowedDown = true;
    }
    return c;
}

double MostOwnDamage(const std::vector<TraceLine>& trace) {
    double most = 0;
    for (const TraceLine& line : trace)
        if (const Seen* own = Own(line)) most = std::max(most, own->damage);
    return most;
}

// The first trace line on which the machine sees both aircraft.
const TraceLine* FirstMeeting(const std::vector<TraceLine>& trace) {
    for (const TraceLine& line : trace)
        if (Own(line) && Copy(line)) return &line;
    return nullptr;
}

// One game: its own folders, its script, the environment words that join it to the other.
class Game {
public:
    Game(const TempDir& dir, const std::string& name, const std::string& script, int seconds,
         std::vector<std::string> environment)
        : root_(fs::path(dir.Path()) / name), seconds_(seconds) {
        fs::create_directories(root_ / "config");
        environment.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
        environment.push_back("VZ_PLAYER_DATA=" + (root_ / "PlayerData").string());
        const std::vector<std::string> arguments = {"--menus",
                                                    "--pace",
                                                    "real",
                                                    "--seconds",
                                                    std::to_string(seconds),
                                                    "--frames",
                                                    "0",
                                                    "--script",
                                                    std::string(VZ_PLAY_DIR) + "/" + script,
                                                    "--out",
                                                    (root_ / "out").string()};
        process_ = std::make_unique<ChildProcess>(VZ_VZFLY, arguments, environment);
    }
    // The summary once the run is over; empty when it did not end within the bound.
    std::string Summary() {
        if (process_->Await("roster:", (seconds_ + 60) * 1000).empty()) return {};
        process_->Exit(10000);
        return ReadFile(root_ / "out" / "summary.txt");
    }

private:
    fs::path root_;
    int seconds_;
    std::unique_ptr<ChildProcess> process_;
};

// What both machines of a duel show: the host `a` attacked from the launch, the other `b` flew
// on the autopilot and lowered its gear for a while.
void ExpectDuel(const std::string& a, const std::string& b) {
    const std::vector<TraceLine> ta = ReadTrace(a), tb = ReadTrace(b);
    const Comparison ofOther = Compare(ta, tb), ofHost = Compare(tb, ta);
    for (const auto& [what, c] : {std::pair{"the host's copy of the other", ofOther},
                                  std::pair{"the other's copy of the host", ofHost}}) {
        SCOPED_TRACE(what);
        EXPECT_GE(c.seconds, 120);
        EXPECT_LT(c.worstGap, kGapBound) << "at network time " << c.worstAt << "\n" << a << b;
        EXPECT_EQ(c.typeMismatches, 0);
        EXPECT_EQ(c.partMismatches, 0) << "first at network time " << c.firstPartMismatchAt;
    }
    EXPECT_TRUE(ofOther.gearFollowedDown) << "the host's copy of the other lowered its gear";
    // The host shot the other down after the protection: the other's own damage went past its
    // limit, and the host counted the kill record the other sent.
    EXPECT_GE(MostOwnDamage(tb), SummaryNumber(b, "damage:", "limit")) << b;
    EXPECT_EQ(SummaryNumber(a, "killed remote:", ""), 1.0) << a;
    EXPECT_EQ(SummaryNumber(a, "network score:", ""), 1.0) << a;
    EXPECT_EQ(SummaryNumber(b, "killed remote:", ""), 0.0) << b;
    EXPECT_GT(SummaryNumber(b, "copied rounds:", ""), 0.0) << "the host's rounds on the other's machine";
}

TEST(PeerGamesDuel, OverTheLocalNetworkTheCopiesFollowAndTheHostShootsTheOtherDown) {
    TempDir dir;
    const std::string port = std::to_string(FreeUdpPort());
    const std::string targets = "VZ_LAN_DISCOVERY_TARGETS=127.0.0.1:" + port;
    Game host(dir, "host", "lan-host.txt", kDuelSeconds, {"VZ_LAN_DISCOVERY_PORT=" + port, targets});
    Game joiner(dir, "join", "lan-join.txt", kDuelSeconds, {"VZ_LAN_DISCOVERY_PORT=0", targets});
    const std::string a = host.Summary(), b = joiner.Summary();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    for (const std::string* s : {&a, &b})
        EXPECT_NE(s->find("mission: .\\Missions\\LANPlayer.ssv"), std::string::npos) << *s;
    // Each flies from his site: base A lies at 645840 ft north, 216225 east; the first Daduz
    // carrier at 702000, 239811.
    const std::vector<TraceLine> ta = ReadTrace(a), tb = ReadTrace(b);
    const TraceLine *ma = FirstMeeting(ta), *mb = FirstMeeting(tb);
    ASSERT_TRUE(ma && mb);
    EXPECT_NEAR(Own(*ma)->east, 216225.0, 2000.0);
    EXPECT_NEAR(Own(*mb)->east, 239811.0, 2000.0);
    EXPECT_NEAR(Own(*ma)->north, 645840.0, 3000.0);
    EXPECT_NEAR(Own(*mb)->north, 702000.0, 3000.0);
    ExpectDuel(a, b);
}

// A two-player game over a relay of two lines: the host answers on the second line it
// prints, the caller calls on the first. Both launch over the main island's field 4 miles
// apart at 13000 ft, facing: the host 52800 + 4 x 5280 ft north flying south, the caller at
// 52800 ft flying north. The summaries of the host and the caller.
std::pair<std::string, std::string> PlayTwoPlayerGame(const char* relayProgram, const char* kind,
                                                      const char* deviceSetting, int seconds,
                                                      std::vector<std::string> callerEnvironment) {
    TempDir dir;
    ChildProcess relay(relayProgram, {"--seconds", std::to_string(seconds + 90)}, {});
    const std::string callerLine = relay.Await("/", 5000), hostLine = relay.Await("/", 1000);
    EXPECT_FALSE(hostLine.empty());
    if (hostLine.empty()) return {};
    callerEnvironment.push_back(std::string(deviceSetting) + "=" + callerLine);
    Game host(dir, "host", std::string(kind) + "-answer.txt", seconds, {std::string(deviceSetting) + "=" + hostLine});
    Game caller(dir, "call", std::string(kind) + "-call.txt", seconds, callerEnvironment);
    const std::string a = host.Summary(), b = caller.Summary();
    for (const std::string* s : {&a, &b}) {
        EXPECT_NE(s->find("mission: .\\Missions\\LANPlayer.ssv"), std::string::npos) << *s;
        const std::vector<TraceLine> trace = ReadTrace(*s);
        const TraceLine* meeting = FirstMeeting(trace);
        EXPECT_TRUE(meeting) << *s;
        if (!meeting) continue;
        EXPECT_NEAR(Own(*meeting)->down, -13000.0, 400.0) << *s;
        EXPECT_NEAR(Own(*meeting)->east, -422400.0, 100.0) << *s;
        EXPECT_NEAR(Copy(*meeting)->east, -422400.0, 100.0) << *s;
    }
    EXPECT_NE(a.find("page: 30"), std::string::npos) << a;
    EXPECT_NE(b.find("page: 43"), std::string::npos) << b;
    // Facing: the host to the north, each closing on the other at the first meeting.
    const std::vector<TraceLine> trace = ReadTrace(a);
    if (const TraceLine* m = FirstMeeting(trace)) {
        EXPECT_GT(Own(*m)->north, Copy(*m)->north) << a;
        EXPECT_LT(Own(*m)->north - Copy(*m)->north, 21120.0 + 1000.0) << a;
    }
    return {a, b};
}

TEST(PeerGamesDuel, OverTheNullModemRelayTheHostShootsTheCallerDown) {
    const auto [a, b] = PlayTwoPlayerGame(VZ_TEST_NULL_MODEM, "serial", "VZ_SERIAL_DEVICE", kDuelSeconds, {});
    ASSERT_FALSE(a.empty() || b.empty());
    ExpectDuel(a, b);
}

TEST(PeerGamesRun, TwoPlayersOverTheFakeModemChooseGetReadyAndFly) {
    PlayTwoPlayerGame(VZ_TEST_FAKE_MODEM, "modem", "VZ_MODEM_DEVICE", kMeetSeconds, {"VZ_MODEM_NUMBER=555-0100"});
}

}  // namespace
