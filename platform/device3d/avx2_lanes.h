/*
 * Supplies the AVX2 side of pixel loops that take their register operations as a template
 * argument. A loop loads up to eight pixels or depths, steps values across them, combines and
 * compares them in registers, and stores the first k results. Nothing is kept between calls: the
 * depth carried from group to group lives in the caller's z. Pixel order rests on the two lanes,
 * because packs, unpacks and word shuffles work inside each lane and do not cross between them.
 */
#pragma once
// The operations of the vector runs on one 256-bit AVX2 register: eight pixels a step, as two
// 128-bit lanes that each do what one SSE2 register does (pixels 0 to 3 and 4 to 7). Included
// only where AVX2 code is compiled (see avx2_runs_plain.cpp).
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "platform/device3d/sse2_lanes.h"

namespace platform::device3d::raster {

struct Avx2 {
    using I = __m256i;
    static constexpr int kGroup = 8;
    // Masks in the form MoveMask8 gives, one bit a byte: all 32 bytes, and the low eight bytes of
    // each lane, where LoadPixels puts its words.
    static constexpr uint32_t kAllBytes = 0xFFFFFFFFu, kLowBytes = 0x00FF00FFu;

    static I Zero() { return _mm256_setzero_si256(); }
    static I Set16(int v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
    static I Set32(int32_t v) { return _mm256_set1_epi32(v); }
    static I Pattern(int16_t a, int16_t b, int16_t c, int16_t d) { return Broadcast(Sse2::Pattern(a, b, c, d)); }
    static I LoadPattern(const uint16_t* p) { return Broadcast(Sse2::LoadPattern(p)); }
    // Both lanes get the same 128 bits, so a constant laid out for four pixels serves all eight.
    static I Broadcast(__m128i v) { return _mm256_broadcastsi128_si256(v); }
    // The cast leaves the upper half undefined; the insert then fills it.
    static I Halves(__m128i low, __m128i high) { return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1); }
    // The lane of pixel 0 and the lane of pixel 4, four steps on.
    static I Lanes(__m128i first, __m128i step) {
        // The step is added four times as two doublings: first 10, 13, 16, 19 with step 3 gives
        // 22, 25, 28, 31 in the high lane.
        __m128i s2 = _mm_add_epi32(step, step);
        return Halves(first, _mm_add_epi32(first, _mm_add_epi32(s2, s2)));
    }
    // start + i * step for pixels i = 0 to 7, wrapping as the scalar steps do.
    static I Ramp(int32_t start, int32_t step) {
        return _mm256_add_epi32(Set32(start), _mm256_mullo_epi32(Set32(step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    }
    // Dword masks of the first k pixels.
    static I FirstOf(int k) {
        // A window slid over eight ones and eight zeros, for k from 0 to 8: k = 3 loads from index
        // 5, giving three set dwords and five clear ones.
        static const int32_t kValid[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
        return _mm256_loadu_si256(reinterpret_cast<const I*>(kValid + 8 - k));
    }
    // In registers, not through memory: a vector load of eight scalar stores waits for them to retire.
    static __m256 Steps(float& z, float dz) {
        // A chain of additions, not z0 + i * dz, because float rounding differs between the two
        // and the result must be that of stepping pixel by pixel.
        const float z0 = z, z1 = z0 + dz, z2 = z1 + dz, z3 = z2 + dz, z4 = z3 + dz, z5 = z4 + dz, z6 = z5 + dz,
                    z7 = z6 + dz;
        // The caller's z moves on to the ninth pixel unclamped; only the returned copy is held to
        // 0..1, so a ramp that starts outside the range enters it at the right pixel.
        z = z7 + dz;
        const __m256 f = _mm256_setr_ps(z0, z1, z2, z3, z4, z5, z6, z7);
        return _mm256_min_ps(_mm256_max_ps(f, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    }
    static I Depths(float& z, float dz) {
        // The conversion truncates: 0.5 gives 32767.5 and so 32767.
        return _mm256_cvttps_epi32(_mm256_mul_ps(Steps(z, dz), _mm256_set1_ps(65535.0f)));
    }
    static I Depths32(float& z, float dz, double scale) {
        // Steps advances z, so it is called once and its halves are widened separately. The
        // product is made in doubles because a float keeps only 24 significant bits.
        __m256 zf = Steps(z, dz);
        const __m256d s = _mm256_set1_pd(scale);
        return Unsigned(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(zf)), s),
                        _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(zf, 1)), s));
    }
    static I Unsigned(__m256d lo, __m256d hi) {
        const __m256d top = _mm256_set1_pd(2147483648.0);
        // The conversion to int32 is signed, so values from 2^31 up have 2^31 taken off first to
        // stay in its range.
        const __m256d bigLo = _mm256_cmp_pd(lo, top, _CMP_GE_OQ), bigHi = _mm256_cmp_pd(hi, top, _CMP_GE_OQ);
        I t = Halves(_mm256_cvttpd_epi32(_mm256_sub_pd(lo, _mm256_and_pd(bigLo, top))),
                     _mm256_cvttpd_epi32(_mm256_sub_pd(hi, _mm256_and_pd(bigHi, top))));
        // The low dword of each quadword mask.
        const I low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        I big = Halves(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(bigLo), low)),
                       _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(bigHi), low)));
        // The top bit is flipped where nothing was taken off, so each dword ends as its value with
        // the top bit inverted: 5 gives 0x80000005 and 2^31 gives 0. Signed compares of such
        // dwords order them as the unsigned values would be.
        return _mm256_xor_si256(t, _mm256_andnot_si256(big, Set32(static_cast<int32_t>(0x80000000u))));
    }
    // Pixels 0 to 3 in the low words of the low lane, 4 to 7 in those of the high lane.
    [[gnu::always_inline]] static I LoadPixels(const uint16_t* p, int k) {
        if (k == 8) {
            return Halves(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4)));
        }
        // A partial group is split between the lanes: k = 6 loads four pixels and then two. A lane
        // without pixels is zero, and p + 4 is read only when k is above 4.
        return Halves(k > 0 ? Sse2::LoadPixels(p, std::min(k, 4)) : _mm_setzero_si128(),
                      k > 4 ? Sse2::LoadPixels(p + 4, k - 4) : _mm_setzero_si128());
    }
    [[gnu::always_inline]] static void StorePixels(uint16_t* p, I v, int k) {
        if (k == 8) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 4), _mm256_extracti128_si256(v, 1));
            return;
        }
        Sse2::StorePixels(p, _mm256_castsi256_si128(v), std::min(k, 4));
        if (k > 4) Sse2::StorePixels(p + 4, _mm256_extracti128_si256(v, 1), k - 4);
    }
    static I LoadDepths(const uint32_t* p, int k) {
        if (k == 8) return _mm256_loadu_si256(reinterpret_cast<const I*>(p));
        // The masked load does not touch memory past the first k depths, so it may end at the edge
        // of a buffer; the other dwords read as zero.
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), FirstOf(k));
    }
    static void StoreDepths(uint32_t* p, I v, int k) {
        if (k == 8) {
            _mm256_storeu_si256(reinterpret_cast<I*>(p), v);
        } else {
            // Depths past the first k keep what they held in memory.
            _mm256_maskstore_epi32(reinterpret_cast<int*>(p), FirstOf(k), v);
        }
    }
    // An aligned store: at must lie on a 32-byte boundary and have room for eight dwords.
    static void Store(int32_t* at, I v) { _mm256_store_si256(reinterpret_cast<I*>(at), v); }
    static I TexelPairs(const uint32_t* texels, const int32_t* at, int first) {
        return Halves(Sse2::TexelPairs(texels, at, first), Sse2::TexelPairs(texels, at, first + 4));
    }
    static I LoadPairs(const uint32_t* p, const int32_t* at, int first, size_t offset) {
        return Halves(Sse2::LoadPairs(p, at, first, offset), Sse2::LoadPairs(p, at, first + 4, offset));
    }
    // The same as words, widened as they load.
    static I LoadPairWords(const uint32_t* p, const int32_t* at, int first, size_t offset) {
        // Only the low eight bytes of each loaded half are used, each widened with zeros to a
        // word.
        return Halves(_mm_cvtepu8_epi16(Sse2::LoadPairs(p, at, first, offset)),
                      _mm_cvtepu8_epi16(Sse2::LoadPairs(p, at, first + 4, offset)));
    }
    static I Marks(const uint8_t* keyed, const int32_t* at) {
        // Each byte becomes a dword of 0 to 255, not a full mask; it takes a compare to make one.
        return _mm256_setr_epi32(keyed[at[0]], keyed[at[1]], keyed[at[2]], keyed[at[3]], keyed[at[4]], keyed[at[5]],
                                 keyed[at[6]], keyed[at[7]]);
    }

    static I Add16(I a, I b) { return _mm256_add_epi16(a, b); }
    static I Sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
    static I Add32(I a, I b) { return _mm256_add_epi32(a, b); }
    static I Sub32(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I Mullo16(I a, I b) { return _mm256_mullo_epi16(a, b); }
    static I MulhiU16(I a, I b) { return _mm256_mulhi_epu16(a, b); }
    static I Srli16(I a, int n) { return _mm256_srli_epi16(a, n); }
    static I Srai32(I a, int n) { return _mm256_srai_epi32(a, n); }
    static I Srli32(I a, int n) { return _mm256_srli_epi32(a, n); }
    static I Slli32(I a, int n) { return _mm256_slli_epi32(a, n); }
    static I Sll32(I a, int n) { return _mm256_sll_epi32(a, _mm_cvtsi32_si128(n)); }
    static I And(I a, I b) { return _mm256_and_si256(a, b); }
    static I Or(I a, I b) { return _mm256_or_si256(a, b); }
    // The first operand is the one inverted: (~a) & b.
    static I AndNot(I a, I b) { return _mm256_andnot_si256(a, b); }
    static I Xor(I a, I b) { return _mm256_xor_si256(a, b); }
    // Packs lane by lane: the low lane gets a's dwords 0 to 3 and then b's 0 to 3, the high lane
    // both sets of 4 to 7. Values outside the word range saturate.
    static I Packs32(I a, I b) { return _mm256_packs_epi32(a, b); }
    static I Packus16(I a, I b) { return _mm256_packus_epi16(a, b); }
    static I Srl32(I a, __m128i n) { return _mm256_srl_epi32(a, n); }
    // Dwords of 0..65535 to words.
    static I PackWords(I a, I b) { return _mm256_packus_epi32(a, b); }
    static I Unpacklo8(I a, I b) { return _mm256_unpacklo_epi8(a, b); }
    // With zero as b, the words LoadPixels placed become dwords of pixels 0 to 7 in order;
    // PackWords puts them back in that layout.
    static I Unpacklo16(I a, I b) { return _mm256_unpacklo_epi16(a, b); }
    static I Unpacklo32(I a, I b) { return _mm256_unpacklo_epi32(a, b); }
    static I Unpackhi32(I a, I b) { return _mm256_unpackhi_epi32(a, b); }
    static I Unpacklo64(I a, I b) { return _mm256_unpacklo_epi64(a, b); }
    static I Unpackhi64(I a, I b) { return _mm256_unpackhi_epi64(a, b); }
    // The greater-than compares are signed: as a word, 0x8000 ranks below 0.
    static I Cmpgt16(I a, I b) { return _mm256_cmpgt_epi16(a, b); }
    static I Cmpeq16(I a, I b) { return _mm256_cmpeq_epi16(a, b); }
    static I Cmpgt32(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
    static I Cmpeq32(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
    static I Min16(I a, I b) { return _mm256_min_epi16(a, b); }
    static I Max16(I a, I b) { return _mm256_max_epi16(a, b); }
    static I Subs16(I a, I b) { return _mm256_subs_epi16(a, b); }
    // Copies word 3 of each group of four over the whole group. Two shuffles are needed, as one
    // reaches only the low four words of a lane and the other only the high four.
    static I AlphaWords(I c) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, 0xFF), 0xFF); }
    // One bit from the top of each byte, so a dword mask gives four equal bits; the cast keeps a
    // full mask equal to kAllBytes.
    static uint32_t MoveMask8(I a) { return static_cast<uint32_t>(_mm256_movemask_epi8(a)); }
};

}  // namespace platform::device3d::raster
