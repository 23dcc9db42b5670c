#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Case-insensitive comparison in the classic order: letters compared as lower case,
// byte by byte as unsigned characters. Archive directories are sorted by it.
int StrICmp(const char* a, const char* b);

// A bounded printf of the subset the game's texts use: %d %i %u %x %X %s %c %%,
// the l size prefix, the flags - 0 + and space, and widths. No floating point.
// Writes at most size - 1 characters and a terminating NUL; returns the length written.
int FormatV(char* out, size_t size, const char* format, va_list args);
int Format(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);

// The program's one random source: the classic linear congruential generator,
// so that every choice made from it can be reproduced from its seed.
constexpr int kRandMax = 0x7FFF;
void SRand(uint32_t seed);
int Rand();

}  // namespace platform
