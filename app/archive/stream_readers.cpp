#include "app/archive/stream_readers.h"

#include <cstring>

namespace {

bool Read4(std::istream& in, uint8_t bytes[4]) {
    in.read(reinterpret_cast<char*>(bytes), 4);
    return in.gcount() == 4;
}

uint32_t Word(const uint8_t b[4]) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace

int32_t StreamReadLong(std::istream& in) {
    uint8_t b[4];
    if (!Read4(in, b)) return 0;
    return static_cast<int32_t>(Word(b));
}

float StreamReadFloat(std::istream& in) {
    uint8_t b[4];
    if (!Read4(in, b)) return 0.0f;
    uint32_t bits = Word(b);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void StreamReadString(std::istream& in, char* out) {
    char buffer[256];
    size_t length = 0;
    while (length < 255) {
        int c = in.get();
        if (c == std::char_traits<char>::eof() || !in || c == 0) break;
        buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = '\0';
    std::memcpy(out, buffer, length + 1);
}
