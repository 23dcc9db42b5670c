#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/base/thread.h"
#include "platform/net/pseudo_terminal.h"

namespace nettest {

// What the cable does to the bytes it carries, each way: bytes dropped, doubled or garbled,
// and bursts of `burstLength` bytes lost at once, from a seeded generator.
struct ByteFaults {
    double drop = 0, duplicate = 0, corrupt = 0, burst = 0;
    uint32_t burstLength = 16;
    uint64_t seed = 1;
};

// Two pseudo-terminals whose master sides a relay thread joins, as a null-modem cable joins two
// serial ports. The cable can be pulled (nothing passes) and put back.
class NullModem {
public:
    explicit NullModem(const ByteFaults& faults = {});
    ~NullModem();
    bool Ok() const { return ends_[0].Ok() && ends_[1].Ok(); }
    const std::string& Path(int end) const { return ends_[end].SlavePath(); }
    void PullCable(bool pulled) { pulled_ = pulled; }

private:
    void Relay();
    double Chance();

    platform::PseudoTerminal ends_[2];
    ByteFaults faults_;
    uint64_t state_;
    uint32_t burstLeft_ = 0;
    std::atomic<bool> pulled_{false}, stop_{false};
    platform::WorkerThread thread_;
};

}  // namespace nettest
