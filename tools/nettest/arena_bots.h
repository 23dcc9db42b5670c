#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The test server's bots of the arena: scripted flight paths in the online axes (x, y level,
// z up; feet and seconds) known exactly at any time, and the bgFILL_SLOT and bgUPDATE frames
// that announce them, coded from the protocol's bit layout on their own.
namespace nettest {

struct BotVector {
    double x = 0.0, y = 0.0, z = 0.0;
};

enum class BotPath { kStraight, kCircle, kClimb, kWeave };

struct Bot {
    int slot = 0;  // 0..30
    BotPath path = BotPath::kStraight;
    bool coarse = false;  // a far player: only coarse updates
    uint32_t playerId = 0;
    int sideCode = 1;  // side + 1
    int typeCode = 1;  // plane type + 1
    BotVector start;   // position at 0 s; the circle's centre
    double speed = 0.0;
    double heading = 0.0;  // radians, 0 along +y, growing towards -x
    double radius = 0.0;   // circle radius, weave amplitude (feet)
    double omega = 0.0;    // weave rate (radians per second); a circle turns at speed / radius
    double climb = 0.0;    // climb rate (feet per second)
};

// The true state of a bot; attitude and rates as (roll, pitch, heading).
struct BotState {
    BotVector position, velocity, acceleration, attitude, rates;
};

BotState BotAt(const Bot& bot, double seconds);

// Reads a scenario of bots (scenarios/arena_bots.txt describes the lines): false with the
// line and what is wrong with it in `error`.
bool LoadBots(const std::string& path, std::vector<Bot>* bots, std::string* error);

// One element of an update: the state sampled `timeOffsetMs` from the message's time.
struct BotSample {
    int slot = 0;
    bool coarse = false;
    int timeOffsetMs = 0;
    BotState state;
};

std::vector<uint8_t> FillSlotFrame(int slot, uint32_t playerId, int sideCode, int typeCode);
// Whether the sample's position lies within reach of its offset fields around `base`: a bot
// flown out of that reach is left out of the updates, as a server leaves out far players.
bool FitsUpdate(const BotSample& s, const BotVector& base);
// At most 31 fine and 31 coarse samples around `base`; a position too far from the base for
// its offset fields ends the test program, as a broken script should.
std::vector<uint8_t> UpdateFrame(uint32_t serverTime, const BotVector& base, const std::vector<BotSample>& samples);
// A packed word of a fine element: velocity and acceleration component (ft/s, ft/s²),
// attitude angle (radians) and its rate (radians per second).
uint32_t PackedAxisWord(double velocity, double acceleration, double angle, double rate);

}  // namespace nettest
