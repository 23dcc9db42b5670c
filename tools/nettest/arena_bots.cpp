/*
 * Computes scripted flights in closed form and codes them as protocol frames. LoadBots turns
 * scenario lines into bots, BotAt gives the full state of one at any time without stepping through
 * earlier times, and UpdateFrame packs sampled states as offsets from a common base. Samples
 * should pass FitsUpdate first, because UpdateFrame aborts the program on an offset that does not
 * fit. No state is kept between calls.
 */
#include "tools/nettest/arena_bots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/nettest/arena_tables.h"
#include "tools/nettest/protocol_server.h"

namespace nettest {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGravity = 32.174;
// Feet in one unit of a coarse offset. The 16-bit offset then reaches 32767 * 9 = 294903 ft,
// against 32767 ft for a fine one.
constexpr double kCoarseFeet = 9.0;
constexpr int kMaxElements = 31;

long Rounded(double v) { return std::lround(v); }

// Clamping after rounding makes a value out of range stick at the end of its field instead of
// spilling into the neighbouring bits.
long Field(double v, long lo, long hi) { return std::clamp(Rounded(v), lo, hi); }

// Heading of a level direction: 0 along +y, pi / 2 along -x.
double HeadingOf(double vx, double vy) { return std::atan2(-vx, vy); }

// The inverse of HeadingOf: heading 0 gives (0, length) and pi / 2 gives (-length, 0).
BotVector Along(double heading, double length) { return {-std::sin(heading) * length, std::cos(heading) * length, 0}; }

// The speed is the level part only and the climb comes on top of it, so 400 ft/s with a climb of
// 40 ft/s pitches up by atan(0.1), about 5.7 degrees. Acceleration and rates keep their zeros.
BotState Straight(const Bot& bot, double t, double climb) {
    BotState s;
    const BotVector v = Along(bot.heading, bot.speed);
    s.velocity = {v.x, v.y, climb};
    s.position = {bot.start.x + v.x * t, bot.start.y + v.y * t, bot.start.z + climb * t};
    s.attitude = {0.0, std::atan2(climb, bot.speed), bot.heading};
    return s;
}

// The bot sits a quarter turn behind its heading as seen from the centre: at heading 0 it is
// `radius` feet along +x, flying along +y. Velocity and acceleration are the exact derivatives of
// that position. The bank's tangent is the centripetal acceleration over gravity: 400 ft/s on 5000
// ft gives omega 0.08, 32 ft/s² and about 45 degrees.
BotState Circle(const Bot& bot, double t) {
    BotState s;
    const double a = bot.heading + bot.omega * t;  // the heading along the circle
    const BotVector out = Along(a - kPi / 2, bot.radius);
    s.position = {bot.start.x + out.x, bot.start.y + out.y, bot.start.z};
    const double speed = bot.radius * bot.omega;
    const BotVector v = Along(a, speed);
    s.velocity = v;
    s.acceleration = {-out.x * bot.omega * bot.omega, -out.y * bot.omega * bot.omega, 0};
    s.attitude = {std::atan(speed * bot.omega / kGravity), 0.0, a};
    s.rates = {0.0, 0.0, bot.omega};
    return s;
}

// A sine across a straight course: the bot crosses the course line at 0 s with its greatest
// sideways speed, radius * omega. With radius 500 and omega 0.5 that is 250 ft/s, and the bot is
// 500 ft out after pi seconds. The set speed holds along the course, so the speed through the air
// is higher while it moves sideways.
BotState Weave(const Bot& bot, double t) {
    BotState s;
    const BotVector ahead = Along(bot.heading, 1.0), side = Along(bot.heading - kPi / 2, 1.0);
    const double lateral = bot.radius * std::sin(bot.omega * t);
    const double lateralSpeed = bot.radius * bot.omega * std::cos(bot.omega * t);
    const double lateralAcc = -bot.omega * bot.omega * lateral;
    s.position = {bot.start.x + ahead.x * bot.speed * t + side.x * lateral,
                  bot.start.y + ahead.y * bot.speed * t + side.y * lateral, bot.start.z};
    s.velocity = {ahead.x * bot.speed + side.x * lateralSpeed, ahead.y * bot.speed + side.y * lateralSpeed, 0};
    s.acceleration = {side.x * lateralAcc, side.y * lateralAcc, 0};
    s.attitude = {std::atan(lateralAcc / kGravity), 0.0, HeadingOf(s.velocity.x, s.velocity.y)};
    return s;
}

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "nettest: bot update: %s\n", what);
    std::abort();
}

// Rounds first and checks afterwards, just as FitsUpdate does, so a sample that passed there with
// the same base cannot abort here. Keep the two in step.
long Offset(double position, double base, double unit) {
    const long offset = Rounded((position - base) / unit);
    if (offset < -32768 || offset > 32767) Broken("a bot is too far from the base for its offset fields");
    return offset;
}

// Attitude is stored as (roll, pitch, heading), so the x word carries pitch, the y word roll and
// the z word heading, each with its own rate.
std::vector<WireValue> FineElement(const BotSample& s, const BotVector& base) {
    const BotState& b = s.state;
    return {Number(s.timeOffsetMs),
            Number(s.slot),
            Number(Offset(b.position.x, base.x, 1)),
            Number(Offset(b.position.y, base.y, 1)),
            Number(Offset(b.position.z, base.z, 1)),
            Number(PackedAxisWord(b.velocity.x, b.acceleration.x, b.attitude.y, b.rates.y)),
            Number(PackedAxisWord(b.velocity.y, b.acceleration.y, b.attitude.x, b.rates.x)),
            Number(PackedAxisWord(b.velocity.z, b.acceleration.z, b.attitude.z, b.rates.z))};
}

// Position alone is sent here; the sample's time offset, velocity and attitude are dropped.
std::vector<WireValue> CoarseElement(const BotSample& s, const BotVector& base) {
    const BotVector& p = s.state.position;
    return {Number(s.slot), Number(Offset(p.x, base.x, kCoarseFeet)), Number(Offset(p.y, base.y, kCoarseFeet)),
            Number(Offset(p.z, base.z, kCoarseFeet))};
}

}  // namespace

bool FitsUpdate(const BotSample& s, const BotVector& base) {
    const double unit = s.coarse ? kCoarseFeet : 1.0;
    const BotVector& p = s.state.position;
    for (double offset : {(p.x - base.x) / unit, (p.y - base.y) / unit, (p.z - base.z) / unit})
        if (Rounded(offset) < -32768 || Rounded(offset) > 32767) return false;
    return true;
}

BotState BotAt(const Bot& bot, double seconds) {
    switch (bot.path) {
        case BotPath::kStraight: return Straight(bot, seconds, 0.0);
        case BotPath::kClimb: return Straight(bot, seconds, bot.climb);
        case BotPath::kCircle: return Circle(bot, seconds);
        case BotPath::kWeave: return Weave(bot, seconds);
    }
    return {};
}

// On false `bots` may already hold the bots of the lines before the wrong one.
bool LoadBots(const std::string& path, std::vector<Bot>* bots, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    bots->clear();
    bool taken[kMaxElements] = {};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Bot bot;
        std::string kindName, feed, rest;
        double headingDegrees = 0;
        // The last read must fail, so a line with a fourteenth field is refused as well as one
        // that is too short.
        const bool read =
            bool(fields >> bot.slot >> kindName >> feed >> bot.speed >> headingDegrees >> bot.radius >> bot.omega >>
                 bot.climb >> bot.start.x >> bot.start.y >> bot.start.z >> bot.sideCode >> bot.typeCode) &&
            !(fields >> rest);
        // The order must match BotPath, since the index found here is cast to it below.
        const char* paths[] = {"straight", "circle", "climb", "weave"};
        const auto kind = std::find(std::begin(paths), std::end(paths), kindName);
        // The first fault found wins, and the order matters: the slot's range is tested before the
        // slot is used as an index into `taken`.
        const char* wrong = !read                                      ? "expected 13 fields"
                            : bot.slot < 0 || bot.slot >= kMaxElements ? "slot outside 0..30"
                            : taken[bot.slot]                          ? "slot given twice"
                            : kind == std::end(paths)                  ? "unknown path"
                            : feed != "fine" && feed != "coarse"       ? "feed is neither fine nor coarse"
                            : kind == paths + 1 && !(bot.radius > 0)   ? "a circle needs a radius"
                                                                       : nullptr;
        if (wrong) {
            *error = std::string(wrong) + " on line " + std::to_string(number) + ": " + line;
            return false;
        }
        taken[bot.slot] = true;
        bot.path = BotPath(kind - paths);
        bot.coarse = feed == "coarse";
        // Distinct for each slot, as slots are: slot 5 gets 0x01000005.
        bot.playerId = 0x01000000u + uint32_t(bot.slot);
        bot.heading = headingDegrees * kPi / 180.0;
        // A circle's turn rate follows from speed and radius, replacing the omega given on the
        // line.
        if (bot.path == BotPath::kCircle) bot.omega = bot.speed / bot.radius;
        bots->push_back(bot);
    }
    return true;
}

std::vector<uint8_t> FillSlotFrame(int slot, uint32_t playerId, int sideCode, int typeCode) {
    return Reply(arena::kBg, arena::kFillSlot,
                 {Number(slot), Number(playerId), Number(sideCode), Number(0), Number(typeCode), Number(0)})
        .frame;
}

std::vector<uint8_t> UpdateFrame(uint32_t serverTime, const BotVector& base, const std::vector<BotSample>& samples) {
    std::vector<std::vector<WireValue>> fine, coarse;
    for (const BotSample& s : samples)
        (s.coarse ? coarse : fine).push_back(s.coarse ? CoarseElement(s, base) : FineElement(s, base));
    if (fine.size() > size_t(kMaxElements) || coarse.size() > size_t(kMaxElements)) Broken("more than 31 elements");
    return Reply(arena::kBg, arena::kUpdate,
                 {Number(serverTime), Number(Rounded(base.x)), Number(Rounded(base.y)), Number(Rounded(base.z)),
                  Elements(std::move(fine)), Elements(std::move(coarse))})
        .frame;
}

// From the low bit up: 9 bits of velocity in steps of 4 ft/s with 256 for rest, 7 bits of rate in
// steps of 8 degrees per second with 64 for none, a signed byte of acceleration in steps of 4
// ft/s², and a byte of angle with 256 to the turn. Velocity 400, acceleration -32, angle pi / 2
// and rate 0 give 356, 0xF8, 64 and 64, together 0x40F88164.
uint32_t PackedAxisWord(double velocity, double acceleration, double angle, double rate) {
    const long v = Field(velocity / 4.0 + 256.0, 0, 511);
    const long r = Field((rate * 180.0 / kPi + 512.0) / 8.0, 0, 127);
    const long a = Field(acceleration / 4.0, -128, 127);
    const double turn = std::fmod(angle, 2 * kPi);
    // Negative angles are moved up by a turn first, so -pi / 2 gives 192. An angle just short of a
    // full turn rounds to 256, which the mask brings back to 0.
    const long angleCode = Rounded((turn < 0 ? turn + 2 * kPi : turn) * 128.0 / kPi) & 0xFF;
    return uint32_t(v) | uint32_t(r) << 9 | (uint32_t(a) & 0xFF) << 16 | uint32_t(angleCode) << 24;
}

}  // namespace nettest
