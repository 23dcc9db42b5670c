#pragma once
// The panel's number handling and failure texts, shared by its pages.
#include <algorithm>
#include <cstdint>

#include "cockpit/layout/cockpit_layout.h"

// A float as a whole number, truncated toward zero and held inside what the readouts can show.
inline int32_t Whole(float v) {
    if (!(v == v)) return 0;
    return int32_t(std::clamp(v, -1.0e9f, 1.0e9f));
}

// The `count` decimal digits of v, highest first, taken by truncation; leading zeros are blank,
// the ones digit never. A negative value is all blank.
inline void SplitDigits(int32_t v, int32_t count, int32_t* out) {
    if (v < 0) {
        std::fill(out, out + count, kDigitBlank);
        return;
    }
    int32_t place = 1;
    for (int32_t k = count - 1; k >= 0; --k, place *= 10) out[k] = (v / place) % 10;
    for (int32_t k = 0; k < count - 1 && out[k] == 0; ++k) out[k] = kDigitBlank;
}

// The failure text of a copy onto the overlay, with the error text for its "%s".
#define BLIT_FAILURE(name) "ERROR 21 - Error Blitting " name " to Overlay Surface!\n%s"

inline int32_t Clamp10(int32_t level) { return std::clamp(level, 0, 10); }
