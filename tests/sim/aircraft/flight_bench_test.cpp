// Every flyable type of the sample tree on the flight bench: trimmed level flight, the stall
// clean and with half flaps, a level turn at 60 degrees of bank and the top speed, each against
// what the type's own aero data predicts; hands-off from the start of every built mission;
// the carrier's and the tool's motion; standing on a runway; and two runs that end in the same
// bits, and runs that end alike whatever the frame length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "tests/fixtures/flight_bench.h"

namespace {

using fixtures::BenchRole;
using fixtures::BenchState;
using fixtures::FlightBench;
using fixtures::ForwardAcceleration;
using fixtures::HoldHeight;
using fixtures::Level;
using fixtures::PitchFor;
using fixtures::SteerLevelTurn;
using fixtures::TrimThrottle;

namespace fs = std::filesystem;

constexpr float kTestDown = -5000.0f;  // ft
constexpr float kCruise = 440.0f;      // ft/s, 300 mph
constexpr float kMph = 1.4666667f;     // ft/s per mph
// Off the main island's south-west coast, over the sea.
constexpr Vector3 kOverSea{-40000.0f, -415000.0f, kTestDown};
constexpr float kFiveDegrees = 5.0f * std::numbers::pi_v<float> / 180.0f;

// Every mission of the built tree, as game paths.
std::vector<std::string> BuiltMissions() {
    std::vector<std::string> paths;
    const fs::path folder = fs::path(platform::DataRoot()) / "Missions";
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.path().extension() == ".ssv") paths.push_back(fs::relative(e.path(), platform::DataRoot()).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The lowest and highest pitch (rad) of `frames` frames.
struct PitchRange {
    float low = 0.0f, high = 0.0f;
    bool Within(float limit) const { return low > -limit && high < limit; }
};
PitchRange FlyWatchingPitch(FlightBench& bench, const CPlaneObject* p, float seconds) {
    PitchRange range;
    for (int frame = 0; frame < FlightBench::FramesFor(seconds); ++frame) {
        EXPECT_TRUE(bench.Step());
        range.low = std::min(range.low, p->pitch);
        range.high = std::max(range.high, p->pitch);
    }
    return range;
}

struct FlyableType : ::testing::TestWithParam<uint32_t> {
    void SetUp() override {
        ASSERT_TRUE(platform::FileExists(platform::ResolveGamePath("SkyrendData\\AeroData.hrk")))
            << "no aero data in " << platform::DataRoot() << ": build the sampledata target";
        std::string error;
        ASSERT_TRUE(bench.Build(error)) << error;
        plane = bench.MakeAircraft(GetParam(), kOverSea, kCruise, 0.3f, BenchRole::Player);
    }
    // The stall speed that the type's data predicts at the test height.
    float StallSpeed(float maxLift) const {
        plane->UpdateAtmosphere();
        const float density = AirDensityAt(-kTestDown);
        return std::sqrt(2.0f * plane->mass * fixtures::kBenchGravity / (density * plane->force->wingArea * maxLift));
    }
    // Flies level at idle, slowing down, until the height goes; the speed then.
    float SpeedWhenTheHeightGoes() {
        plane->throttle = 0.0f;
        const float start = StallSpeed(plane->force->baseMaxLift + 0.5f * plane->flapCommand) * 1.4f;
        Level(plane, start);
        for (int frame = 0; frame < FlightBench::FramesFor(120.0f); ++frame) {
            PitchFor(plane, HoldHeight(plane, kTestDown));
            EXPECT_TRUE(bench.Step());
            if (plane->position.z > kTestDown + 20.0f) return plane->speed;
        }
        ADD_FAILURE() << "the height held for two minutes";
        return 0.0f;
    }

    FlightBench bench;
    CPlaneObject* plane = nullptr;
};

TEST_P(FlyableType, TrimmedWithTheStickCentredItHoldsHeightSpeedAndHeadingForAMinute) {
    const float throttle = TrimThrottle(plane, kCruise);
    EXPECT_GT(throttle, 0.2f);
    EXPECT_LT(throttle, 0.9f);  // part throttle
    Level(plane, kCruise);
    const float heading = plane->heading;
    for (int frame = 0; frame < FlightBench::FramesFor(60.0f); ++frame) {
        ASSERT_TRUE(bench.Step());
        ASSERT_NEAR(plane->position.z, kTestDown, 50.0f) << frame;
        ASSERT_NEAR(plane->speed, kCruise, 0.02f * kCruise) << frame;
        ASSERT_NEAR(plane->heading, heading, std::numbers::pi_v<float> / 180.0f) << frame;
    }
}

// At the start speed and height of every built mission, level with the throttle at half and
// the stick centred, the nose stays within 5 degrees of level for 20 s.
TEST_P(FlyableType, HandsOffAtTheStartOfEveryBuiltMissionItKeepsItsPitchForTwentySeconds) {
    for (const std::string& path : BuiltMissions()) {
        SCOPED_TRACE(path);
        CMissionData mission;
        ASSERT_TRUE(fixtures::ReadBuiltMission(path, mission));
        const int32_t index = fixtures::PlayerRecord(mission);
        ASSERT_GE(index, 0);
        const CMissionFlight& r = mission.flights[index];
        plane->removed = 1;
        plane = bench.MakeAircraft(GetParam(), {kOverSea.x, kOverSea.y, float(r.PositionDown)},
                                   r.InitialSpeed * kMph, 0.3f, BenchRole::Player);
        plane->throttle = 0.5f;
        EXPECT_TRUE(FlyWatchingPitch(bench, plane, 20.0f).Within(kFiveDegrees));
    }
}

// The aero data's top speed, the air attack's reference (full throttle below it), is the one
// the type reaches, within 10 ft/s.
TEST_P(FlyableType, ReachesItsTopSpeedBetween400And450MphAndItsDataGivesIt) {
    float low = kCruise, high = 1000.0f;
    plane->throttle = 1.0f;
    for (int i = 0; i < 30; ++i) {
        const float mid = 0.5f * (low + high);
        Level(plane, mid);
        (ForwardAcceleration(plane) > 0.0f ? low : high) = mid;
    }
    EXPECT_GT(low, 400.0f * kMph);
    EXPECT_LT(low, 450.0f * kMph);
    EXPECT_NEAR(plane->force->lastCoefficients[1], low, 10.0f);
}

TEST_P(FlyableType, StallsCleanBetween110And130MphAndLowerWithHalfFlaps) {
    const float clean = StallSpeed(plane->force->baseMaxLift);
    EXPECT_GT(clean, 110.0f * kMph);
    EXPECT_LT(clean, 130.0f * kMph);
    EXPECT_NEAR(SpeedWhenTheHeightGoes(), clean, 0.1f * clean);

    plane->position.z = kTestDown;
    plane->positionDouble[2] = kTestDown;
    plane->flapCommand = 0.5f;
    const float flaps = StallSpeed(plane->force->baseMaxLift + 0.25f);
    EXPECT_NEAR(SpeedWhenTheHeightGoes(), flaps, 0.1f * flaps);
}

TEST_P(FlyableType, ALevelTurnAt60DegreesTurnsAsGravityAndTheBankPredict) {
    plane->throttle = TrimThrottle(plane, kCruise);
    // A frame with the stick centred first, which the step takes as its resting offset.
    Level(plane, kCruise);
    ASSERT_TRUE(bench.Step());
    const float bank = std::numbers::pi_v<float> / 3.0f;
    float headingAt = 0.0f, clockAt = 0.0f, speedSum = 0.0f;
    int measured = 0;
    const int settle = FlightBench::FramesFor(10.0f), frames = FlightBench::FramesFor(20.0f);
    for (int frame = 0; frame < frames; ++frame) {
        SteerLevelTurn(plane, bank, kTestDown, kCruise);
        ASSERT_TRUE(bench.Step());
        if (frame == settle) {
            headingAt = plane->heading;
            clockAt = bench.Clock();
        } else if (frame > settle) {
            speedSum += plane->speed;
            ++measured;
        }
    }
    EXPECT_NEAR(plane->roll, bank, 0.05f);
    EXPECT_NEAR(plane->position.z, kTestDown, 100.0f);
    EXPECT_LT(plane->throttle, 1.0f);
    float turned = plane->heading - headingAt;
    if (turned < 0.0f) turned += 2.0f * std::numbers::pi_v<float>;
    const float rate = turned / (bench.Clock() - clockAt);
    const float predicted = fixtures::kBenchGravity * std::tan(bank) / (speedSum / measured);
    EXPECT_NEAR(rate, predicted, 0.1f * predicted);
}

std::vector<uint32_t> FlyableTypes() {
    std::vector<uint32_t> types;
    for (uint32_t t = 0; t < 24; ++t)
        if (fixtures::IsFlyableType(t)) types.push_back(t);
    return types;
}
INSTANTIATE_TEST_SUITE_P(SampleTree, FlyableType, ::testing::ValuesIn(FlyableTypes()));

struct Bench : ::testing::Test {
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(bench.Build(error)) << error;
    }
    FlightBench bench;
};

TEST_F(Bench, ACarrierUnderWayKeepsItsHeightAndTheToolMovesByItsHeight) {
    CPlaneObject* carrier = bench.MakeAircraft(8, Vector3{-30000, -415000, -50}, 30.0f, 1.0f, BenchRole::Computer);
    const float height = 100.0f;
    CPlaneObject* tool =
        bench.MakeAircraft(fixtures::kToolType, Vector3{-40000, -415000, -height}, 0.0f, 0.0f, BenchRole::Computer);
    tool->elevatorInput = -1.0f;  // full forward stick
    ASSERT_TRUE(bench.Step());
    const float start = tool->position.x, clock = bench.Clock();
    for (int frame = 0; frame < 300; ++frame) {
        ASSERT_TRUE(bench.Step());
        ASSERT_NEAR(carrier->position.z, -50.0f, 1e-3f) << frame;
    }
    EXPECT_NEAR(carrier->speed, 30.0f, 1e-3f);
    const float feetPerSecond = (tool->position.x - start) / (bench.Clock() - clock);
    // Sixty moves a second of 0.8 x 0.1 x H each; the bench's frames make 60.6 of them.
    EXPECT_NEAR(feetPerSecond, 4.8f * height, 0.015f * 4.8f * height);
    EXPECT_FLOAT_EQ(tool->position.z, -height);
}

TEST_F(Bench, AnAircraftStandingOnARunwayStaysOnItsWheels) {
    // The first field's runway, at sea level.
    const Vector3 at{52800, -422400, -5.2f};
    for (BenchRole role : {BenchRole::Player, BenchRole::Computer}) {
        CPlaneObject* p = bench.MakeAircraft(0, at, 0.0f, 0.0f, role, true);
        for (int frame = 0; frame < 300; ++frame) {
            ASSERT_TRUE(bench.Step());
            ASSERT_EQ(p->onGround, 1) << frame;
            ASSERT_GT(p->position.z, -7.0f) << frame;
            ASSERT_LT(p->position.z, -3.0f) << frame;
        }
        EXPECT_NEAR(p->position.x, at.x, 0.01f);
        EXPECT_NEAR(p->position.y, at.y, 0.01f);
        EXPECT_LT(std::fabs(p->Velocity.z), 0.05f);
        p->removed = 1;
    }
}

// The player's aircraft of every built mission, set up by the mission set-up and flown with
// nothing touched: the nose stays within 5 degrees of level for its first 20 s.
TEST_F(Bench, ThePlayersAircraftOfEveryBuiltMissionFliesHandsOffWithItsNoseLevel) {
    for (const std::string& path : BuiltMissions()) {
        SCOPED_TRACE(path);
        CMissionData mission;
        ASSERT_TRUE(fixtures::ReadBuiltMission(path, mission));
        CPlaneObject* p = bench.MakeFromMission(mission, fixtures::PlayerRecord(mission));
        ASSERT_NE(p, nullptr);
        const PitchRange range = FlyWatchingPitch(bench, p, 20.0f);
        EXPECT_TRUE(range.Within(kFiveDegrees)) << range.low << " to " << range.high << " rad";
        p->removed = 1;
    }
}

// The test mission's player's aircraft flown hands-off for 12 s in frames of `frameMs`, its
// elevator trimmed by `trim` (the stick centred): the climb (ft) and the speed at the end.
std::pair<float, float> HandsOffFromTheTestMission(float frameMs, float trim) {
    FlightBench bench;
    std::string error;
    EXPECT_TRUE(bench.Build(error)) << error;
    CMissionData mission;
    EXPECT_TRUE(fixtures::ReadBuiltMission(".\\Missions\\Testin.ssv", mission));
    CPlaneObject* p = bench.MakeFromMission(mission, fixtures::PlayerRecord(mission));
    if (!p) return {};
    p->elevatorTrim = trim;
    const float start = p->position.z;
    EXPECT_TRUE(bench.FlyFor(12.0f, frameMs));
    return {start - p->position.z, p->speed};
}

// How often the per-frame rules run depends on the frame length; how the aircraft flies must
// not. Trimmed level it holds its height (a few feet, where 2 % would measure nothing); trimmed
// nose up it climbs the same at every frame length.
TEST(FlightBenchRuns, HandsOffTheFlightEndsAlikeInFramesOf5AndOf16_7AndOf50Ms) {
    for (const float trim : {0.0f, 0.25f}) {
        SCOPED_TRACE(trim);
        const auto [climb, speed] = HandsOffFromTheTestMission(1000.0f / 60.0f, trim);
        if (trim == 0.0f) {
            EXPECT_LT(std::fabs(climb), 20.0f);
        } else {
            EXPECT_GT(climb, 500.0f);
        }
        for (const float frameMs : {5.0f, 50.0f}) {
            SCOPED_TRACE(frameMs);
            const auto [otherClimb, otherSpeed] = HandsOffFromTheTestMission(frameMs, trim);
            EXPECT_NEAR(otherClimb, climb, std::max(0.02f * std::fabs(climb), 1.0f));
            EXPECT_NEAR(otherSpeed, speed, 0.01f * speed);
        }
    }
}

// A minute of a turning, climbing player's aircraft on a bench of its own.
BenchState FlyAMinute() {
    FlightBench bench;
    std::string error;
    EXPECT_TRUE(bench.Build(error)) << error;
    CPlaneObject* p = bench.MakeAircraft(3, kOverSea, kCruise, 0.3f, BenchRole::Player);
    p->throttle = 0.8f;
    p->aileronInput = 0.3f;
    p->elevatorInput = 0.4f;
    EXPECT_TRUE(bench.Step(FlightBench::FramesFor(60.0f)));
    return BenchState(*p);
}

TEST(FlightBenchRuns, TwoRunsOfTheSameMinuteEndInTheSameBits) {
    const BenchState first = FlyAMinute();
    const BenchState second = FlyAMinute();
    EXPECT_TRUE(first.SameBits(second));
    EXPECT_GT(std::fabs(first.position[0] - kOverSea.x), 1000.0);
}

}  // namespace
