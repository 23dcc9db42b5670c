#include "app/archive/stream_readers.h"

#include <cstring>

#include "platform/base/byte_reader.h"

namespace {

// The next four bytes of the stream; a cursor over fewer fails, and so reads as 0.
platform::ByteReader Next4(std::istream& in, uint8_t bytes[4]) {
    in.read(reinterpret_cast<char*>(bytes), 4);
    return platform::ByteReader(bytes, static_cast<size_t>(in.gcount()));
}

}  // namespace

int32_t StreamReadLong(std::istream& in) {
    uint8_t b[4];
    return Next4(in, b).I32();
}

float StreamReadFloat(std::istream& in) {
    uint8_t b[4];
    return Next4(in, b).F32();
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
