#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/nettest/arena_bots.h"
#include "tools/nettest/online_servers.h"

// The test arena server: a ticket server and a game server on 127.0.0.1 at ports of the
// system's choosing, run from a scenario file. Once the client says it is ready the game
// server fills the bots' slots and sends their updates five times a second, answers hit
// reports with the bot's damage and ground hits with the object's, and carries out the
// scenario's timed events. Everything it hears is counted by its message name.
namespace nettest {

struct ArenaEvent {
    enum class Kind { kChat, kObjectDamage, kExitFlight, kDisconnect };
    Kind kind = Kind::kChat;
    double at = 0.0;  // seconds after the client said it is ready
    int channel = 0;
    std::string sender, text;
    int object = 0;
    bool acknowledge = false;
    int code = 0;
};

// A scenario file, one statement a line, '#' a comment:
//   user NAME CALLSIGN           the login the ticket server takes, and its call sign
//   arena KEY NAME MAX CURRENT   an arena the ticket server lists (the name one word)
//   bots FILE                    the bots (arena_bots.h), beside the scenario
//   origin X Y Z                 where the bots' paths are centred, online axes, feet
//   hit-damage on|off            answer a hit report with the bot's bgPLANE_DAMAGE
//   object-ack on|off            answer a ground hit with arnaOBJECT_DAMAGE, asking for an answer
//   chat AT CHANNEL SENDER TEXT...   a radio line to the client
//   object-damage AT OBJECT ack|noack   a ground object destroyed
//   exit-flight AT CODE          pcEXIT_FLIGHT
//   disconnect AT                the game server hangs up
//   seconds S                    how long the server runs at most
struct ArenaScenario {
    TicketService tickets;
    GameService game;
    std::vector<Bot> bots;
    BotVector origin;
    bool hitDamage = true;
    bool objectAck = false;
    std::vector<ArenaEvent> events;
    double seconds = 120.0;
};

// False with the line and what is wrong with it in `error`.
bool LoadArenaScenario(const std::string& path, ArenaScenario* out, std::string* error);

class ArenaServer {
public:
    explicit ArenaServer(ArenaScenario scenario);
    uint16_t TicketPort() const { return tickets_.port(); }
    uint16_t GamePort() const { return game_.port(); }
    bool Listening() const { return tickets_.listening() && game_.listening(); }
    // One step of the server's own clock: the bots' updates and the due events. True while
    // the scenario's time has not run out.
    bool Step();
    // Every message heard by both servers, by name ("tkLOGIN", "rmRADIO_TALK", ...).
    std::map<std::string, int> Summary() const;
    // What the game server heard, for the tests.
    const ProtocolServer& Game() const { return game_; }
    // Seconds since the client said it is ready, on the bots' clock; negative before.
    double FlightSeconds() const { return readyAt_ < 0.0 ? -1.0 : Seconds() - readyAt_; }
    // The damage percent the server gave a bot, by slot.
    int BotDamage(int slot) const;

private:
    double Seconds() const;
    void SendUpdate(double since);
    std::vector<Answer> OnHitReport(const Heard& heard);

    ArenaScenario scenario_;
    ProtocolServer tickets_;
    ProtocolServer game_;
    std::chrono::steady_clock::time_point start_;
    double readyAt_ = -1.0;  // server seconds when the client said it is ready
    size_t nextEvent_ = 0;
    double lastUpdate_ = -1.0;
    bool hungUp_ = false;  // after the hang-up the bots' updates have nobody to go to
    std::shared_ptr<std::map<int, int>> damage_;  // by slot; shared with the server's thread
    std::shared_ptr<std::mutex> damageLock_;
};

}  // namespace nettest
