#pragma once
// The benchmarks' memory-bandwidth reference: memcpy of one 640 x 480 x 16-bit frame, the least
// work a frame of the game can cost. A benchmark prints its rates as ratios to this one.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

inline constexpr int kFrameWidth = 640, kFrameHeight = 480;

// Frames per second of copying one frame, measured for about `seconds`.
inline double FrameCopyRate(double seconds) {
    using Clock = std::chrono::steady_clock;
    std::vector<uint16_t> from(size_t(kFrameWidth) * kFrameHeight, 0x1234), to(from.size());
    const auto start = Clock::now();
    int64_t frames = 0;
    double elapsed = 0;
    do {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        asm volatile("" : : "r"(to.data()) : "memory");
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return double(frames) / elapsed;
}

}  // namespace bench
