// The headless flight tool on the built tree: its refusals, two short runs that write the same
// files, and the test mission's sortie.
#include "program/flight/headless_flight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program/flight/flight_command.h"
#include "platform/base/clock.h"
#include "program/flight/panel_state_line.h"
#include "sim/aircraft/plane_object.h"
#include "tests/fixtures/log_capture.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) {
    const fs::path dir = fs::current_path() / "headless_flight" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

void ExpectSameFiles(const fs::path& a, const fs::path& b) {
    const auto first = Files(a), second = Files(b);
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        SCOPED_TRACE(name);
        ASSERT_EQ(second.count(name), 1u);
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == second.at(name));
    }
}

std::vector<FlightInput> Script(const std::string& text) {
    std::istringstream in(text);
    std::vector<FlightInput> script;
    std::string error;
    EXPECT_TRUE(ParseFlightScript(in, script, error)) << error;
    return script;
}

int Command(std::vector<std::string> words, std::string& stderrText) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStderr();
    const int code = RunFlightCommand(int(argv.size()), argv.data());
    stderrText = ::testing::internal::GetCapturedStderr();
    return code;
}

// Refused options and script lines end the tool with its usage and exit code 2 before anything
// flies.
TEST(FlightCommand, RefusesABadScriptLineWithItsNumberAndBadOptions) {
    const fs::path dir = Folder("refused");
    const std::string script = (dir / "bad.txt").string();
    std::ofstream(script) << "# a sortie\n0 key-down A\n1 fly north\n";
    const std::string out = (dir / "out").string();
    struct Case {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"vzfly", "--out", out, "--script", script}, "bad.txt: line 3: unknown event 'fly'"},
        {{"vzfly", "--out", out, "--script", (dir / "none.txt").string()}, "cannot read the script"},
        {{"vzfly", "--out", out, "--script", dir.string()}, "is not a file"},
        {{"vzfly", "--out", out, "--seconds", "ten"}, "--seconds takes a whole number, not 'ten'"},
        {{"vzfly", "--out", out, "--step", "-5"}, "--step takes a whole number, not '-5'"},
        {{"vzfly", "--out", out, "--fast", "1"}, "unknown option --fast"},
        {{"vzfly", "--out", out, "--seed"}, "--seed needs a value"},
        {{"vzfly", "--seconds", "10"}, "no output folder"},
        {{"vzfly", "--out", out, "--seconds", "0"}, "the seconds must be 1 to 3600"},
        {{"vzfly", "--out", out, "--flight", "dogfight"}, "none of the flights"},
        {{"vzfly", "--out", out, "--menus", "--flight", "free"}, "no --flight"},
        {{"vzfly", "--out", out, "--pace", "fast"}, "--pace is real or manual, not 'fast'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string text;
        EXPECT_EQ(Command(c.words, text), 2);
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_NE(text.find("usage: vzfly"), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(HeadlessFlight, RefusesOptionsOutOfRangeAndAnUnknownFlight) {
    struct Case {
        uint32_t seconds, stepMs;
        const char* flight;
        const char* message;
    } cases[] = {
        {0, 50, "test", "the seconds must be 1 to 3600"},
        {10, 0, "test", "the step must be 1 to 1000 ms"},
        {10, 1001, "test", "the step must be 1 to 1000 ms"},
        {10, 50, "dogfight", "The start flight \"dogfight\" (setting start_flight, VZ_START_FLIGHT) is none of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FlightOptions options;
        options.seconds = c.seconds;
        options.stepMs = c.stepMs;
        options.flight = c.flight;
        options.outDir = Folder("range").string();
        fs::remove_all(options.outDir);
        HeadlessFlight flight(options);
        std::string error;
        EXPECT_EQ(flight.Fly(error), HeadlessFlight::Result::Refused);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(options.outDir)) << "nothing is written";
    }
}

// The scripted keys and stick reach the player's aircraft through the devices' paths, and two
// runs write the same summary and frames.
TEST(HeadlessFlight, TwoRunsOfTenSecondsWriteTheSameFiles) {
    FlightOptions options;
    options.seconds = 10;
    options.frameEvery = 50;
    options.script = Script(
        "0.5 key-down 5\n"
        "0.6 key-up 5\n"
        "2 axis 0 0\n"
        "3 axis 0 32768\n"
        "5 key-down F3\n"
        "5.1 key-up F3\n");
    std::vector<float> throttle, aileron;
    std::string panelAt50;
    auto fly = [&](const std::string& name) {
        options.outDir = Folder(name).string();
        HeadlessFlight flight(options);
        throttle.clear();
        aileron.clear();
        flight.SetObserver([&](const FlightPass& p) {
            throttle.push_back(p.player ? p.player->throttle : -1.0f);
            aileron.push_back(p.player ? p.player->aileronInput : -9.0f);
            if (p.pass == 50 && p.player) panelAt50 = PanelStateLine(*p.player);
        });
        std::string error;
        EXPECT_EQ(flight.Fly(error), HeadlessFlight::Result::Flown) << error;
        return flight.Summary();
    };
    const std::string first = fly("first");
    ASSERT_EQ(throttle.size(), 200u);
    EXPECT_FLOAT_EQ(throttle[30], 0.5f) << "the digit 5 sets half throttle";
    EXPECT_LT(aileron[55], -0.5f) << "the stick held left rolls left";
    EXPECT_GT(aileron[90], -0.2f) << "the centred stick";
    EXPECT_NE(first.find("ended: no"), std::string::npos) << first;
    EXPECT_NE(first.find("trace hash: "), std::string::npos) << first;
    EXPECT_EQ(fly("second"), first);
    ExpectSameFiles(fs::current_path() / "headless_flight" / "first", fs::current_path() / "headless_flight" / "second");
    const auto files = Files(options.outDir);
    EXPECT_EQ(files.size(), 9u) << "four frames, their state lines and the summary";
    ASSERT_EQ(files.count("frame_00050.txt"), 1u);
    const std::string& state = files.at("frame_00050.txt");
    ASSERT_GT(state.size(), panelAt50.size()) << state;
    EXPECT_EQ(state.substr(state.size() - panelAt50.size() - 1), panelAt50 + "\n") << "the panel's values end the line";
    EXPECT_EQ(state.rfind("mode ", 0), 0u) << "the helmet display's values begin it: " << state;
}

// Two seconds of the test flight with no frames, into the folder of that name.
FlightOptions ShortFlight(const std::string& folder) {
    FlightOptions options;
    options.seconds = 2;
    options.frameEvery = 0;
    options.outDir = Folder(folder).string();
    return options;
}

std::string FlySummary(const FlightOptions& options) {
    HeadlessFlight flight(options);
    std::string error;
    EXPECT_EQ(flight.Fly(error), HeadlessFlight::Result::Flown) << error;
    return flight.Summary();
}

// The profile adds its one line to the same flight's summary: headless nothing is presented,
// and the 3-D frame takes part of every pass.
TEST(HeadlessFlight, TheProfileAddsTheSplitOfThePassesToTheSummary) {
    FlightOptions options = ShortFlight("plain");
    const std::string plain = FlySummary(options);
    options.profile = true;
    options.outDir = Folder("profiled").string();
    const std::string profiled = FlySummary(options);
    ASSERT_EQ(profiled.rfind(plain, 0), 0u) << profiled;
    const std::string line = profiled.substr(plain.size());
    double pass = -1, simulation = -1, frame = -1, present = -1, other = -1;
    ASSERT_EQ(std::sscanf(line.c_str(),
                          "pass: %lf ms median (simulation %lf ms, 3-D frame %lf ms, present %lf ms, other %lf ms)\n",
                          &pass, &simulation, &frame, &present, &other),
              5)
        << line;
    EXPECT_EQ(line.back(), '\n');
    EXPECT_GT(frame, 0);
    EXPECT_EQ(present, 0) << "headless, nothing is uploaded";
    // Each stage is part of every pass, so its median is no more than the pass's.
    for (double stage : {simulation, frame, other}) {
        EXPECT_GE(stage, 0);
        EXPECT_LE(stage, pass);
    }
}

// At the real pace the flight takes at least its flight time on the wall clock and flies the same
// passes as at the manual pace.
TEST(HeadlessFlight, TheRealPaceKeepsTheWallClockAndTheSameFlight) {
    FlightOptions options = ShortFlight("manual_pace");
    const std::string manual = FlySummary(options);
    options.realPace = true;
    options.outDir = Folder("real_pace").string();
    const double start = platform::WallSeconds();
    const std::string real = FlySummary(options);
    EXPECT_GE(platform::WallSeconds() - start, 2.0);
    EXPECT_EQ(real, manual);
}

// The text after "NAME: " on the summary's line of that name; empty when there is none.
std::string Field(const std::string& summary, const std::string& name) {
    const size_t at = summary.find("\n" + name + ": ");
    if (at == std::string::npos) return {};
    const size_t from = at + name.size() + 3;
    return summary.substr(from, summary.find('\n', from) - from);
}

// The sortie: the fighter ahead is shot down, the autopilot holds the height and heading for
// 20 s, and the developer landing ends the flight with a landing bonus; the second run writes
// the same files.
TEST(TestSortie, ShootsDownTheFighterAheadHoldsLevelOnTheAutopilotAndLandsTheSameEachRun) {
    // The autopilot is engaged at 4 s and the developer landing comes at 27 s: level from 6 s
    // to 26 s means engaged throughout, within 100 ft of the height it holds, climbing or
    // sinking less than 15 ft/s over every second, and within 0.01 rad of its heading.
    constexpr uint32_t kLevelFromMs = 6000, kLevelToMs = 26000;
    constexpr float kHeightBound = 100.0f, kVerticalSpeedBound = 15.0f, kHeadingBound = 0.01f;
    FlightOptions options;
    std::string error;
    ASSERT_TRUE(LoadFlightScript(VZ_TEST_SORTIE, options.script, error)) << error;
    options.frameEvery = 100;
    struct Seen {
        std::vector<float> down;  // each second of the level flight
        float maxHeight = 0, maxHeading = 0;
        bool autopilotAll = true, chaseAt3 = false, cockpitAt10 = false;
    };
    auto fly = [&](const std::string& name, Seen& seen) {
        options.outDir = Folder(name).string();
        HeadlessFlight flight(options);
        flight.SetObserver([&](const FlightPass& p) {
            if (!p.player) return;
            if (p.flightMs == 3000) seen.chaseAt3 = p.player->cockpitView == 0;
            if (p.flightMs == 10000) seen.cockpitAt10 = p.player->cockpitView == 1;
            if (p.flightMs < kLevelFromMs || p.flightMs > kLevelToMs) return;
            if (p.flightMs % 1000 == 0) seen.down.push_back(p.player->position.z);
            seen.autopilotAll = seen.autopilotAll && p.player->autopilotOn;
            seen.maxHeight = std::max(seen.maxHeight, std::fabs(p.player->position.z - p.player->apHoldDown));
            const float turn = std::remainder(p.player->heading - p.player->apHoldHeading, 6.2831853f);
            seen.maxHeading = std::max(seen.maxHeading, std::fabs(turn));
        });
        EXPECT_EQ(flight.Fly(error), HeadlessFlight::Result::Flown) << error;
        return flight.Summary();
    };
    Seen seen;
    std::string summary;
    {
        // Each reader logs a file it cannot open: every file the sortie opens is in the tree.
        LogCapture log;
        summary = fly("sortie", seen);
        EXPECT_EQ(log.LinesWith("cannot open"), 0) << log.Text();
    }
    SCOPED_TRACE(summary);
    EXPECT_EQ(Field(summary, "ended"), "yes");
    EXPECT_EQ(Field(summary, "outcome"), "1");
    EXPECT_EQ(Field(summary, "kills").rfind("enemy vehicles 1,", 0), 0u);
    const std::string scores = Field(summary, "scores");
    EXPECT_EQ(scores.rfind("vehicles ", 0), 0u);
    EXPECT_GT(std::atoi(scores.c_str() + 9), 0) << "the kill's score";
    EXPECT_GT(std::atoi(Field(summary, "landing bonus").c_str()), 0);
    EXPECT_TRUE(seen.chaseAt3);
    EXPECT_TRUE(seen.cockpitAt10);
    EXPECT_EQ(seen.down.size(), 21u);
    EXPECT_TRUE(seen.autopilotAll);
    EXPECT_LT(seen.maxHeight, kHeightBound);
    EXPECT_LT(seen.maxHeading, kHeadingBound);
    for (size_t i = 1; i < seen.down.size(); ++i)
        EXPECT_LT(std::fabs(seen.down[i] - seen.down[i - 1]), kVerticalSpeedBound) << "second " << i;

    Seen again;
    EXPECT_EQ(fly("sortie_again", again), summary);
    ExpectSameFiles(fs::current_path() / "headless_flight" / "sortie",
                    fs::current_path() / "headless_flight" / "sortie_again");
}

}  // namespace
