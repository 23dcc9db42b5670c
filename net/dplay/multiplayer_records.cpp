/*
 * Gives the least size a received record of each net id must have, and copies name fields out of
 * records with a terminator added.
 */
#include "net/dplay/multiplayer_records.h"

#include <algorithm>

namespace mp_record {

size_t MinimumSize(uint32_t netId) {
    static constexpr struct {
        uint32_t id;
        size_t size;
    } kSizes[] = {{0, 68},  {1, 128},  {2, 120},  {3, 64},  {4, 16},  {5, 24},  {6, 20},
                  {7, 28},  {8, 24},   {9, 16},   {10, 24}, {11, 16}, {12, 12}, {13, 16},
                  {14, 12}, {15, 12},  {18, 28},  {19, 112}, {24, 1116}, {25, 16}};
    for (const auto& k : kSizes)
        if (k.id == netId) return k.size;
    // Ids without an entry, such as 17, give 0, which Refusal reports as an unknown kind.
    return 0;
}

void CopyName(const platform::MemoryBlock& b, size_t offset, size_t field, char* out, size_t outSize) {
    if (outSize == 0) return;
    size_t length = 0;
    if (offset < b.size()) {
        const char* text = reinterpret_cast<const char*>(b.data() + offset);
        // The shortest of field, remaining block and output less its terminator wins.
        length = strnlen(text, std::min({field, b.size() - offset, outSize - 1}));
        std::memcpy(out, text, length);
    }
    out[length] = '\0';
}

}  // namespace mp_record
