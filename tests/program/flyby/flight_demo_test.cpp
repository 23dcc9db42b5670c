// The flight bench in the real program: a sample fighter of the built tree in a level turn over
// the islands, drawn pass by pass in the chase view and then in the forward cockpit view, each
// shown frame saved as a PNG under flight_demo/ in the build folder. Two runs save the same
// files, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform/video/png_writer.h"
#include "program/flyby/showcase.h"
#include "program/manual_run.h"
#include "render/viewport/viewport_object.h"
#include "tests/fixtures/flight_bench.h"
#include "tests/program/recorded_game.h"

namespace {

constexpr int kFrames = 90;
constexpr int kCockpitFrom = 60;  // the forward cockpit view is asked for here
const int kSavedFrames[] = {30, 59, 89};
constexpr float kDown = -2000.0f, kSpeed = 440.0f;
// South of the main island, heading for it, turning right.
constexpr Vector3 kStart{30000.0f, -418000.0f, kDown};

class FlightDemo : public RecordedGame {
protected:
    // One run from a fresh program; the saved frames' bytes, in the order of kSavedFrames.
    std::vector<std::string> Fly(const std::filesystem::path& dir) {
        std::vector<std::string> pngs;
        EXPECT_NO_FATAL_FAILURE(Start());
        Showcase::SetDefaultOptions(*app);
        auto* viewport = dynamic_cast<CViewportObject*>(World()->FindObjectByType(kTypeViewport));
        EXPECT_NE(viewport, nullptr);
        fixtures::FlightBench bench(
            {World(), app->ExecuteList(), app->PostOffice(), viewport, [this] { return app->Pass(); }});
        std::string error;
        EXPECT_TRUE(bench.Build(error)) << error;
        if (!error.empty()) return pngs;
        CPlaneObject* plane = bench.MakeAircraft(0, kStart, kSpeed, 0.0f, fixtures::BenchRole::Player);
        plane->throttle = fixtures::TrimThrottle(plane, kSpeed);
        fixtures::Level(plane, kSpeed);
        std::filesystem::create_directories(dir);
        size_t saved = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            // The first frame with the stick centred: the step takes it as the resting offset.
            if (frame > 0) fixtures::SteerLevelTurn(plane, std::numbers::pi_v<float> / 3.0f, kDown, kSpeed);
            if (frame == kCockpitFrom) plane->viewWordB = 0;
            EXPECT_TRUE(bench.Step()) << frame;
            if (saved < std::size(kSavedFrames) && frame == kSavedFrames[saved]) {
                EXPECT_EQ(plane->ViewWordA(), frame < kCockpitFrom ? 0x40 : 0x100) << frame;
                const std::filesystem::path file = dir / ("frame_" + std::to_string(frame) + ".png");
                EXPECT_TRUE(platform::SaveSurfacePng(ShownFrame(*app), file.string(), &error)) << error;
                std::ifstream in(file, std::ios::binary);
                pngs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                ++saved;
            }
        }
        EXPECT_GT(plane->roll, 0.9f);  // banked into the turn
        EXPECT_NEAR(plane->position.z, kDown, 100.0f);
        app->Shutdown();
        return pngs;
    }
};

TEST_F(FlightDemo, ASampleFighterTurnsOverTheIslandsInTheChaseAndTheCockpitViewTheSameEachRun) {
    const std::filesystem::path out = std::filesystem::current_path() / "flight_demo";
    const std::vector<std::string> first = Fly(out / "first");
    app = std::make_unique<Application>();
    platform::SetManualClock(kStartMs);
    const std::vector<std::string> second = Fly(out / "second");
    ASSERT_EQ(first.size(), std::size(kSavedFrames));
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(kSavedFrames[i]);
        EXPECT_FALSE(first[i].empty());
        EXPECT_TRUE(first[i] == second[i]);
    }
    // The views differ: the chase frames from each other as the turn goes on, the cockpit
    // from both.
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
}

}  // namespace
