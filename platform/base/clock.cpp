/*
 * Readings count milliseconds from the first real reading, unless a manual value has been set,
 * which then replaces them for ClockMs and ClockSeconds alike; WallSeconds and SleepMs stay on
 * real time.
 */
#include "platform/base/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

std::atomic<bool> manual{false};
std::atomic<uint32_t> manualMs{0};

uint64_t SteadyMs() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

}  // namespace

uint32_t ClockMs() {
    if (manual.load()) return manualMs.load();
    return static_cast<uint32_t>(SteadyMs());
}

double ClockSeconds() { return ClockMs() * 0.001; }

void SetManualClock(uint32_t ms) {
    // The value goes in before the flag, so a thread that sees the manual clock switched on cannot
    // read an earlier value.
    manualMs.store(ms);
    manual.store(true);
}

void AdvanceManualClock(uint32_t ms) { manualMs.fetch_add(ms); }

void UseRealClock() { manual.store(false); }

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform
