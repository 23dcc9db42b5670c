// The first campaign mission flown in developer mode and ended by the director, its results
// booked into a fresh pilot as the debriefing will book them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "frontend/career/mission_booking.h"
#include "program/flight/headless_flight.h"

namespace {

TEST(CampaignFlight, EndsByTheDirectorAndBooksIntoAFreshPilot) {
    FlightOptions options;
    options.flight = "campaign";
    options.developer = true;
    options.seconds = 60;
    options.frameEvery = 0;
    options.outDir = (std::filesystem::current_path() / "campaign_booking").string();
    // End reports the kill of an enemy fighter (a visual type 12 worth 1200 credits); J, a
    // developer key, lands at once.
    std::istringstream script(
        "1.0 key-down END\n"
        "1.1 key-up END\n"
        "3.0 key-down J\n"
        "3.1 key-up J\n");
    std::string error;
    ASSERT_TRUE(ParseFlightScript(script, options.script, error)) << error;

    CGameWorld booked;  // a world of its own, holding a fresh pilot
    uint32_t ready = 0;
    bool developer = false;
    HeadlessFlight flight(options);
    flight.SetObserver([&](const FlightPass& p) {
        developer = p.world->developerMode != 0;
        if (!p.world->missionResultsReady) return;
        ready = p.world->missionResultsReady;
        booked.missionResults = p.world->missionResults;
    });
    ASSERT_EQ(flight.Fly(error), HeadlessFlight::Result::Flown) << error;
    const std::string& summary = flight.Summary();
    EXPECT_NE(summary.find("ended: yes"), std::string::npos) << summary;
    EXPECT_TRUE(developer);
    ASSERT_EQ(ready, 1u) << summary;

    const MissionResults& r = booked.missionResults;
    EXPECT_EQ(r.VehicleScore, 1200);
    EXPECT_EQ(r.KillsByType[12], 1);
    EXPECT_EQ(r.CreditsFined, 0);
    EXPECT_GT(r.LandingBonus, 0);
    for (int32_t flag : r.SystemDamage) EXPECT_EQ(flag, 0);

    ASSERT_EQ(ApplyMissionResults(&booked, 1), 1);
    const CPlayerData& pilot = *booked.currentPilot;
    EXPECT_EQ(pilot.Credits, 5000 + 1200 + r.LandingBonus);
    // Type 12 counts in the second slot, and nowhere else.
    for (int32_t slot = 0; slot < CPlayerData::kEnemySlots; ++slot) {
        EXPECT_EQ(pilot.GetEnemyKills(slot), slot == 1 ? 1 : 0) << slot;
    }
    EXPECT_EQ(pilot.num_kills, 1);
    EXPECT_EQ(pilot.CmpKills, 1);
    EXPECT_EQ(pilot.campaignNumber, 1);
    EXPECT_EQ(pilot.missionNumber, 2);
    EXPECT_EQ(pilot.totalMissionNumber, 2);
}

}  // namespace
