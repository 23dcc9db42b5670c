#pragma once
#include <cstdint>
#include <istream>

// Little-endian readers of the binary data files. With fewer bytes left than the value
// holds (4, or 8 for StreamReadDouble), they return 0 and leave the stream failed; callers
// test the stream where it matters.
int32_t StreamReadLong(std::istream& in);
float StreamReadFloat(std::istream& in);
double StreamReadDouble(std::istream& in);
// Bytes up to and including a NUL, at most 255 characters; `out` holds at least 256 bytes.
void StreamReadString(std::istream& in, char* out);
