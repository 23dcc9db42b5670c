/*
 * Checks a reader that takes fields off a byte buffer in order, and the conversions from double to
 * integer that give a set result where a plain cast would be undefined. The reader keeps a
 * position and a failure mark, and one bad read or seek sets the mark for the reads that follow. A
 * caller can therefore read a whole record and ask ok() once at the end.
 */
#include "platform/base/byte_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/float_convert.h"

namespace platform {
namespace {

TEST(ByteReader, ReadsLittleAndBigEndianFields) {
    const uint8_t bytes[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00,
                             0x80, 0x3F, 0x12, 0x34, 'a',  'b',  0,    'z'};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.U8(), 0x01);
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.U32(), 0x12345678u);
    EXPECT_EQ(r.F32(), 1.0f);
    EXPECT_EQ(r.U16BE(), 0x1234);
    // The field takes its full four bytes though the text stops at the zero, so the 'z' is used up
    // too and nothing remains.
    EXPECT_EQ(r.FixedString(4), "ab");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

// Floats come back bit for bit, but for a signalling NaN, which comes back quiet: comparing it
// would raise the invalid-operation flag (a trap in the tests).
TEST(ByteReader, FloatsReadBitForBitButSignallingNansQuiet) {
    const struct {
        uint32_t stored, read;
    } cases[] = {
        {0x3F800000u, 0x3F800000u},  // 1
        {0x7F800000u, 0x7F800000u},  // infinity
        {0xFF7FFFFFu, 0xFF7FFFFFu},  // the lowest float
        {0x7FC00001u, 0x7FC00001u},  // a quiet NaN keeps its payload
        {0x7F800001u, 0x7FC00001u},  // a signalling NaN
        {0xFFBFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        const uint8_t bytes[] = {uint8_t(c.stored), uint8_t(c.stored >> 8), uint8_t(c.stored >> 16),
                                 uint8_t(c.stored >> 24)};
        ByteReader r(bytes, sizeof bytes);
        const float v = r.F32();
        // A NaN is unequal even to itself, so the bits are compared, not the floats. Quieting sets
        // bit 22: 0x7F800001 | 0x00400000 is 0x7FC00001.
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        EXPECT_EQ(bits, c.read) << std::hex << c.stored;
    }
}

TEST(ByteReader, AReadPastTheEndFailsAndStaysFailed) {
    const uint8_t bytes[] = {1, 2, 3};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_FALSE(r.ok());
    // Even a read that would fit now fails: the record is already broken.
    EXPECT_EQ(r.U8(), 0u);
    EXPECT_EQ(r.remaining(), 0u);
    // Filled with 9 first, so the zero below shows that a failed Bytes clears its output.
    uint8_t out[2] = {9, 9};
    EXPECT_FALSE(r.Bytes(out, 2));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(r.FixedString(1), "");
}

TEST(ByteReader, FitsGuardsCountsInSixtyFourBits) {
    const uint8_t bytes[16] = {};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_TRUE(r.Fits(4, 4));
    EXPECT_FALSE(r.Fits(5, 4));
    // (2^32 - 1) * (2^32 + 1) is 2^64 - 1, the largest value 64 bits hold.
    EXPECT_FALSE(r.Fits(0xFFFFFFFFull, 0x100000001ull));
    // The end itself, 16 of 16 bytes, is a valid position; one past it fails the reader.
    EXPECT_TRUE(r.Seek(16));
    EXPECT_FALSE(r.Seek(17));
    EXPECT_FALSE(r.ok());
}

TEST(FloatConvert, TruncatesOnlyWhatFits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int32_t expect;
    } cases[] = {{2.9, 2},           {-2.9, -2},
                 {nan, -7},          {inf, -7},
                 {-inf, -7},         {2147483647.5, 2147483647},
                 {2147483648.0, -7}, {-2147483648.9, -2147483647 - 1},
                 {-2147483649.0, -7}};
    for (const Case& c : cases) EXPECT_EQ(TruncateOr<int32_t>(c.v, -7), c.expect) << c.v;
    EXPECT_EQ(TruncateOr<uint8_t>(255.9, 1), 255);
    EXPECT_EQ(TruncateOr<uint8_t>(-0.5, 1), 0);
    EXPECT_EQ(TruncateOr<uint8_t>(-1.0, 1), 1);
}

TEST(FloatConvert, ClampsToTheRangeAndMapsNanToNeutral) {
    EXPECT_EQ(TruncateClamped<int32_t>(1e30, -100, 100, 5), 100);
    EXPECT_EQ(TruncateClamped<int32_t>(-1e30, -100, 100, 5), -100);
    EXPECT_EQ(TruncateClamped<int32_t>(std::nan(""), -100, 100, 5), 5);
    EXPECT_EQ(TruncateClamped<int32_t>(-3.7, -100, 100, 5), -3);
    // The largest int64_t rounds up to 2^63 as a double, which no longer fits, so the clamped
    // result cannot come from casting that double back.
    EXPECT_EQ(TruncateClamped<int64_t>(1e300, 0, std::numeric_limits<int64_t>::max(), 0),
              std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace platform
