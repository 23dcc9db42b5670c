/*
 * Moves bytes both ways between two pseudo-terminals on one relay thread, losing, garbling or
 * doubling some on the way. Each pass waits up to 20 ms, reads both masters and writes what
 * survives the faults to the opposite end. Other threads steer the loop through the atomics stop_
 * and pulled_.
 */
#include "tools/nettest/null_modem.h"

#include <chrono>
#include <thread>
#include <vector>

#include "platform/net/socket.h"

namespace nettest {

NullModem::NullModem(const ByteFaults& faults) : faults_(faults), state_(faults.seed) {
    if (Ok()) thread_ = platform::WorkerThread([this] { Relay(); });
}

NullModem::~NullModem() {
    stop_ = true;
    thread_.Join();
}

// One splitmix64 step, its top 53 bits scaled into [0, 1): a chance of 1 always hits, and a seed
// repeats its draws.
double NullModem::Chance() {
    state_ += 0x9E3779B97F4A7C15u;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return double((z ^ (z >> 31)) >> 11) / double(uint64_t(1) << 53);
}

void NullModem::Relay() {
    const int handles[2] = {ends_[0].MasterHandle(), ends_[1].MasterHandle()};
    uint8_t buffer[4096];
    std::vector<uint8_t> out;
    while (!stop_) {
        uint16_t ready[2] = {};
        platform::WaitSockets(handles, ready, 2, 20);
        bool moved = false;
        for (int from = 0; from < 2; ++from) {
            const int n = ends_[from].Read(buffer, sizeof buffer);
            moved = moved || n > 0;
            // While pulled, bytes are still read but discarded, so they do not turn up once the
            // cable is back.
            if (n <= 0 || pulled_) continue;
            out.clear();
            for (int i = 0; i < n; ++i) {
                if (burstLeft_ > 0) {
                    --burstLeft_;
                    continue;
                }
                if (faults_.burst > 0 && Chance() < faults_.burst) {
                    burstLeft_ = faults_.burstLength;
                    continue;
                }
                if (faults_.drop > 0 && Chance() < faults_.drop) continue;
                uint8_t b = buffer[i];
                // The mask is 1 to 255, never 0, so the byte always changes: a draw of 0.5 gives 1
                // + 127 = 128.
                if (faults_.corrupt > 0 && Chance() < faults_.corrupt) b ^= uint8_t(1 + uint32_t(Chance() * 255));
                out.push_back(b);
                if (faults_.duplicate > 0 && Chance() < faults_.duplicate) out.push_back(b);
            }
            ends_[1 - from].Write(out.data(), out.size());
        }
        // A master whose slave is closed reads as ready at once; this keeps that from spinning.
        if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace nettest
