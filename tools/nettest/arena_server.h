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
// scenario's timed events; a pushed file goes out in blocks of 768 bytes, five unacknowledged at
// most, as the client asks for it. Everything it hears is counted by its message name.
namespace nettest {

struct ArenaEvent {
    enum class Kind { kChat, kObjectDamage, kExitFlight, kPush, kDisconnect };
    Kind kind = Kind::kChat;
    double at = 0.0;  // seconds after the client said it is ready (or its first update)
    int channel = 0;
    std::string sender, text;  // a pushed file's name in `text`
    size_t bytes = 0;          // of a pushed file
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
//   push AT NAME BYTES           a file of BYTES bytes (PushedBytes, at most 16 MiB) pushed to the
//                                client as NAME
//   disconnect AT                the game server hangs up
//   seconds S                    how long the server runs at most
//   events-from flight           the events' times count from the client's first aircraft
//                                update, not from its ready, so a slow launch shortens no flight
struct ArenaScenario {
    TicketService tickets;
    GameService game;
    std::vector<Bot> bots;
    BotVector origin;
    bool hitDamage = true;
    bool objectAck = false;
    std::vector<ArenaEvent> events;
    bool eventsFromFlight = false;
    double seconds = 120.0;
};

// The contents of a pushed file of `count` bytes.
std::vector<uint8_t> PushedBytes(size_t count);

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
    // A file pushed to the client, by its upload id (its index + 1).
    struct PushedFile {
        std::string name;
        std::vector<uint8_t> bytes;
        int64_t downloadId = 0;  // the client's, 0 until it asks for the file
        int64_t blockSize = 0;
        int64_t next = 0;  // the next block to send
    };

    double Seconds() const;
    void SendUpdate(double since);
    std::vector<Answer> OnHitReport(const Heard& heard);
    void ServePushes();
    // The next block of a push, counted as sent; none once every block went.
    std::vector<Answer> NextBlock(PushedFile& push);

    ArenaScenario scenario_;
    ProtocolServer tickets_;
    ProtocolServer game_;
    std::chrono::steady_clock::time_point start_;
    double readyAt_ = -1.0;  // server seconds when the client said it is ready
    double eventsFrom_ = -1.0;  // server seconds the events' times count from
    size_t nextEvent_ = 0;
    double lastUpdate_ = -1.0;
    bool hungUp_ = false;  // after the hang-up the bots' updates have nobody to go to
    std::shared_ptr<std::map<int, int>> damage_;  // by slot; shared with the server's thread
    std::shared_ptr<std::mutex> damageLock_;
    std::vector<PushedFile> pushes_;  // by upload id; the server's thread answers them
    std::mutex pushLock_;
    int64_t pushesSent_ = 0;
};

}  // namespace nettest
