/*
 * Plays a scripted arena session to a client through a ticket server and a game server.
 * LoadArenaScenario reads the script, the constructor installs the handlers that answer the
 * client's messages, and the caller then runs Step over and over until it returns false. Step
 * sends what goes by the clock: slot fills once the client is ready, then bot updates and timed
 * events. Locks guard the damage totals and the pushed files, which the handlers change. Events,
 * once sorted, must keep their order, because a pushed file's upload id is its place among the
 * pushes.
 */
#include "tools/nettest/arena_server.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "net/online/id_kern.h"
#include "tools/nettest/arena_tables.h"
#include "tools/nettest/file_transfer_server.h"
#include "tools/nettest/online_tables.h"

namespace nettest {
namespace {

constexpr double kUpdateSeconds = 0.2;
// Added to the servers' lifetime so that they outlast the scenario: 60 seconds of script give them
// 65000 ms.
constexpr int kLifetimeMarginMs = 5000;
constexpr uint8_t kUserUpdate = 0, kRadioTalk = 0, kHitScored = 2, kHitObject = 5, kObjectDamage = 7, kExitFlight = 2;
constexpr int kDestroyedFlag = 1, kAcknowledgeFlag = 4;
constexpr uint8_t kDnloadRequest = 0, kDnloadResponse = 1, kStartDnload = 2, kUploadRequest = 3, kFileData = 5,
                  kDataAck = 6;
constexpr int64_t kPushBlockBytes = 768;
constexpr long long kMostPushedBytes = 1 << 24;
constexpr size_t kPushNameBytes = 50;  // the name fields, with their terminator
// Blocks sent at once when a download starts. Each acknowledgement then releases one more, so with
// 768-byte blocks about 3840 bytes are under way at a time.
constexpr int64_t kPushWindow = 5;
constexpr int64_t kPushTime = 1700000000;  // the pushed files' time, seconds since 1970

bool OnOff(std::istringstream& in, bool* out) {
    std::string word;
    if (!(in >> word) || (word != "on" && word != "off")) return false;
    *out = word == "on";
    return true;
}

// The bits of a damage mask whose percentage is at least `percent`: 3 % a bit, 4 more from 50 %.
uint32_t MaskOf(int percent) {
    // For 50 percent 16 bits give only 48, so a 17th is set. At 100 percent 31 bits give 97 and
    // all 32 are needed.
    int bits = 0;
    while (bits < 32 && 3 * bits + (3 * bits >= 50 ? 4 : 0) < percent) ++bits;
    // Shifting a 32-bit value by 32 is undefined, so the full mask has a case of its own.
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

BotVector Plus(const BotVector& a, const BotVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

// The content depends on the size alone, so it can be made again elsewhere for comparison. As i *
// 31 repeats every 256 bytes, i / 256 shifts each further run: byte 0 is 0 and byte 256 is 1,
// which shows up misplaced blocks.
std::vector<uint8_t> PushedBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(i * 31 + i / 256);
    return bytes;
}

// Each line is a keyword and its fields; an unknown keyword or a bad field ends the reading with
// the line in `error`. `out` is reset first and may be partly filled on false.
bool LoadArenaScenario(const std::string& path, ArenaScenario* out, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        *error = path + ": cannot be read";
        return false;
    }
    *out = ArenaScenario{};
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        // The cut comes before any parsing, so a chat text cannot contain '#'.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        bool ok = true;
        ArenaEvent event;
        if (word == "user") {
            std::string name;
            ok = bool(in >> name >> out->game.callsign);
        } else if (word == "arena") {
            Arena arena;
            ok = bool(in >> arena.key >> arena.name >> arena.maxPlayers >> arena.currentPlayers);
            // Ids run from 101 in the order of the arena lines.
            arena.gameId = uint32_t(out->tickets.arenas.size()) + 101;
            out->tickets.arenas.push_back(arena);
        } else if (word == "bots") {
            std::string name;
            ok = bool(in >> name);
            // The bots file is looked up beside the scenario file, not in the working directory.
            const std::string bots = (std::filesystem::path(path).parent_path() / name).string();
            if (ok && !LoadBots(bots, &out->bots, error)) return false;
        } else if (word == "origin") {
            ok = bool(in >> out->origin.x >> out->origin.y >> out->origin.z);
        } else if (word == "hit-damage") {
            ok = OnOff(in, &out->hitDamage);
        } else if (word == "object-ack") {
            ok = OnOff(in, &out->objectAck);
        } else if (word == "chat") {
            event.kind = ArenaEvent::Kind::kChat;
            // The text is the rest of the line with its inner spaces; a chat line without text is
            // refused.
            ok = bool(in >> event.at >> event.channel >> event.sender) && std::getline(in >> std::ws, event.text);
        } else if (word == "object-damage") {
            std::string ack;
            event.kind = ArenaEvent::Kind::kObjectDamage;
            ok = bool(in >> event.at >> event.object >> ack) && (ack == "ack" || ack == "noack");
            event.acknowledge = ack == "ack";
        } else if (word == "exit-flight") {
            event.kind = ArenaEvent::Kind::kExitFlight;
            ok = bool(in >> event.at >> event.code);
        } else if (word == "push") {
            event.kind = ArenaEvent::Kind::kPush;
            long long bytes = 0;
            // The name must leave room for its terminator, so 49 characters is the longest. The
            // size runs from 1 byte to 16 MiB.
            ok = bool(in >> event.at >> event.text >> bytes) && event.text.size() < kPushNameBytes && bytes > 0 &&
                 bytes <= kMostPushedBytes;
            event.bytes = size_t(bytes);
        } else if (word == "disconnect") {
            event.kind = ArenaEvent::Kind::kDisconnect;
            ok = bool(in >> event.at);
        } else if (word == "seconds") {
            ok = bool(in >> out->seconds) && out->seconds > 0;
        } else if (word == "events-from") {
            std::string from;
            ok = bool(in >> from) && from == "flight";
            out->eventsFromFlight = ok;
        } else {
            ok = false;
        }
        const bool timed =
            word == "chat" || word == "object-damage" || word == "exit-flight" || word == "push" || word == "disconnect";
        if (ok && timed) out->events.push_back(event);
        if (!ok) {
            *error = path + ": line " + std::to_string(number) + ": " + line;
            return false;
        }
    }
    // Step stops at the first event not yet due, so they must be in time order. The stable sort
    // keeps events of equal time in the order of the file.
    std::stable_sort(out->events.begin(), out->events.end(),
                     [](const ArenaEvent& a, const ArenaEvent& b) { return a.at < b.at; });
    // A scenario without an arena line still offers one arena.
    if (out->tickets.arenas.empty()) out->tickets.arenas.push_back({"key-arena", "Arena", 101, 32, 0, 0});
    return true;
}

// Both servers take their lifetime from scenario_, so that member must be declared before them,
// members being initialised in declaration order. The handlers capture `this`, so the object must
// stay where it was built.
ArenaServer::ArenaServer(ArenaScenario scenario)
    : scenario_(std::move(scenario)),
      tickets_(int(scenario_.seconds * 1000) + kLifetimeMarginMs),
      game_(int(scenario_.seconds * 1000) + kLifetimeMarginMs),
      start_(std::chrono::steady_clock::now()),
      damage_(std::make_shared<std::map<int, int>>()),
      damageLock_(std::make_shared<std::mutex>()) {
    ServeGame(game_, scenario_.game);
    // The tickets carry the game server's port, so it has to be filled in before ServeTickets gets
    // them.
    scenario_.tickets.gamePort = game_.port();
    ServeTickets(tickets_, scenario_.tickets);
    game_.On(arena::kWp, kHitScored, [this](const Heard& heard) { return OnHitReport(heard); });
    const bool ack = scenario_.objectAck;
    // Any object hit is reported destroyed at once; object-ack only decides whether the
    // acknowledge flag is added.
    game_.On(arena::kWp, kHitObject, [ack](const Heard& heard) {
        const int64_t object = heard.fields.size() > 1 ? heard.fields[1].number : 0;
        const int flags = kDestroyedFlag | (ack ? kAcknowledgeFlag : 0);
        return std::vector<Answer>{Reply(arena::kArna, kObjectDamage, {Number(object), Number(flags), Number(0)})};
    });
    // Taken in the sorted order of the events, so the n-th push that Step announces is pushes_[n -
    // 1].
    for (const ArenaEvent& e : scenario_.events)
        if (e.kind == ArenaEvent::Kind::kPush) pushes_.push_back({e.text, PushedBytes(e.bytes)});
    ServePushes();
}

// The client answers a push with a download request for the file, asks for its blocks from the
// first it lacks, and acknowledges each; every acknowledgement lets one more block go.
void ArenaServer::ServePushes() {
    game_.On(kFileTransferGroup, kDnloadRequest, [this](const Heard& heard) {
        std::lock_guard lock(pushLock_);
        if (heard.fields.size() < 2) return std::vector<Answer>{};
        for (PushedFile& push : pushes_) {
            // A file already given a download id is passed over, so when one name is pushed twice
            // the second request gets the second push.
            if (push.name != heard.fields[1].bytes || push.downloadId != 0) continue;
            push.downloadId = heard.fields[0].number;
            return std::vector<Answer>{Reply(kFileTransferGroup, kDnloadResponse,
                                             {Number(push.downloadId), Number(0), Number(kPushTime),
                                              Number(int64_t(push.bytes.size()))})};
        }
        return std::vector<Answer>{};
    });
    game_.On(kFileTransferGroup, kStartDnload, [this](const Heard& heard) {
        std::lock_guard lock(pushLock_);
        // A negative id turns into a huge size_t and fails the range check below along with ids
        // past the end.
        const size_t upload = heard.fields.size() < 6 ? 0 : size_t(heard.fields[1].number);
        if (upload < 1 || upload > pushes_.size() || heard.fields[3].number < 1) return std::vector<Answer>{};
        PushedFile& push = pushes_[upload - 1];
        // A block carries 768 bytes at most.
        push.blockSize = std::min(heard.fields[3].number, kPushBlockBytes);
        // Sending starts at the block the client names, so it need not be the first of the file.
        push.next = heard.fields[4].number;
        std::vector<Answer> blocks;
        // Calls past the end add nothing: 2000 bytes in blocks of 768 go out as 768, 768 and 464,
        // and the last two rounds are empty.
        for (int64_t i = 0; i < kPushWindow; ++i)
            for (Answer& block : NextBlock(push)) blocks.push_back(std::move(block));
        return blocks;
    });
    game_.On(kFileTransferGroup, kDataAck, [this](const Heard& heard) {
        std::lock_guard lock(pushLock_);
        const size_t upload = heard.fields.empty() ? 0 : size_t(heard.fields[0].number);
        if (upload < 1 || upload > pushes_.size()) return std::vector<Answer>{};
        return NextBlock(pushes_[upload - 1]);
    });
}

// Gives the next block and moves the file on by one, or gives nothing once the end is passed. The
// caller must hold pushLock_, as both handlers that use it do.
std::vector<Answer> ArenaServer::NextBlock(PushedFile& push) {
    const auto size = int64_t(push.bytes.size());
    const int64_t from = push.next * push.blockSize;
    if (push.blockSize < 1 || from < 0 || from >= size) return {};
    const int64_t to = std::min(size, from + push.blockSize);
    // The id comes from the element's address, so `push` must be a reference into pushes_ and not
    // a copy.
    const int64_t upload = &push - pushes_.data() + 1;
    return {Reply(kFileTransferGroup, kFileData,
                  {Number(push.downloadId), Number(upload), Number(push.next++),
                   Text(std::string(push.bytes.begin() + from, push.bytes.begin() + to))})};
}

// The steady clock keeps the script's timing free of changes to the system time.
double ArenaServer::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Adds up the first value of each element in the report and keeps a running total for each bot,
// capped at 100. The answer carries the mask of the whole total, not of the new hit: a hit of 30
// sends 10 bits, and a further 40 makes 70 and sends 22. An id that belongs to no bot gets no
// answer.
std::vector<Answer> ArenaServer::OnHitReport(const Heard& heard) {
    if (!scenario_.hitDamage || heard.fields.size() < 2) return {};
    const auto id = uint32_t(heard.fields[0].number);
    int added = 0;
    for (const auto& pair : heard.fields[1].elements)
        if (!pair.empty()) added += int(pair[0].number);
    for (const Bot& bot : scenario_.bots) {
        if (bot.playerId != id) continue;
        std::lock_guard lock(*damageLock_);
        int& percent = (*damage_)[bot.slot];
        percent = std::min(100, percent + added);
        return {Reply(arena::kBg, arena::kPlaneDamage, {Number(bot.slot), Number(MaskOf(percent)), Number(0)})};
    }
    return {};
}

// A bot never hit has no entry and counts as 0; looking it up does not create one.
int ArenaServer::BotDamage(int slot) const {
    std::lock_guard lock(*damageLock_);
    const auto found = damage_->find(slot);
    return found == damage_->end() ? 0 : found->second;
}

// `since` counts from the client being ready, so the bots start their paths at that moment, while
// the message time counts from the server's start.
void ArenaServer::SendUpdate(double since) {
    std::vector<BotSample> samples;
    for (const Bot& bot : scenario_.bots) {
        BotSample s{bot.slot, bot.coarse, 0, BotAt(bot, since)};
        // Scripts place bots relative to the origin, which is also the base of the update. A fine
        // bot thus drops out of the updates once it is more than 32767 ft from the origin on any
        // axis, and returns when it flies back.
        s.state.position = Plus(s.state.position, scenario_.origin);
        if (FitsUpdate(s, scenario_.origin)) samples.push_back(s);
    }
    const auto serverTime = uint32_t(Seconds() * 1000.0);
    game_.Push(game_.Accepted() - 1, {Answer{UpdateFrame(serverTime, scenario_.origin, samples)}});
}

// One pass of the session, never waiting, so the caller sets how finely events are timed. The
// negative starting values of the time members mean "not yet".
bool ArenaServer::Step() {
    const double now = Seconds();
    // Runs once. The fills are pushed before the first update, which follows in the same pass, so
    // slots are announced before their positions arrive.
    if (readyAt_ < 0.0 && !game_.MessagesOf(29, cn::kClientIsReady).empty()) {
        readyAt_ = now;
        std::vector<Answer> fills;
        for (const Bot& bot : scenario_.bots)
            fills.push_back(Answer{FillSlotFrame(bot.slot, bot.playerId, bot.sideCode, bot.typeCode)});
        game_.Push(game_.Accepted() - 1, std::move(fills));
    }
    // Event times count from the client being ready or, with events-from flight, from the first
    // pass that finds a user update. If that comes at 8 s, an event at 10 goes out at 18 s.
    if (readyAt_ >= 0.0 && eventsFrom_ < 0.0 &&
        (!scenario_.eventsFromFlight || !game_.MessagesOf(arena::kPi, kUserUpdate).empty()))
        eventsFrom_ = now;
    if (readyAt_ >= 0.0) {
        const double since = now - readyAt_;
        // The first update goes out at once. Later ones are spaced from the last one sent, so a
        // slow caller gets fewer updates and no burst to catch up.
        if (!hungUp_ && (lastUpdate_ < 0.0 || since - lastUpdate_ >= kUpdateSeconds)) {
            SendUpdate(since);
            lastUpdate_ = since;
        }
        // Until the event clock starts, -1 holds back every event timed at 0 or later.
        const double eventTime = eventsFrom_ < 0.0 ? -1.0 : now - eventsFrom_;
        // Sends all events that have come due since the last pass, each once, as nextEvent_ only
        // moves forward.
        for (; nextEvent_ < scenario_.events.size() && scenario_.events[nextEvent_].at <= eventTime; ++nextEvent_) {
            const ArenaEvent& e = scenario_.events[nextEvent_];
            const int connection = game_.Accepted() - 1;
            switch (e.kind) {
                case ArenaEvent::Kind::kChat:
                    game_.Push(connection,
                               {Reply(arena::kRm, kRadioTalk,
                                      {Number(e.channel), Number(idEncodeName(e.sender.c_str())), Text(e.text)})});
                    break;
                case ArenaEvent::Kind::kObjectDamage:
                    game_.Push(connection,
                               {Reply(arena::kArna, kObjectDamage,
                                      {Number(e.object),
                                       Number(kDestroyedFlag | (e.acknowledge ? kAcknowledgeFlag : 0)), Number(0)})});
                    break;
                case ArenaEvent::Kind::kExitFlight:
                    game_.Push(connection,
                               {Reply(arena::kPc, kExitFlight, {Number(e.code), Number(0), Number(0), Number(0)})});
                    break;
                case ArenaEvent::Kind::kPush:
                    // The pushes go in the order of their events, each under the next upload id.
                    game_.Push(connection, {Reply(kFileTransferGroup, kUploadRequest,
                                                  {Number(++pushesSent_), Text(e.text), Text(e.text), Number(1),
                                                   Number(kPushBlockBytes)})});
                    break;
                case ArenaEvent::Kind::kDisconnect:
                    game_.Push(connection, {HangUp()});
                    hungUp_ = true;
                    break;
            }
        }
    }
    // Depends on the clock alone, so the run also ends when no client ever becomes ready.
    return now < scenario_.seconds;
}

// Counts the messages heard by both servers together under their table names; one the table lacks
// is counted under its group and id, so it still shows.
std::map<std::string, int> ArenaServer::Summary() const {
    std::map<std::string, int> counts;
    for (const ProtocolServer* server : {&tickets_, &game_})
        for (const Heard& h : server->Messages()) {
            const OnlineMessage* row = FindOnlineMessage(h.group, h.id);
            ++counts[row ? row->name : "group " + std::to_string(h.group) + " id " + std::to_string(h.id)];
        }
    return counts;
}

}  // namespace nettest
