// A session against the test arena server: the login through "tickip", 31 bots flown into the
// mission's aircraft, the own state on the 500 ms grid, a hit on a bot and a ground hit
// answered by the server, chat both ways, the server's exit and a dropped connection; bots whose
// attitudes are plain to see; a file the server pushes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>

#include "app/frame/d3d_app.h"
#include "net/chat/chat_record.h"
#include "net/chat/radio_chat.h"
#include "net/online/login_host.h"
#include "net/online/symain.h"
#include "platform/base/clock.h"
#include "platform/dialog/modal_dialog.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/net/arena/arena_login_answers.h"
#include "tests/net/arena/session_fixture.h"
#include "tools/nettest/arena_server.h"
#include "tools/nettest/file_transfer_server.h"

using namespace arena_test;

namespace {

class ArenaServerFlight : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        setenv("XDG_CONFIG_HOME", (scratch.Path() + "/config").c_str(), 1);
        std::filesystem::create_directories(platform::Settings::ConfigDir());
        D3DAppUseAppState(&k.appState);
    }
    void TearDown() override {
        platform::SetDialogResponder(nullptr);
        D3DAppUseAppState(nullptr);
        SessionTest::TearDown();
        unsetenv("XDG_CONFIG_HOME");
    }
    // The world's session logged in at `arena` as a pilot would.
    void Connect(nettest::ArenaServer& arena) {
        ASSERT_TRUE(arena.Listening());
        arena_login::PointAt(arena);
        session = new CArenaSession(&k.world, &k.executeList, &k.postOffice);
        k.world.arenaSession = session;
        arena_login::AnswerAsPilot();
        ASSERT_EQ(session->Login(), 0);
    }
    // Logged in, with the player's aircraft and `others` more for the remote players.
    void LogIn(nettest::ArenaServer& arena, int others) {
        ASSERT_NO_FATAL_FAILURE(Connect(arena));
        ASSERT_EQ(k.world.onlineActive, 1u);
        Aircraft(true);
        for (int i = 0; i < others; ++i) Aircraft();
        k.world.view3DOn = 1;
    }
    // Frames on the real clock, so that the server's clock and the session's agree, until the
    // flight reaches `untilFlight` seconds on the server's clock or `done` holds (at most 3,000).
    void Fly(nettest::ArenaServer& arena, double untilFlight, const std::function<bool()>& done = {}) {
        for (int frames = 0; frames < 3000; ++frames) {
            arena.Step();
            k.executeList.clock = 10.0f + std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
            Slot(0).planeType = 3;
            session->Run();
            if (chat) chat->Run();
            if ((done && done()) || (untilFlight >= 0 && arena.FlightSeconds() >= untilFlight)) return;
            platform::SleepMs(10);
        }
    }

    TempDir scratch;
    ScopedSetting playerData{platform::kSettingPlayerData, scratch.Path() + "/PlayerData"};
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    CRadioChat* chat = nullptr;  // the world deletes it
};

TEST(ArenaScenarioFile, TheSampleHas31BotsAndItsEvents) {
    nettest::ArenaScenario scenario;
    std::string error;
    ASSERT_TRUE(nettest::LoadArenaScenario(VZ_ARENA_SAMPLE, &scenario, &error)) << error;
    EXPECT_EQ(scenario.bots.size(), 31u);
    EXPECT_EQ(scenario.game.callsign, "osprey");
    ASSERT_GE(scenario.events.size(), 5u);
    for (size_t i = 1; i < scenario.events.size(); ++i) EXPECT_LE(scenario.events[i - 1].at, scenario.events[i].at);
    int pushes = 0;
    for (const nettest::ArenaEvent& e : scenario.events)
        if (e.kind == nettest::ArenaEvent::Kind::kPush) pushes += e.text == "arena-news.txt" && e.bytes == 2000;
    EXPECT_EQ(pushes, 1);
    EXPECT_TRUE(scenario.eventsFromFlight);
    const std::filesystem::path broken = std::filesystem::temp_directory_path() / "vz_broken_scenario.txt";
    for (const char* line : {"exit-flight soon 0", "push 3 news.txt 0", "push 3 news.txt -5", "push 3 news.txt",
                             "push 3 a-name-of-fifty-letters-is-more-than-a-field-holds 10", "events-from login"}) {
        std::ofstream(broken) << "user pilot osprey\n" << line << "\n";
        EXPECT_FALSE(nettest::LoadArenaScenario(broken.string(), &scenario, &error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
    std::filesystem::remove(broken);
}

TEST_F(ArenaServerFlight, AFlightAmong31Bots) {
    nettest::ArenaScenario scenario;
    std::string error;
    ASSERT_TRUE(nettest::LoadBots(VZ_ARENA_BOTS, &scenario.bots, &error)) << error;
    scenario.tickets.arenas = {{"key-north", "NorthSea", 101, 32, 31, 0}};
    scenario.game.banner = platform::Settings::Get().Value(platform::kSettingOnlineBanner);
    scenario.events = {{nettest::ArenaEvent::Kind::kChat, 1.0, 10, "hawk01", "Bandits north"},
                       {nettest::ArenaEvent::Kind::kExitFlight, 4.0},
                       {nettest::ArenaEvent::Kind::kDisconnect, 5.0}};
    scenario.seconds = 30;
    nettest::ArenaServer arena(scenario);
    ASSERT_NO_FATAL_FAILURE(LogIn(arena, 31));
    chat = MakeRadioChat(&k.world, &k.executeList, &k.postOffice);
    k.world.radioChat = chat;
    Fly(arena, 1.5);
    // Each bot's aircraft shows its type within 100 ft of its path.
    const double t = arena.FlightSeconds();
    for (const nettest::Bot& bot : scenario.bots) {
        CPlaneObject* a = Slot(bot.slot + 1).aircraft;
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->modelId, uint32_t(bot.typeCode - 1)) << bot.slot;
        const nettest::BotState truth = nettest::BotAt(bot, t);
        const double off = std::hypot(a->position.x - truth.position.y, a->position.y + truth.position.x,
                                      a->position.z + truth.position.z);
        EXPECT_LT(off, 100.0) << "bot " << bot.slot;
    }
    int heard = 0;
    for (int i = 0; i < CRadioChat::kTypedLine; ++i)
        heard += std::string(chat->Line(i)).find("Bandits north") != std::string::npos;
    EXPECT_EQ(heard, 1) << "the server's line reached the radio chat";

    // A hit on bot 3: the report goes out and the server's damage shows on its aircraft.
    CPlaneObject* target = Slot(4).aircraft;
    target->damage = target->damageLimit * 0.3f;
    k.postOffice.Deliver(kGroupNetwork, kNetTargetDamageReport, 54, FloatWord(40.0f), 0);
    k.postOffice.Deliver(
        kGroupNetwork, kNetOnlineChatOut, chat_record::kSize, 0,
        PtrWord(new platform::MemoryBlock(BuildChatRecord(kNetOnlineChatOut, "osprey", "", 10, "Engaging"))));
    uint32_t base = 0;
    Fly(arena, -1, [&] { return Slot(4).damagePercent >= 30 && session->GetObjectDamage(4, &base) && base == 100; });
    EXPECT_EQ(arena.BotDamage(3), 30);
    EXPECT_NEAR(target->damage, target->damageLimit * 0.3f, 0.01f);
    EXPECT_EQ(base, 100u) << "the base of object 54 is marked destroyed";

    // The server's exit ends the flight; the dropped connection then raises the quit flag.
    Fly(arena, -1, [&] { return EndRequests() > 0; });
    Fly(arena, -1, [&] { return k.world.netSessionEnded != 0; });
    EXPECT_EQ(k.world.netSessionEnded, 1u);

    const auto summary = arena.Summary();
    EXPECT_GE(summary.at("tkLOGIN"), 1);
    EXPECT_GE(summary.at("cnCLIENT_IS_READY"), 1);
    EXPECT_GE(summary.at("wpHIT_SCORED_ON_BADGUY"), 1);
    EXPECT_GE(summary.at("wpWEAPON_HIT_OBJECT"), 1);
    bool engaging = false;
    for (const nettest::Heard& h : arena.Game().MessagesOf(nettest::arena::kRm, 0))
        engaging |= h.fields.at(2).bytes == "Engaging";
    EXPECT_TRUE(engaging) << "the player's line reached the server";
    // The updates keep the 500 ms grid, each carrying the own slot in online axes.
    const auto updates = arena.Game().MessagesOf(nettest::arena::kPi, 0);
    ASSERT_GE(updates.size(), 4u);
    for (size_t i = 2; i < updates.size(); ++i) {
        const int64_t before = updates[i - 1].fields.at(0).number, now = updates[i].fields.at(0).number;
        EXPECT_EQ(now / 500, before / 500 + 1) << "one update in each half second, at " << now;
    }
}

// Bots flying north, east, climbing and banked right: each remote copy carries the bot's (roll,
// pitch, heading) as its own angles, and its axes point the way the bot flies. The online map
// reads the same players through GetPlayerState.
TEST_F(ArenaServerFlight, RemoteCopiesTakeTheBotsAnglesAsTheyAreAndTheMapTheirPlaces) {
    nettest::ArenaScenario scenario;
    std::string error;
    const std::string path = (std::filesystem::path(VZ_ARENA_SAMPLE).parent_path() / "attitude.txt").string();
    ASSERT_TRUE(nettest::LoadArenaScenario(path, &scenario, &error)) << error;
    ASSERT_EQ(scenario.bots.size(), 4u);
    scenario.game.banner = platform::Settings::Get().Value(platform::kSettingOnlineBanner);
    scenario.seconds = 30;
    nettest::ArenaServer arena(scenario);
    ASSERT_NO_FATAL_FAILURE(LogIn(arena, 4));
    Fly(arena, 2.0);

    const double t = arena.FlightSeconds();
    for (const nettest::Bot& bot : scenario.bots) {
        SCOPED_TRACE("bot " + std::to_string(bot.slot));
        const CPlaneObject* a = Slot(bot.slot + 1).aircraft;
        ASSERT_NE(a, nullptr);
        const nettest::BotState truth = nettest::BotAt(bot, t);
        // An angle travels in steps of pi / 128, a rate in steps of 8 degrees a second: the slow
        // turn's rate rounds to none, so its copy holds the heading of the last update while the
        // bot turns on by up to 0.01 rad.
        constexpr double tolerance = 0.04;
        EXPECT_NEAR(std::remainder(a->roll - truth.attitude.x, 2 * std::numbers::pi), 0.0, tolerance) << "roll";
        EXPECT_NEAR(std::remainder(a->pitch - truth.attitude.y, 2 * std::numbers::pi), 0.0, tolerance) << "pitch";
        EXPECT_NEAR(std::remainder(a->heading - truth.attitude.z, 2 * std::numbers::pi), 0.0, tolerance) << "heading";
        // World axes: north is online y, east is minus online x, down is minus online z.
        const nettest::BotVector& v = truth.velocity;
        const double speed = std::hypot(v.x, v.y, v.z);
        EXPECT_GT((a->forward.x * v.y - a->forward.y * v.x - a->forward.z * v.z) / speed, std::cos(tolerance))
            << "the nose points along the path";

        float x = 0, y = 0, z = 0;
        int side = -1;
        ASSERT_EQ(session->GetPlayerState(bot.slot + 1, &x, &y, &z, &side), 1);
        EXPECT_LT(std::hypot(x - truth.position.y, y + truth.position.x, z + truth.position.z), 100.0);
        EXPECT_EQ(side, bot.sideCode - 1);
    }
    EXPECT_GT(Slot(4).aircraft->right.z, 0.3f) << "the turning bot's right wing is down";

    // Slots without a player, the own slot and numbers outside the table leave the outputs alone.
    for (int slot : {0, 5, 31, 32, -1}) {
        float x = 7, y = 7, z = 7;
        int side = 7;
        EXPECT_EQ(session->GetPlayerState(slot, &x, &y, &z, &side), 0) << slot;
        EXPECT_EQ(x + y + z + float(side), 28.0f) << slot;
    }
}

// The server's push travels through the session's poll: the file lands whole in the downloads
// folder, in blocks of 768 bytes, each acknowledged.
TEST_F(ArenaServerFlight, APushedFileLandsInTheDownloads) {
    nettest::ArenaScenario scenario;
    scenario.tickets.arenas = {{"key-north", "NorthSea", 101, 32, 0, 0}};
    scenario.game.banner = platform::Settings::Get().Value(platform::kSettingOnlineBanner);
    nettest::ArenaEvent push;
    push.kind = nettest::ArenaEvent::Kind::kPush;
    push.at = 0.2;
    push.text = "arena-news.txt";
    push.bytes = 2000;
    scenario.events = {push};
    scenario.seconds = 30;
    nettest::ArenaServer arena(scenario);
    ASSERT_NO_FATAL_FAILURE(LogIn(arena, 0));
    constexpr uint8_t kDataAck = 6;
    Fly(arena, -1, [&] { return arena.Game().MessagesOf(nettest::kFileTransferGroup, kDataAck).size() >= 3; });

    const std::string downloads = scratch.Path() + "/PlayerData/downloads/";
    std::ifstream in(downloads + "arena-news.txt", std::ios::binary);
    const std::vector<uint8_t> landed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(landed, nettest::PushedBytes(2000));
    EXPECT_FALSE(std::filesystem::exists(downloads + "recv1.tmp")) << "the work file became the file";
    const auto summary = arena.Summary();
    EXPECT_EQ(summary.at("ftDNLOAD_REQUEST"), 1);
    EXPECT_EQ(summary.at("ftSTART_DNLOAD"), 1);
    EXPECT_EQ(summary.at("ftDATA_ACK"), 3);
}

// A bot flown past the range of the updates' offset fields after the hang-up no longer ends the
// server: with nobody to send to, it sends nothing.
TEST_F(ArenaServerFlight, NoBotUpdateFollowsTheHangUp) {
    nettest::ArenaScenario scenario;
    nettest::Bot fast;
    fast.speed = 20000.0;  // beyond 32,767 ft of the middle after 1.6 s
    fast.playerId = 1;
    scenario.bots = {fast};
    scenario.tickets.arenas = {{"key-north", "NorthSea", 101, 32, 1, 0}};
    scenario.game.banner = platform::Settings::Get().Value(platform::kSettingOnlineBanner);
    scenario.events = {{nettest::ArenaEvent::Kind::kDisconnect, 0.5}};
    scenario.seconds = 30;
    nettest::ArenaServer arena(scenario);
    ASSERT_NO_FATAL_FAILURE(Connect(arena));
    for (int frames = 0; frames < 1000 && arena.FlightSeconds() < 3.0; ++frames) {
        ASSERT_TRUE(arena.Step());
        k.executeList.clock = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        session->Run();
        platform::SleepMs(10);
    }
    EXPECT_GE(arena.FlightSeconds(), 3.0);
    EXPECT_EQ(k.world.netSessionEnded, 1u) << "the client heard the hang-up";
}

}  // namespace
