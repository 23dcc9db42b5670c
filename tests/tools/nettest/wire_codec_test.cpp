/*
 * Checks the encoder, the decoder, the framing and the stream splitter against bytes written out
 * by hand, so a mistake shared by both directions cannot cancel itself out.
 */
#include <gtest/gtest.h>

#include "tools/nettest/wire_codec.h"

using namespace nettest;

namespace {

TEST(WireCodec, FieldsAndFramesMatchHandWrittenBytes) {
    std::vector<uint8_t> fields;
    std::string error;
    ASSERT_TRUE(EncodeFields("l w u b c s08 m010 a02(wb)",
                             {Number(0x01020304), Number(-2), Number(0xFFFE), Number(0xFF), Number(-1), Text("hi"),
                              Text("\x01\x02"), Elements({{Number(-1), Number(7)}})},
                             &fields, &error))
        << error;
    // Numbers go high byte first. The s08 text has one length byte, the m010 block two, and the
    // a02 list one count byte before its elements.
    const std::vector<uint8_t> expected = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0x02,
                                           'h',  'i',  0x00, 0x02, 0x01, 0x02, 0x01, 0xFF, 0xFF, 0x07};
    EXPECT_EQ(fields, expected);

    std::vector<WireValue> values;
    ASSERT_TRUE(DecodeFields("l w u b c s08 m010 a02(wb)", fields, &values, &error)) << error;
    ASSERT_EQ(values.size(), 8u);
    // The same two bytes FF FE decode to -2 for w but to 65534 for u.
    EXPECT_EQ(values[1].number, -2);
    EXPECT_EQ(values[2].number, 0xFFFE);
    EXPECT_EQ(values[4].number, -1);
    EXPECT_EQ(values[5].bytes, "hi");
    ASSERT_EQ(values[7].elements.size(), 1u);
    EXPECT_EQ(values[7].elements[0][0].number, -1);

    // The length 2 counts the 07 and the 04, and the checksum is their sum, 0B.
    EXPECT_EQ(Frame(7, 4, {}), (std::vector<uint8_t>{0x02, 0x00, 0x02, 0x07, 0x04, 0x0B}));
}

// A format needs a value for each field, s1 refuses an empty text, and l needs four bytes.
TEST(WireCodec, RefusesMismatchesAndSplitsStreams) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(EncodeFields("l l", {Number(1)}, &out, &error));
    EXPECT_FALSE(EncodeFields("s1", {Text("")}, &out, &error));
    std::vector<WireValue> values;
    EXPECT_FALSE(DecodeFields("l", {0x01, 0x02}, &values, &error));
    EXPECT_NE(error.find("\"l\""), std::string::npos);

    // Junk, a frame with a bad checksum, two good frames and the start of a third.
    const std::vector<uint8_t> stream = {0x55, 0x02, 0x00, 0x03, 0x07, 0x03, 0x00, 0x00, 0x02, 0x00, 0x02,
                                         0x07, 0x04, 0x0B, 0x02, 0x00, 0x03, 0x07, 0x03, 0x00, 0x0A, 0x02, 0x00};
    size_t used = 0;
    const std::vector<WireFrame> frames = SplitFrames(stream, &used);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].id, 4);
    EXPECT_EQ(frames[1].fields, std::vector<uint8_t>{0x00});
    // 1 byte of junk, 7 of the bad frame, 6 and 7 of the good ones. The last two bytes stay
    // unused, so a caller can keep them until the rest arrives.
    EXPECT_EQ(used, 21u);
}

}  // namespace
