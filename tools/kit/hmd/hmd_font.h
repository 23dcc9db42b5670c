#pragma once
// The pixel fonts of the helmet artwork: the digits and A to Z, 5 x 7 for the large glyphs and
// 3 x 5 for the small ones, one bit per pixel with the leftmost pixel in the highest bit.
#include <cstdint>

namespace hmd_font {

inline constexpr int32_t kChars = 36;  // '0' to '9', then 'A' to 'Z'
extern const uint8_t kLarge[kChars][7];
extern const uint8_t kSmall[kChars][5];

// The font index of a digit or capital letter, or -1.
int32_t IndexOf(char c);

}  // namespace hmd_font
