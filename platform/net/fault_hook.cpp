/*
 * Imitates a bad network for frames passed through it: some are lost, doubled, damaged, delayed or
 * sent out of order, as a short text of settings asks. Push decides a frame's fate and queues what
 * survives, and Pop hands back one frame whose time has come. Nothing leaves by itself, so the
 * caller must keep calling Pop with the current time.
 */
#include "platform/net/fault_hook.h"

#include <cstdlib>
#include <sstream>

#include "platform/base/log.h"

namespace platform {
namespace {

// A held-back frame goes out after at most this long, so that it does not wait for traffic
// that never comes.
constexpr uint32_t kLongestHoldMs = 100;
// The share of frames a reordering hook holds back.
constexpr double kHoldChance = 0.25;

bool ParseChance(const std::string& text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Written as a negated range so that "nan", which strtod accepts, is refused too.
    if (text.empty() || *end != '\0' || !(v >= 0 && v <= 1)) return false;
    *out = v;
    return true;
}

bool ParseWhole(const std::string& text, uint64_t limit, uint64_t* out) {
    char* end = nullptr;
    // strtoull would skip leading spaces and wrap "-1" round to a huge number, so the text must
    // start with a digit.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || v > limit) return false;
    *out = v;
    return true;
}

}  // namespace

// `out` is written only when the whole text is good. "loss=0.1,,delay=50" sets two values and
// skips the empty item; a key without "=" has an empty value and is refused.
bool ParseFaultSettings(const std::string& text, FaultSettings* out, std::string* error) {
    FaultSettings s;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
        uint64_t whole = 0;
        bool good = false;
        if (key == "loss") good = ParseChance(value, &s.loss);
        else if (key == "dup") good = ParseChance(value, &s.duplicate);
        else if (key == "corrupt") good = ParseChance(value, &s.corrupt);
        else if (key == "reorder") good = ParseWhole(value, 64, &whole) && ((s.reorder = uint32_t(whole)), true);
        else if (key == "delay") good = ParseWhole(value, 10000, &whole) && ((s.delayMs = uint32_t(whole)), true);
        else if (key == "seed") good = ParseWhole(value, UINT64_MAX, &s.seed);
        if (!good) {
            *error = "Bad network fault \"" + item +
                     "\": loss, dup and corrupt take 0 to 1, reorder 0 to 64, delay 0 to 10000 ms, seed a number";
            return false;
        }
    }
    *out = s;
    return true;
}

FaultSettings FaultSettingsFromEnvironment() {
    FaultSettings s;
    const char* text = std::getenv("VZ_NET_FAULTS");
    std::string error;
    if (text && !ParseFaultSettings(text, &s, &error)) {
        LogLine("%s; VZ_NET_FAULTS is ignored", error.c_str());
        return FaultSettings{};
    }
    return s;
}

double FaultHook::Chance() {
    // splitmix64: small, seeded, and the same on every machine.
    state_ += 0x9E3779B97F4A7C15u;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    // The top 53 bits fill a double exactly and give 0 up to but not including 1, so a chance of 1
    // hits on every draw.
    return double(z >> 11) / double(uint64_t(1) << 53);
}

uint32_t FaultHook::Below(uint32_t bound) { return bound ? uint32_t(Chance() * bound) % bound : 0; }

void FaultHook::Queue(std::vector<uint8_t> frame, uint32_t nowMs) {
    // The XOR value is 1 to 255, not 0, so the chosen byte really changes.
    if (settings_.corrupt > 0 && !frame.empty() && Chance() < settings_.corrupt)
        frame[Below(uint32_t(frame.size()))] ^= uint8_t(1 + Below(255));
    // With reorder at 3, a held frame lets one to three later frames pass.
    const bool holdBack = settings_.reorder > 0 && Chance() < kHoldChance;
    held_.push_back({std::move(frame), nowMs + settings_.delayMs, holdBack, holdBack ? 1 + Below(settings_.reorder) : 0});
}

void FaultHook::Push(std::vector<uint8_t> frame, uint32_t nowMs) {
    if (settings_.loss > 0 && Chance() < settings_.loss) return;
    // Counted before the new frame is queued, so that it does not count itself; lost frames do not
    // count either.
    for (Held& h : held_)
        if (h.framesLeft > 0) --h.framesLeft;
    // Each copy goes through Queue by itself, so one may be damaged or held back while the other
    // is not.
    if (settings_.duplicate > 0 && Chance() < settings_.duplicate) Queue(frame, nowMs);
    Queue(std::move(frame), nowMs);
}

bool FaultHook::Pop(uint32_t nowMs, std::vector<uint8_t>* frame) {
    // Every frame has the same delay, so those not held back leave in the order they came.
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        // The signed difference survives the clock's wrap: due at 0xFFFFFFFB and now 5 gives 10 ms
        // past due.
        if (int32_t(nowMs - it->dueMs) < 0) continue;
        // A held frame pushed at 1000 with a delay of 50 is due at 1050 and may leave at 1150 even
        // if no frame has passed it.
        if (it->heldBack && it->framesLeft > 0 && int32_t(nowMs - it->dueMs) < int32_t(kLongestHoldMs)) continue;
        *frame = std::move(it->bytes);
        held_.erase(it);
        return true;
    }
    return false;
}

}  // namespace platform
