#pragma once
// A 128-bit digest of a row of pixels, so that a row can be told unchanged without the copy of
// the row shown before it being read. The row's 64-bit words go in pairs, each word plus a key
// word of its own place (added without carries), the two sums multiplied without carries, and
// the products added likewise. For two different rows, the digests differ but for at most one in
// 2^64 of the keys: in a pair that differs, the products differ by an amount linear in the pair's
// keys, whose difference the rest matches for one key of the second word at most. Rows that are
// not made with the keys in mind stand the same chance.
#include <cstdint>
#include <vector>

namespace platform {

struct RowDigest {
    uint64_t low = 0, high = 0;
    bool operator==(const RowDigest&) const = default;
};

class RowDigester {
public:
    // For rows of `bytes` (the row counts as padded with zeros to a multiple of 16 bytes).
    explicit RowDigester(int32_t bytes);
    int32_t Bytes() const { return bytes_; }
    // False: this processor has no carry-less multiply, and Of is not to be called.
    bool Available() const { return available_; }
    RowDigest Of(const uint8_t* row) const;
    // The key word of word `i` of a row.
    static uint64_t Key(uint64_t i);

private:
    int32_t bytes_;
    bool available_;
    std::vector<uint64_t> keys_;  // one a word of the padded row
};

}  // namespace platform
