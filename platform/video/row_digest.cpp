/*
 * Digests a row 16 bytes at a time with carry-less multiplication, using keys made once in the
 * constructor. Each step's product is joined by exclusive or, so Of can digest the whole steps and
 * the padded tail separately and combine them.
 */
#include "platform/video/row_digest.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {
namespace {

constexpr int32_t kStep = 16;  // bytes of the row a step takes, the unit of the padding

#if defined(__x86_64__)
__attribute__((target("sse4.1,pclmul"))) RowDigest Digest(const uint8_t* row, int32_t steps, const uint64_t* keys) {
    __m128i sum = _mm_setzero_si128();
    for (int32_t s = 0; s < steps; ++s) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + s * kStep));
        const __m128i keyed = _mm_xor_si128(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + 2 * s)));
        // The selector 0x10 multiplies the low keyed word by the high one.
        sum = _mm_xor_si128(sum, _mm_clmulepi64_si128(keyed, keyed, 0x10));
    }
    return RowDigest{uint64_t(_mm_cvtsi128_si64(sum)), uint64_t(_mm_extract_epi64(sum, 1))};
}

bool Supported() { return __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("pclmul"); }
#else
RowDigest Digest(const uint8_t*, int32_t, const uint64_t*) { return RowDigest{}; }
bool Supported() { return false; }
#endif

}  // namespace

uint64_t RowDigester::Key(uint64_t i) {
    // A fixed stream of well-mixed words (the SplitMix64 steps), the same in every run.
    uint64_t z = (i + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

RowDigester::RowDigester(int32_t bytes) : bytes_(bytes < 0 ? 0 : bytes), available_(Supported()) {
    if (!available_) return;
    // Each started step needs two key words: 20 bytes make 35 / 16 = 2 steps and 4 keys.
    keys_.resize((size_t(bytes_) + kStep - 1) / kStep * (kStep / 8));
    for (size_t i = 0; i < keys_.size(); ++i) keys_[i] = Key(i);
}

RowDigest RowDigester::Of(const uint8_t* row) const {
    const int32_t whole = bytes_ / kStep, rest = bytes_ % kStep;
    RowDigest d = Digest(row, whole, keys_.data());
    if (rest) {
        uint8_t last[kStep] = {};
        // The tail is copied into a zeroed block because a full load would read past the row.
        std::memcpy(last, row + whole * kStep, size_t(rest));
        // The tail continues with the keys after those of the whole steps.
        const RowDigest tail = Digest(last, 1, keys_.data() + 2 * whole);
        d.low ^= tail.low;
        d.high ^= tail.high;
    }
    return d;
}

}  // namespace platform
