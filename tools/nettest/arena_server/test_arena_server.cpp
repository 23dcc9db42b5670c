// test_arena_server: the online service for a flight of the game against scripted players.
//
//   test_arena_server [SCENARIO]
//
// Runs the scenario (by default scenarios/sample.txt beside this program's sources, 31 bots)
// on 127.0.0.1 at ports of the system's choosing, writes "tickip" (host, then the ticket
// server's port) into the game's configuration folder so that the game's login finds it, and
// prints "ticket PORT" and "game PORT". When the scenario's time is over or SIGTERM comes it
// prints every message it received by name with its count. Exit status 0 when the scenario ran,
// 1 when its servers could not listen, 2 for a scenario that does not read.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/settings.h"
#include "platform/base/stop_signal.h"
#include "tools/nettest/arena_server.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: test_arena_server [SCENARIO]\n");
        return 2;
    }
    const std::string path = argc == 2 ? argv[1] : VZ_DEFAULT_SCENARIO;
    nettest::ArenaScenario scenario;
    std::string error;
    if (!nettest::LoadArenaScenario(path, &scenario, &error)) {
        std::fprintf(stderr, "test_arena_server: %s\n", error.c_str());
        return 2;
    }
    scenario.game.banner = platform::Settings::Get().Value(platform::kSettingOnlineBanner);
    platform::InstallStopSignals();
    nettest::ArenaServer server(std::move(scenario));
    if (!server.Listening()) {
        std::fprintf(stderr, "test_arena_server: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::error_code ignored;
    std::filesystem::create_directories(platform::Settings::ConfigDir(), ignored);
    const std::string tickip = platform::Settings::ConfigDir() + "/tickip";
    std::ofstream(tickip) << "127.0.0.1\n" << server.TicketPort() << "\n";
    std::printf("ticket %u\ngame %u\n", unsigned(server.TicketPort()), unsigned(server.GamePort()));
    std::fflush(stdout);
    while (!platform::StopRequested() && server.Step()) platform::SleepMs(10);
    for (const auto& [name, count] : server.Summary()) std::printf("%s %d\n", name.c_str(), count);
    return 0;
}
