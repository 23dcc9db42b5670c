#pragma once
// The operations of the vector runs on one 128-bit SSE2 register: four pixels a step, two to a
// register of colour words.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace platform::device3d::raster {

struct Sse2 {
    using I = __m128i;
    static constexpr int kGroup = 4;
    static constexpr uint32_t kAllBytes = 0xFFFF, kLowBytes = 0xFF;

    static I Zero() { return _mm_setzero_si128(); }
    static I Set16(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
    static I Set32(int32_t v) { return _mm_set1_epi32(v); }
    // Words a, b, c, d for each of the two pixels of a register.
    static I Pattern(int16_t a, int16_t b, int16_t c, int16_t d) { return _mm_setr_epi16(a, b, c, d, a, b, c, d); }
    static I LoadPattern(const uint16_t* p) { return _mm_load_si128(reinterpret_cast<const I*>(p)); }
    static I Broadcast(__m128i v) { return v; }
    // The first pixel's lane of four dwords; `step` is its change from one pixel to the next.
    static I Lanes(__m128i first, __m128i) { return first; }
    // start, start + step, ... for the four pixels, wrapping as the scalar steps do.
    static I Ramp(int32_t start, int32_t step) {
        __m128i s = Set32(step);
        __m128i s2 = _mm_add_epi32(s, s);
        return _mm_add_epi32(Set32(start), _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_setzero_si128(), s),
                                                              _mm_unpacklo_epi32(s2, _mm_add_epi32(s2, s))));
    }
    // Dword masks of the first k pixels.
    static I FirstOf(int k) {
        static const int32_t kValid[5][4] = {
            {0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}, {-1, -1, -1, -1}};
        return _mm_loadu_si128(reinterpret_cast<const I*>(kValid[k]));
    }
    // Depth of the four pixels clamped to 0..1, stepped in float one pixel after another as the
    // scalar loop does; z moves on past them.
    static __m128 Steps(float& z, float dz) {
        float z0 = z, z1 = z0 + dz, z2 = z1 + dz, z3 = z2 + dz;
        z = z3 + dz;
        return _mm_min_ps(_mm_max_ps(_mm_setr_ps(z0, z1, z2, z3), _mm_setzero_ps()), _mm_set1_ps(1.0f));
    }
    // As 0..65535.
    static I Depths(float& z, float dz) { return _mm_cvttps_epi32(_mm_mul_ps(Steps(z, dz), _mm_set1_ps(65535.0f))); }
    // Scaled in double and truncated to unsigned dwords, as the scalar loop does for deeper
    // buffers, with their top bit flipped so that signed compares order them.
    static I Depths32(float& z, float dz, double scale) {
        __m128 zf = Steps(z, dz);
        const __m128d s = _mm_set1_pd(scale);
        return Unsigned(_mm_mul_pd(_mm_cvtps_pd(zf), s), _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(zf, zf)), s));
    }
    // Four doubles of 0..2^32 - 1 truncated, top bit flipped. The signed conversion takes those from
    // 2^31 on less 2^31 (exact there), which is their truncation with the top bit flipped.
    static I Unsigned(__m128d lo, __m128d hi) {
        const __m128d top = _mm_set1_pd(2147483648.0);
        const __m128d bigLo = _mm_cmpge_pd(lo, top), bigHi = _mm_cmpge_pd(hi, top);
        __m128i t = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_sub_pd(lo, _mm_and_pd(bigLo, top))),
                                       _mm_cvttpd_epi32(_mm_sub_pd(hi, _mm_and_pd(bigHi, top))));
        __m128i big =
            _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(bigLo), _mm_castpd_ps(bigHi), _MM_SHUFFLE(2, 0, 2, 0)));
        return _mm_xor_si128(t, _mm_andnot_si128(big, _mm_set1_epi32(static_cast<int32_t>(0x80000000u))));
    }
    // The first k (1..4) of four 16-bit values, in the low four words; nothing past them is
    // read or written.
    [[gnu::always_inline]] static I LoadPixels(const uint16_t* p, int k) {
        if (k == 4) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        int32_t low = p[0];
        if (k >= 2) std::memcpy(&low, p, sizeof low);
        __m128i v = _mm_cvtsi32_si128(low);
        return k == 3 ? _mm_insert_epi16(v, p[2], 2) : v;
    }
    [[gnu::always_inline]] static void StorePixels(uint16_t* p, I v, int k) {
        if (k == 4) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
            return;
        }
        int32_t low = _mm_cvtsi128_si32(v);
        if (k >= 2) {
            std::memcpy(p, &low, sizeof low);
        } else {
            p[0] = static_cast<uint16_t>(low);
        }
        if (k == 3) p[2] = static_cast<uint16_t>(_mm_extract_epi16(v, 2));
    }
    // The first k (1..4) of four 32-bit values; nothing past them is read or written.
    static I LoadDepths(const uint32_t* p, int k) {
        if (k == 4) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i v = k >= 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))
                           : _mm_cvtsi32_si128(static_cast<int32_t>(p[0]));
        return k == 3 ? _mm_unpacklo_epi64(v, _mm_cvtsi32_si128(static_cast<int32_t>(p[2]))) : v;
    }
    static void StoreDepths(uint32_t* p, I v, int k) {
        if (k == 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
            return;
        }
        if (k >= 2) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
        } else {
            p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
        }
        if (k == 3) p[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
    }
    static void Store(int32_t* at, I v) { _mm_store_si128(reinterpret_cast<I*>(at), v); }
    // Texels at[first] and at[first + 1], one pixel to each half.
    static I TexelPairs(const uint32_t* texels, const int32_t* at, int first) {
        return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(texels[at[first]])),
                                  _mm_cvtsi32_si128(static_cast<int32_t>(texels[at[first + 1]])));
    }
    // Eight bytes at p + at[first] + offset.
    static I LoadPairs(const uint32_t* p, const int32_t* at, int first, size_t offset) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at[first] + offset));
    }
    // The same as words.
    static I LoadPairWords(const uint32_t* p, const int32_t* at, int first, size_t offset) {
        return _mm_unpacklo_epi8(LoadPairs(p, at, first, offset), Zero());
    }
    static I Marks(const uint8_t* keyed, const int32_t* at) {
        return _mm_setr_epi32(keyed[at[0]], keyed[at[1]], keyed[at[2]], keyed[at[3]]);
    }

    static I Add16(I a, I b) { return _mm_add_epi16(a, b); }
    static I Sub16(I a, I b) { return _mm_sub_epi16(a, b); }
    static I Add32(I a, I b) { return _mm_add_epi32(a, b); }
    static I Sub32(I a, I b) { return _mm_sub_epi32(a, b); }
    static I Mullo16(I a, I b) { return _mm_mullo_epi16(a, b); }
    static I MulhiU16(I a, I b) { return _mm_mulhi_epu16(a, b); }
    static I Srli16(I a, int n) { return _mm_srli_epi16(a, n); }
    static I Srai32(I a, int n) { return _mm_srai_epi32(a, n); }
    static I Srli32(I a, int n) { return _mm_srli_epi32(a, n); }
    static I Slli32(I a, int n) { return _mm_slli_epi32(a, n); }
    static I Sll32(I a, int n) { return _mm_sll_epi32(a, _mm_cvtsi32_si128(n)); }
    static I And(I a, I b) { return _mm_and_si128(a, b); }
    static I Or(I a, I b) { return _mm_or_si128(a, b); }
    static I AndNot(I a, I b) { return _mm_andnot_si128(a, b); }
    static I Xor(I a, I b) { return _mm_xor_si128(a, b); }
    static I Packs32(I a, I b) { return _mm_packs_epi32(a, b); }
    static I Packus16(I a, I b) { return _mm_packus_epi16(a, b); }
    static I Srl32(I a, __m128i n) { return _mm_srl_epi32(a, n); }
    // Dwords of 0..65535 to words.
    static I PackWords(I a, I b) {
        return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
    }
    static I Unpacklo8(I a, I b) { return _mm_unpacklo_epi8(a, b); }
    static I Unpacklo16(I a, I b) { return _mm_unpacklo_epi16(a, b); }
    static I Unpacklo32(I a, I b) { return _mm_unpacklo_epi32(a, b); }
    static I Unpackhi32(I a, I b) { return _mm_unpackhi_epi32(a, b); }
    static I Unpacklo64(I a, I b) { return _mm_unpacklo_epi64(a, b); }
    static I Unpackhi64(I a, I b) { return _mm_unpackhi_epi64(a, b); }
    static I Cmpgt16(I a, I b) { return _mm_cmpgt_epi16(a, b); }
    static I Cmpeq16(I a, I b) { return _mm_cmpeq_epi16(a, b); }
    static I Cmpgt32(I a, I b) { return _mm_cmpgt_epi32(a, b); }
    static I Cmpeq32(I a, I b) { return _mm_cmpeq_epi32(a, b); }
    static I Min16(I a, I b) { return _mm_min_epi16(a, b); }
    static I Max16(I a, I b) { return _mm_max_epi16(a, b); }
    static I Subs16(I a, I b) { return _mm_subs_epi16(a, b); }
    static I AlphaWords(I c) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF); }
    static uint32_t MoveMask8(I a) { return static_cast<uint32_t>(_mm_movemask_epi8(a)); }
};

}  // namespace platform::device3d::raster
