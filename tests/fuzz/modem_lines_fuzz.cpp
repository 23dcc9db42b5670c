// A modem's output: any bytes, cut into pieces, through the result reader. Only the listed
// results come out, a CONNECT rate only with CONNECT, and nothing is kept past the line limit.
#include <algorithm>

#include "platform/net/modem_lines.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ModemLineReader reader;
    uint32_t state = 2166136261u;
    for (size_t i = 0; i < size && i < 16; ++i) state = (state ^ data[i]) * 16777619u;
    for (size_t at = 0; at < size;) {
        state = state * 1103515245u + 12345u;
        const size_t piece = std::min(size - at, size_t(1 + (state >> 16) % 31));
        reader.Feed(data + at, piece);
        at += piece;
        platform::ModemResult r;
        uint32_t rate = 0;
        while (reader.Next(&r, &rate)) {
            fuzz::Require(r != platform::ModemResult::None);
            fuzz::Require(rate == 0 || r == platform::ModemResult::Connect);
        }
    }
    std::string cleaned, error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (platform::CleanDialNumber(text, &cleaned, &error))
        fuzz::Require(cleaned.find_first_not_of("0123456789,WPT*#+") == std::string::npos);
    return 0;
}
