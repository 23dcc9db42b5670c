#pragma once
// The benchmarks' timing: a rate measured over a stretch of wall time, the median of rounds,
// and the memory-bandwidth reference (memcpy of one 640 x 480 x 16-bit frame, the least work a
// frame of the game can cost), which a benchmark prints its rates as ratios to.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

inline constexpr int kFrameWidth = 640, kFrameHeight = 480;

// Calls `frame` once to warm up, then again and again for about `seconds`; calls per second.
template <typename Frame>
double Rate(double seconds, Frame&& frame) {
    using Clock = std::chrono::steady_clock;
    frame();
    const auto start = Clock::now();
    int64_t frames = 0;
    double elapsed = 0;
    do {
        frame();
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return double(frames) / elapsed;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Frames per second of copying one frame, measured for about `seconds`.
inline double FrameCopyRate(double seconds) {
    std::vector<uint16_t> from(size_t(kFrameWidth) * kFrameHeight, 0x1234), to(from.size());
    return Rate(seconds, [&] {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        asm volatile("" : : "r"(to.data()) : "memory");
    });
}

}  // namespace bench
