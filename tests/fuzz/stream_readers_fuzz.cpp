// The binary stream values: longs, floats and strings until the stream ends.
#include <cstring>
#include <sstream>

#include "app/archive/stream_readers.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // Each round takes at least one byte, so the stream ends within the input.
    for (size_t round = 0; round <= size && in; ++round) {
        StreamReadLong(in);
        StreamReadFloat(in);
        char text[257];
        text[256] = '#';
        StreamReadString(in, text);
        fuzz::Require(std::strlen(text) < 256 && text[256] == '#');
    }
    return 0;
}
