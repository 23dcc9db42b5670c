#include "platform/video/row_digest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace {

// a * b without carries, bit by bit: the definition the vector code must keep to.
RowDigest CarrylessProduct(uint64_t a, uint64_t b) {
    RowDigest p;
    for (int bit = 0; bit < 64; ++bit) {
        if (!((b >> bit) & 1)) continue;
        p.low ^= a << bit;
        if (bit) p.high ^= a >> (64 - bit);
    }
    return p;
}

RowDigest Expected(const std::vector<uint8_t>& row) {
    std::vector<uint8_t> padded(row);
    padded.resize((row.size() + 15) / 16 * 16, 0);
    RowDigest d;
    for (size_t w = 0; w < padded.size() / 8; w += 2) {
        uint64_t a, b;
        std::memcpy(&a, &padded[w * 8], 8);
        std::memcpy(&b, &padded[w * 8 + 8], 8);
        const RowDigest p = CarrylessProduct(a ^ RowDigester::Key(w), b ^ RowDigester::Key(w + 1));
        d.low ^= p.low;
        d.high ^= p.high;
    }
    return d;
}

std::vector<uint8_t> SampleRow(size_t bytes) {
    std::vector<uint8_t> row(bytes);
    for (size_t i = 0; i < bytes; ++i) row[i] = uint8_t(i * 37 + (i >> 5));
    return row;
}

}  // namespace

// The digest is the sum its definition gives, for rows of whole steps, of a ragged last step and
// shorter than one step, read from an odd address.
TEST(RowDigest, IsTheSumOfTheKeyedCarrylessProducts) {
    if (!RowDigester(16).Available()) GTEST_SKIP() << "no carry-less multiply on this processor";
    for (size_t bytes : {0u, 2u, 14u, 16u, 30u, 1280u, 1286u}) {
        const std::vector<uint8_t> row = SampleRow(bytes);
        std::vector<uint8_t> odd(bytes + 1);
        if (bytes) std::memcpy(odd.data() + 1, row.data(), bytes);
        EXPECT_EQ(RowDigester(int32_t(bytes)).Of(odd.data() + 1), Expected(row)) << bytes << " bytes";
    }
}

// Changes a frame makes tell: each bit of a row flipped alone, the last byte of a ragged row, two
// words swapped, the row moved along by a pixel.
TEST(RowDigest, ChangedRowsGetAnotherDigest) {
    if (!RowDigester(16).Available()) GTEST_SKIP() << "no carry-less multiply on this processor";
    const std::vector<uint8_t> row = SampleRow(1286);
    const RowDigester digester(int32_t(row.size()));
    const RowDigest before = digester.Of(row.data());
    for (size_t bit = 0; bit < row.size() * 8; ++bit) {
        std::vector<uint8_t> changed(row);
        changed[bit / 8] ^= uint8_t(1u << (bit % 8));
        ASSERT_NE(digester.Of(changed.data()), before) << "bit " << bit;
    }
    std::vector<uint8_t> swapped(row);
    std::swap_ranges(swapped.begin() + 64, swapped.begin() + 72, swapped.begin() + 512);
    EXPECT_NE(digester.Of(swapped.data()), before);
    std::vector<uint8_t> moved(row.size() + 2);
    std::memcpy(moved.data() + 2, row.data(), row.size());
    EXPECT_NE(digester.Of(moved.data()), before);
}
