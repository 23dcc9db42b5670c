#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Code page 1251 (Cyrillic) at the edge of the text layer: the game's data and the key
// messages carry 1251 bytes, the code keeps UTF-8.
char32_t Cp1251ToUnicode(uint8_t byte);
// 0 when the character has no 1251 byte.
uint8_t UnicodeToCp1251(char32_t c);
std::string Cp1251ToUtf8(std::string_view bytes);
// Characters without a 1251 byte become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace platform
