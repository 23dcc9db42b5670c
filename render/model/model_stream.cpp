/*
 * Measures what is left of a stream and reads raw spans and upper-case names for the model
 * readers.
 */
#include "render/model/model_stream.h"

#include <cctype>

#include "app/archive/stream_readers.h"

uint64_t StreamBytesLeft(std::istream& in) {
    if (!in) return 0;
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1)) return 0;
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    // Goes back to where the caller was, so measuring does not disturb the reading: at byte 40 of
    // 100 the answer is 60.
    in.seekg(here);
    if (!in || end == std::istream::pos_type(-1) || end < here) return 0;
    return uint64_t(end - here);
}

bool StreamHolds(std::istream& in, uint64_t count, uint64_t recordSize) {
    // Dividing avoids a product that could overflow: with 100 bytes left and 32-byte records, 3
    // fit and 4 do not.
    return recordSize == 0 || count <= StreamBytesLeft(in) / recordSize;
}

bool StreamReadSpan(std::istream& in, std::vector<uint8_t>& out, uint64_t count) {
    out.resize(count);
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(count));
    return uint64_t(in.gcount()) == count && in;
}

std::string UpperName(std::string text) {
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string StreamReadUpperName(std::istream& in) {
    char text[256];
    StreamReadString(in, text);
    return UpperName(text);
}
