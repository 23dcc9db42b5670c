// The overlay message map: a file of any bytes gives 35 terminated texts of at most 50
// characters, none holding a line feed.
#include <cstring>

#include "sim/aircraft/overlay_map.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "SkyrendData/overlay_map.dat");
    OverlayMessageTable table = {};
    fuzz::Require(ReadOverlayMap(path, table));
    for (const auto& entry : table) {
        fuzz::Require(std::memchr(entry, '\0', kOverlayTextBytes) != nullptr);
        fuzz::Require(std::strlen(entry) <= 50 && std::strchr(entry, '\n') == nullptr);
    }
    return 0;
}
