/*
 * Writes values of several widths through a chained writer and reads them back in the same order
 * with the platform's reader. The second test overwrites earlier bytes in place.
 */
#include "tools/kit/byte_writer.h"

#include <gtest/gtest.h>

#include "platform/base/byte_reader.h"

namespace {

TEST(ByteWriter, WritesWhatTheByteReaderReadsBack) {
    std::vector<uint8_t> out;
    kit::ByteWriter w(out);
    w.U8(0xA5).U16(0x1234).U32(0xDEADBEEF).I32(-2).F32(-1.5f).Id("RIFF").FixedString("name", 6);
    // A text shorter than its field is filled up and one longer is cut, so the field width stays
    // fixed.
    w.FixedString("too long", 3).Fill('z', 2).Bytes(std::vector<uint8_t>{1, 2});
    EXPECT_EQ(out.size(), 1u + 2 + 4 + 4 + 4 + 4 + 6 + 3 + 2 + 2);
    EXPECT_EQ(out[1], 0x34) << "low byte first";

    platform::ByteReader r(out.data(), out.size());
    EXPECT_EQ(r.U8(), 0xA5);
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.U32(), 0xDEADBEEFu);
    EXPECT_EQ(r.I32(), -2);
    EXPECT_EQ(r.F32(), -1.5f);
    EXPECT_EQ(r.FixedString(4), "RIFF");
    EXPECT_EQ(r.FixedString(6), "name");
    EXPECT_EQ(r.FixedString(3), "too") << "a text is cut to its field";
    EXPECT_EQ(r.FixedString(2), "zz");
    EXPECT_EQ(r.U16(), 0x0201);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteWriter, PatchesOnlyFieldsAlreadyWritten) {
    std::vector<uint8_t> out;
    kit::ByteWriter w(out);
    w.U32(0).U16(0);
    // Bytes 2 to 5 end exactly at the size of six. Offset 3 would need a seventh byte.
    EXPECT_TRUE(w.PatchU32(2, 0x04030201));
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 1, 2, 3, 4}));
    EXPECT_FALSE(w.PatchU32(3, 7));
    // Adding four to this offset wraps round to 2, which a plain sum compared with the size would
    // accept.
    EXPECT_FALSE(w.PatchU32(size_t(-2), 7)) << "an offset near the top of the range must not wrap";
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 1, 2, 3, 4}));
}

}  // namespace
