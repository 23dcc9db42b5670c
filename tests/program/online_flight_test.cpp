// The real program flown online against the test arena server: the login through the world's
// StartArenaSession with scripted dialogs, the online mission loaded as the online pages launch
// it, a flight among the server's 31 bots with a hit on one, a ground hit, chat both ways, the
// server's exit, a second flight on the same session, and the dropped connection ending it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/frame/d3d_app.h"
#include "app/kernel/address_book.h"
#include "app/kernel/arena_session_factory.h"
#include "app/kernel/radio_chat_lines.h"
#include "net/arena/arena_session.h"
#include "net/chat/chat_record.h"
#include "net/online/login_host.h"
#include "net/online/symain.h"
#include "platform/dialog/modal_dialog.h"
#include "program/network_services.h"
#include "sim/aircraft/plane_object.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/net/arena/arena_login_answers.h"
#include "tests/program/flown_game.h"
#include "tools/nettest/arena_server.h"
#include "tools/nettest/arena_tables.h"

namespace {

constexpr double kExitAt = 60.0;
constexpr double kDropAt = 70.0;

class OnlineFlight : public FlownGame {
protected:
    void SetUp() override {
        FlownGame::SetUp();
        InstallNetworkServices();
        std::filesystem::create_directories(platform::Settings::ConfigDir());
    }
    void TearDown() override {
        platform::SetDialogResponder(nullptr);
        FlownGame::TearDown();
        aircraftSetupHooks = AircraftSetupHooks{};
        arenaSessionFactory = ArenaSessionFactory{};
    }
    // Passes whose clock follows the real one, so that the server's clock and the game's agree,
    // until `done` or the bound.
    template <class Done>
    bool FlyUntil(nettest::ArenaServer& arena, Done done, double boundSeconds) {
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < boundSeconds) {
            arena.Step();
            platform::SleepMs(5);
            const auto now = std::chrono::steady_clock::now();
            const auto stepMs = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
            if (stepMs == 0) continue;
            last += std::chrono::milliseconds(stepMs);
            if (!PassOrEnd(stepMs)) return false;
            if (done()) return true;
        }
        return false;
    }
    CArenaSession* Session() const { return World()->arenaSession; }
    ArenaSlot& Slot(int i) const { return Session()->State().slots[i]; }

    TempDir dir;
    ScopedSetting playerData{platform::kSettingPlayerData, dir.Path() + "/PlayerData"};
    ScopedSetting noFlight{platform::kSettingStartFlight, ""};
    struct Environment {
        explicit Environment(const std::string& value) { setenv("XDG_CONFIG_HOME", value.c_str(), 1); }
        ~Environment() { unsetenv("XDG_CONFIG_HOME"); }
    } config{dir.Path() + "/config"};
};

TEST_F(OnlineFlight, AMinuteAmong31BotsTwoFlightsAndADroppedConnection) {
    nettest::ArenaScenario scenario;
    std::string error;
    ASSERT_TRUE(nettest::LoadBots(VZ_ARENA_BOTS, &scenario.bots, &error)) << error;
    scenario.tickets.arenas = {{"key-north", "NorthSea", 101, 32, 31, 0}};
    scenario.game.banner = platform::Settings::Get().Value(platform::kSettingOnlineBanner);
    scenario.events = {{nettest::ArenaEvent::Kind::kChat, 2.0, 10, "hawk01", "Bandits north"},
                       {nettest::ArenaEvent::Kind::kExitFlight, kExitAt},
                       {nettest::ArenaEvent::Kind::kDisconnect, kDropAt}};
    scenario.seconds = 200;
    nettest::ArenaServer arena(scenario);
    ASSERT_TRUE(arena.Listening());
    arena_login::PointAt(arena);

    ASSERT_NO_FATAL_FAILURE(Start());
    arena_login::AnswerAsPilot();
    ASSERT_EQ(World()->StartArenaSession(), 1u);
    CArenaSession* session = Session();
    ASSERT_NE(session, nullptr);
    auto& director = *new Listener(*app, kGroupMissionDirector);  // the world deletes it

    // As the online pages launch a flight.
    World()->gameMode = kModeOnline;
    World()->netChoice.aircraftType = 3;
    World()->netChoice.launchSite = 4;
    app->PostOffice()->Deliver(kGroupLauncher, kLauncherLoadMission, 0, 0, 0);
    ASSERT_TRUE(FlyUntil(
        arena, [&] { return World()->view3DOn && Slot(31).aircraft; }, 30.0));
    CPlaneObject* own = Slot(0).aircraft;
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(FlyUntil(
        arena, [&] { return arena.FlightSeconds() > 20.0; }, 40.0));

    // Each bot's aircraft shows its type within 100 ft of its path. What is drawn trails the
    // bot by the age of its last update (a far player's coarse updates carry no velocity and
    // blend over 2,250 ms), so the path of the last five seconds counts.
    const double t = arena.FlightSeconds();
    auto offPath = [t](const CPlaneObject& a, const nettest::Bot& bot) {
        double least = 1e9;
        for (double back = 0.0; back <= 5.0; back += 0.02) {
            const nettest::BotState s = nettest::BotAt(bot, t - back);
            least = std::min(least, std::hypot(a.position.x - s.position.y, a.position.y + s.position.x,
                                               a.position.z + s.position.z));
        }
        return least;
    };
    for (const nettest::Bot& bot : scenario.bots) {
        const CPlaneObject* a = Slot(bot.slot + 1).aircraft;
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->modelId, uint32_t(bot.typeCode - 1)) << bot.slot;
        EXPECT_EQ(a->shownVisualType, bot.typeCode - 1) << bot.slot;
        EXPECT_LT(offPath(*a, bot), 100.0) << "bot " << bot.slot;
    }
    // The updates keep the 500 ms grid and carry the aircraft in online axes.
    const auto updates = arena.Game().MessagesOf(nettest::arena::kPi, 0);
    ASSERT_GE(updates.size(), 20u);
    for (size_t i = updates.size() - 10; i < updates.size(); ++i)
        EXPECT_EQ(updates[i].fields.at(0).number / 500, updates[i - 1].fields.at(0).number / 500 + 1);
    EXPECT_EQ(updates.back().fields.at(1).number, 3) << "the plane type";
    EXPECT_NEAR(double(updates.back().fields.at(3).number), double(own->position.x), 2000.0)
        << "online y is north, within what 500 ms of flight moves it";

    // A hit on bot 5 and a ground hit, a line to the server.
    CPlaneObject* target = Slot(6).aircraft;
    target->damage = target->damageLimit * 0.3f;
    app->PostOffice()->Deliver(kGroupNetwork, kNetTargetDamageReport, 54, FloatWord(40.0f), 0);
    app->PostOffice()->Deliver(
        kGroupNetwork, kNetOnlineChatOut, chat_record::kSize, 0,
        PtrWord(new platform::MemoryBlock(BuildChatRecord(kNetOnlineChatOut, "osprey", "", 10, "Engaging"))));
    uint32_t base = 0;
    ASSERT_TRUE(FlyUntil(
        arena, [&] { return Slot(6).damagePercent >= 30 && session->GetObjectDamage(4, &base) && base == 100; }, 10.0));
    EXPECT_NEAR(target->damage, target->damageLimit * 0.3f, 0.01f) << "the server's damage shows";
    bool engaging = false, bandits = false;
    for (const nettest::Heard& h : arena.Game().MessagesOf(nettest::arena::kRm, 0))
        engaging |= h.fields.at(2).bytes == "Engaging";
    EXPECT_TRUE(engaging);
    for (int i = 0; i < 24 && World()->chatLines; ++i)
        bandits |= std::string(World()->chatLines->Line(i)).find("Bandits") != std::string::npos;
    EXPECT_TRUE(bandits) << "the server's line is in the chat";

    // The server's exit ends the flight; the next one flies on the same session.
    director.Drain();
    ASSERT_TRUE(FlyUntil(
        arena, [&] { return !World()->view3DOn; }, kExitAt + 10.0 - arena.FlightSeconds()));
    ASSERT_TRUE(FlyUntil(
        arena, [&] { return World()->view3DOn && Slot(1).aircraft; }, 30.0));
    EXPECT_EQ(Session(), session);
    // The dropped connection raises the quit flag, which ends this flight too.
    ASSERT_TRUE(FlyUntil(
        arena, [&] { return World()->netSessionEnded != 0; }, kDropAt + 10.0 - arena.FlightSeconds()));
    ASSERT_TRUE(FlyUntil(
        arena, [&] { return !World()->view3DOn; }, 10.0));

    const auto summary = arena.Summary();
    for (const char* name : {"tkLOGIN", "cnCLIENT_IS_READY", "piUSER_UPDATE", "rmRADIO_TALK", "wpHIT_SCORED_ON_BADGUY",
                             "wpWEAPON_HIT_OBJECT", "pcEXIT_FLIGHT"})
        EXPECT_GT(summary.count(name), 0u) << name;
}

}  // namespace
