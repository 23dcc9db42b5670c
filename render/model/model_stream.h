#pragma once
// Helpers of the model readers over a binary file stream: what is left of the file, so that a
// count is checked before anything is allocated for it, and raw spans of records read whole
// for a byte reader to take apart.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// Bytes between the read position and the end; 0 when the stream has failed or cannot tell.
uint64_t StreamBytesLeft(std::istream& in);
// True when `count` records of `recordSize` bytes fit in what is left (64-bit arithmetic).
bool StreamHolds(std::istream& in, uint64_t count, uint64_t recordSize);
// Reads `count` bytes, which the caller has checked against what is left; false (the stream
// failed) when the file ends first.
bool StreamReadSpan(std::istream& in, std::vector<uint8_t>& out, uint64_t count);
// A name made upper case, as model files name materials.
std::string UpperName(std::string text);
// A string field made upper case.
std::string StreamReadUpperName(std::istream& in);
