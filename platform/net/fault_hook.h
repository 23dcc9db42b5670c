#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform {

// What a fault hook does to the frames of a link: probabilities from 0 to 1, the most frames a
// held-back frame lets pass, a fixed delay, and the seed that makes a run repeatable.
struct FaultSettings {
    double loss = 0, duplicate = 0, corrupt = 0;
    uint32_t reorder = 0;
    uint32_t delayMs = 0;
    uint64_t seed = 1;
    bool Active() const { return loss > 0 || duplicate > 0 || corrupt > 0 || reorder > 0 || delayMs > 0; }
};

// "loss=0.1,dup=0.05,reorder=4,corrupt=0.01,delay=50,seed=7" (any subset, any order); false
// with a text naming the bad item.
bool ParseFaultSettings(const std::string& text, FaultSettings* out, std::string* error);
// The game's faults, from VZ_NET_FAULTS: none when it is unset; a bad text is logged and ignored.
FaultSettings FaultSettingsFromEnvironment();

// A seeded decorator between a link's frame splitter and its reliable layer: every frame that
// arrives goes in, and comes out dropped, doubled, garbled in one byte, later, or behind
// frames that arrived after it.
class FaultHook {
public:
    explicit FaultHook(const FaultSettings& settings) : settings_(settings), state_(settings.seed) {}

    void Push(std::vector<uint8_t> frame, uint32_t nowMs);
    // The next frame due at `nowMs`, or false.
    bool Pop(uint32_t nowMs, std::vector<uint8_t>* frame);

private:
    struct Held {
        std::vector<uint8_t> bytes;
        uint32_t dueMs;
        bool heldBack;
        uint32_t framesLeft;  // later frames still to pass a held-back one
    };
    double Chance();
    uint32_t Below(uint32_t bound);
    void Queue(std::vector<uint8_t> frame, uint32_t nowMs);

    FaultSettings settings_;
    uint64_t state_;
    std::deque<Held> held_;
};

}  // namespace platform
