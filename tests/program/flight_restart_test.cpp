// A flight that ends and, with no menus, starts again: the second flight must sound and look
// as the first did, with nothing of the first left on the screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/kernel/address_book.h"
#include "app/kernel/post_office.h"
#include "platform/base/settings.h"
#include "render/blit/blt_manager.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/program/recorded_game.h"

namespace {

constexpr uint32_t kStepMs = 50;
constexpr uint32_t kPlayer = 0;
constexpr int32_t kReadoutY = 10;  // the outside views' speed, heading and altitude line

class FlightRestart : public RecordedGame {
protected:
    // Passes until the flight runs (or stops running, `running` 0); the program time then.
    uint32_t PassUntilFlight(uint32_t running) {
        for (int i = 0; i < 400 && World()->flightRunning != running; ++i) {
            Pass(kStepMs);
            if (::testing::Test::HasFatalFailure()) return 0;
        }
        EXPECT_EQ(World()->flightRunning, running);
        return Now();
    }
    // A timed message of the mission would post this: the player's mission is lost.
    void EndFlight() {
        app->PostOffice()->Deliver(kGroupMissionDirector, kDirectorMissionLost, kPlayer, 0, 0);
        testing::internal::CaptureStdout();
        PassUntilFlight(0);
        testing::internal::GetCapturedStdout();
    }
    int ReadoutLines() const {
        auto* blits = dynamic_cast<CBltManager*>(World()->FindObjectByType(kTypeBltManager));
        int lines = 0;
        if (blits)
            for (const TextOverlay* t : blits->TextOverlays()) lines += t->y == kReadoutY;
        return lines;
    }
};

TEST_F(FlightRestart, TheSecondFlightSoundsAsTheFirstAndShowsOneReadout) {
    ScopedSetting flight(platform::kSettingStartFlight, "test");
    ASSERT_NO_FATAL_FAILURE(Start());
    const uint32_t firstAt = PassUntilFlight(1);
    ASSERT_NO_FATAL_FAILURE(RunFor(10000, kStepMs));
    EXPECT_EQ(ReadoutLines(), 1);
    ASSERT_NO_FATAL_FAILURE(EndFlight());
    // The lines of the flight that ended go with it.
    EXPECT_EQ(ReadoutLines(), 0);

    const uint32_t secondAt = PassUntilFlight(1);
    ASSERT_NO_FATAL_FAILURE(RunFor(10000, kStepMs));
    EXPECT_EQ(ReadoutLines(), 1);
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();

    const std::vector<int16_t> mix = StopAndRecord();
    const double first = Rms(mix, firstAt, firstAt + 10000);
    const double second = Rms(mix, secondAt, secondAt + 10000);
    EXPECT_GT(first, 100.0) << "the first flight is heard";
    EXPECT_NEAR(second, first, 0.2 * first);
}

}  // namespace
