/*
 * Runs the packet kernel without sockets: messages pass through PkSendFrame into a capturing
 * writer and are compared with golden frames, and byte streams pass through PkReceive into the log
 * kept by the golden fixtures. A frame is 0x02, a two-byte length with the high byte first, group,
 * id, fields and a one-byte sum. The kernel's tables and buffers, that log and the captured wire
 * are shared state, so SetUpKernel runs before each fixture test and again wherever a loop needs a
 * fresh start. The last tests cover the format helpers and damaged streams.
 */
#include <gtest/gtest.h>

#include "net/kernel/pk_format.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/net/kernel/golden_frames.h"

using golden::Bytes;

namespace {

// Captures what the frames written by PkSendFrame would put on the wire.
Bytes& Wire() {
    static Bytes wire;
    return wire;
}
// Keeps the dump flag of the latest write. A refused send writes nothing and leaves the flag of an
// earlier frame here.
bool& WireDump() {
    static bool dump = true;
    return dump;
}
int CaptureWriter(int, const uint8_t* bytes, int length, bool dump) {
    Wire().insert(Wire().end(), bytes, bytes + length);
    WireDump() = dump;
    return length;
}

// Takes a copy, so PkSendFrame never holds a pointer to the caller's message. Its result is
// dropped: a refused message shows as an empty array, because the wire is cleared first.
Bytes Encoded(NetMsg m) {
    Wire().clear();
    PkSendFrame(3, &m, CaptureWriter);
    return Wire();
}

int Receive(const Bytes& bytes, int connection = 3) { return PkReceive(connection, bytes.data(), int(bytes.size()), 2); }

class PacketKernel : public ::testing::Test {
protected:
    void SetUp() override { golden::SetUpKernel(); }
};

TEST_F(PacketKernel, EncodingsEqualTheHandWrittenFrames) {
    NetMsg text = golden::Message(golden::kText);
    // Twenty characters fill all of s14 (0x14 = 20 bytes) and leave no room for a NUL. The encoder
    // logs this and sends a length byte with the first 19 characters.
    golden::PutText(text, 0, "ABCDEFGHIJKLMNOPQRST");
    NetMsg block = golden::Message(golden::kBlock, {3});
    const uint8_t blockBytes[] = {0xAA, 0xBB, 0xCC};
    std::memcpy(&block.slot[1], blockBytes, 3);
    NetMsg secret = golden::Message(golden::kSecret);
    golden::PutText(secret, 0, "secret");
    // The upper bits of 0x1234FFFE and 0xABCDEFFF lie outside their two-byte and one-byte fields
    // and must not reach the wire. Array count 17 exceeds a10's limit of 0x10 = 16 and goes out as
    // an array without elements.
    const std::pair<NetMsg, Bytes> cases[] = {
        {golden::Message(golden::kScalars, {0x01020304, 0xFFFFFFFE, 0x1234FFFE, 0xABCDEFFF, 0xFFFFFFFF}),
         golden::kScalarsFrame},
        {text, golden::kTextFrame},
        {block, golden::kBlockFrame},
        {golden::Message(golden::kArray, {17}), golden::kEmptyArrayFrame},
        {golden::Message(golden::kArray, {2, 1, 2, 3, 4, 0xFFFFFFFF, 0, 0x7FFF, 0x80}), golden::kArrayFrame},
        {golden::Message(golden::kEmpty), golden::kEmptyFrame},
        {secret, golden::kSecretFrame},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& [message, frame] : cases) {
        SCOPED_TRACE(golden::Table()[message.id].name);
        EXPECT_EQ(Encoded(message), frame);
        EXPECT_EQ(WireDump(), message.id != golden::kSecret);
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Sent Invalid String for format s14"), std::string::npos) << log;
    EXPECT_NE(log.find("Invalid array cnt for a10(wwwb)"), std::string::npos) << log;
}

TEST_F(PacketKernel, GoldenFramesDecodeWithTheirExtensions) {
    ASSERT_EQ(Receive(golden::Join({golden::kScalarsFrame, golden::kTextFrame, golden::kBlockFrame,
                                    golden::kArrayFrame, golden::kEmptyFrame, golden::kLongTextFrame,
                                    golden::kNulTextFrame, golden::kEmptyArrayFrame})),
              0);
    const auto& log = golden::Log();
    ASSERT_EQ(log.size(), 8u);
    for (const auto& r : log) EXPECT_EQ(r.connection, 3);
    const uint32_t* s = log[0].message.slot;
    EXPECT_EQ(s[0], 0x01020304u);
    // Narrow fields widen by their own signedness: two bytes FF FE give -2 in slot 1 but 65534 in
    // slot 2, and one byte FF gives 255 in slot 3 but -1 in slot 4.
    EXPECT_EQ(int32_t(s[1]), -2);
    EXPECT_EQ(s[2], 0xFFFEu);
    EXPECT_EQ(s[3], 0xFFu);
    EXPECT_EQ(int32_t(s[4]), -1);
    EXPECT_EQ(golden::TextAt(log[1].message, 0), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(log[2].message.slot[0], 3u);
    EXPECT_EQ(std::memcmp(&log[2].message.slot[1], "\xAA\xBB\xCC", 3), 0);
    const std::vector<int32_t> array(log[3].message.slot, log[3].message.slot + 9);
    EXPECT_EQ(array, (std::vector<int32_t>{2, 1, 2, 3, 4, -1, 0, 0x7FFF, 0x80}));
    EXPECT_EQ(log[4].message.id, golden::kEmpty);
    // The over-long text is cut to seven characters, yet its surplus bytes are still consumed;
    // otherwise the byte field behind it would not read 0x2A.
    EXPECT_EQ(golden::TextAt(log[5].message, 0), "1234567");
    EXPECT_EQ(log[5].message.slot[2], 0x2Au);
    EXPECT_EQ(golden::TextAt(log[6].message, 0), "AB");
    EXPECT_EQ(log[7].message.slot[0], 0u);
}

// The receive path's edge cases: what reaches the handlers and which lines are logged.
TEST_F(PacketKernel, StreamEdgeCases) {
    const Bytes empty = golden::kEmptyFrame;
    // The outer length 8 takes in a whole empty frame. Group, id and those six bytes add up to
    // 0x25, not the closing 0x00, so the outer frame fails. The scan then passes 00, 08, 07 and
    // 04, finds the inner frame, whose sum 7 + 4 = 0x0B is right, and ends on the last 00.
    Bytes badSum = {0x02, 0x00, 0x08, 0x07, 0x04, 0x02, 0x00, 0x02, 0x07, 0x04, 0x0B, 0x00};
    struct Case {
        const char* name;
        Bytes stream;
        size_t handled;
        std::vector<std::string> lines;
    };
    // Each case must still hand over one message. The length is read as signed 16 bits, so FF FF
    // is -1, and anything below 2 cannot even cover group and id. The cut-fields frame has a right
    // sum, 7 + 0 + 1 + 2 + 3 = 0x0D, so it gets past the checksum and fails in the decoder for
    // want of bytes.
    const Case cases[] = {
        {"junk before a frame", golden::Join({{'x', 'y'}, empty}), 1, {"Bad Frame 78", "Bad Frame 79"}},
        // The frame inside the damaged one is found from the byte after its start byte.
        {"bad checksum resync", badSum, 1, {"Bad Check Sum\n\n", "Bad Frame 00"}},
        {"L = 0", golden::Join({{0x02, 0x00, 0x00, 0x07}, empty}), 1, {"Bad Frame Length 0"}},
        {"L = 1", golden::Join({{0x02, 0x00, 0x01, 0x07}, empty}), 1, {"Bad Frame Length 1"}},
        {"L = -1", golden::Join({{0x02, 0xFF, 0xFF, 0x07}, empty}), 1, {"Bad Frame Length -1"}},
        {"L = 30000", golden::Join({{0x02, 0x75, 0x30, 0x07}, empty}), 1, {"Bad Frame Length 30000"}},
        {"cut fields", golden::Join({{0x02, 0x00, 0x05, 0x07, 0x00, 0x01, 0x02, 0x03, 0x0D}, empty}), 1,
         {"Bad Decode g=7,id=0"}},
        {"unknown group", golden::Join({{0x02, 0x00, 0x02, 0x09, 0x00, 0x09}, empty}), 1, {"Bad Decode g=9,id=0"}},
        {"unknown id", golden::Join({{0x02, 0x00, 0x02, 0x07, 0x20, 0x27}, empty}), 1, {"Bad Decode g=7,id=32"}},
        {"bytes after the fields", {0x02, 0x00, 0x04, 0x07, 0x04, 0x55, 0x66, 0xC6}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture set up only the first case; bytes or messages left by one stream would spoil
        // the next.
        golden::SetUpKernel();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Receive(c.stream), 0);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(golden::Log().size(), c.handled);
        if (!c.lines.empty()) {
            EXPECT_NE(log.find(":Vexal:ERROR(pkkern,"), std::string::npos) << log;
        }
        for (const std::string& line : c.lines) EXPECT_NE(log.find(")-" + line), std::string::npos) << log;
    }
}

TEST_F(PacketKernel, BlockCountAboveItsSizeIsDropped) {
    // m300 holds at most 0x300 = 768 bytes, and the count here is 0x0301 = 769. Length 0x0305 =
    // 773 covers group, id, two count bytes and the data, so the frame is complete and only its
    // count is wrong.
    Bytes frame = {0x02, 0x03, 0x05, 0x07, 0x02, 0x03, 0x01};
    frame.resize(frame.size() + 769, 0x11);
    uint32_t sum = 0;
    // The sum starts at the group byte, without start byte and length, and keeps its low eight
    // bits. It has to be right here, or the checksum would reject the frame before the decoder
    // sees the count.
    for (size_t i = 3; i < frame.size(); ++i) sum += frame[i];
    frame.push_back(uint8_t(sum));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Receive(golden::Join({frame, golden::kEmptyFrame})), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Bad Decode g=7,id=2"), std::string::npos);
    ASSERT_EQ(golden::Log().size(), 1u);
    EXPECT_EQ(golden::Log()[0].message.id, golden::kEmpty);

    NetMsg block = golden::Message(golden::kBlock, {769});
    ::testing::internal::CaptureStderr();
    // An over-large block refuses the whole message, unlike an over-large array, which is sent
    // empty.
    EXPECT_EQ(Encoded(block), Bytes());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Invalid block cnt for m300"), std::string::npos);
}

TEST_F(PacketKernel, FramesArriveInPiecesAndTogether) {
    const Bytes stream = golden::Join({golden::kScalarsFrame, golden::kTextFrame, golden::kArrayFrame});
    // Tries every split in two, with an empty call at either end. Frames end at bytes 16, 42 and
    // the stream's end: a cut at 30 yields one message early and leaves 14 bytes of the second
    // frame waiting for the next call.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        golden::SetUpKernel();
        EXPECT_EQ(Receive(Bytes(stream.begin(), stream.begin() + std::ptrdiff_t(cut))), 0);
        const size_t early = golden::Log().size();
        EXPECT_EQ(Receive(Bytes(stream.begin() + std::ptrdiff_t(cut), stream.end())), 0);
        ASSERT_EQ(golden::Log().size(), 3u) << "cut at " << cut;
        EXPECT_EQ(early, size_t(cut >= 16) + size_t(cut >= 42) + size_t(cut == stream.size())) << "cut at " << cut;
        EXPECT_EQ(golden::Log()[1].message.id, golden::kText);
    }
    golden::SetUpKernel();
    for (uint8_t byte : stream) Receive({byte});
    EXPECT_EQ(golden::Log().size(), 3u);
}

TEST_F(PacketKernel, HandlerAskingToCloseLeavesLaterFrames) {
    // A handler result of -1 stops PkReceive after that frame and becomes its own result, so the
    // second frame is not dispatched although its bytes were in the same call.
    golden::HandlerResult() = -1;
    EXPECT_EQ(Receive(golden::Join({golden::kEmptyFrame, golden::kScalarsFrame})), -1);
    ASSERT_EQ(golden::Log().size(), 1u);
    EXPECT_EQ(golden::Log()[0].message.id, golden::kEmpty);
    // Opening the connection again empties its buffer.
    EXPECT_EQ(PkResetRxBuffer(3, nullptr, 0, 1), 0);
    golden::HandlerResult() = 0;
    EXPECT_EQ(Receive(golden::kTextFrame), 0);
    ASSERT_EQ(golden::Log().size(), 2u);
    EXPECT_EQ(golden::Log()[1].message.id, golden::kText);
}

TEST_F(PacketKernel, LoopbackHandsTheSendersMessageOver) {
    NetMsg m = golden::Message(golden::kText);
    golden::PutText(m, 0, "ABCDEFGHIJKLMNOPQRST");
    // Loop-back skips the encoding and passes on the sender's own pointer. All 20 characters
    // therefore arrive, where a wire frame carries 19, and the text is read by length because no
    // NUL ends it.
    EXPECT_EQ(SendMsg(PK_LOOPBACK_FD, &m), 1);
    ASSERT_EQ(golden::Log().size(), 1u);
    EXPECT_EQ(golden::Log()[0].connection, PK_LOOPBACK_FD);
    EXPECT_EQ(golden::LastMessagePointer(), &m);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(golden::Log()[0].message.slot), 20), "ABCDEFGHIJKLMNOPQRST");
    // Frames received on the loop-back slot reach the handlers as PK_LOOPBACK_FD as well.
    EXPECT_EQ(Receive(golden::kEmptyFrame, PK_LOOPBACK_FD), 0);
    EXPECT_EQ(golden::Log().back().connection, PK_LOOPBACK_FD);
}

TEST_F(PacketKernel, SendRefusals) {
    NetMsg noGroup = golden::Message(0);
    noGroup.group = 40;
    NetMsg noRow = golden::Message(golden::kRows);
    NetMsg tooLarge = golden::Message(golden::kBig, {1100});
    // 1016 bytes give a frame of 3 + 2 + 2 + 1016 + 1 = 1024: start and length, group and id,
    // count, data, sum. With 1100 bytes it would be 1108, which is refused before anything is
    // written.
    NetMsg fits = golden::Message(golden::kBig, {1016});
    struct Case {
        NetMsg* message;
        int result;
        const char* line;
    } cases[] = {
        {&noGroup, 0, "Invalid MsgGroup Sent 40"},
        {&noRow, 0, "Invalid MsgId Sent 8"},
        {&tooLarge, 0, "Invalid send msg Fd=3 =7 M=7"},
        {&fits, 1024, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Wire().clear();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(PkSendFrame(3, c.message, CaptureWriter), c.result);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.line), std::string::npos);
        EXPECT_EQ(Wire().size(), size_t(c.result));
    }
}

TEST_F(PacketKernel, RegistrationAndHandlers) {
    static MsgDef wrongSize[] = {{0, "l s08", "tsWrong", 8, nullptr}};
    static MsgDef missing[] = {{0, "l", "tsFine", 4, nullptr}, {1, nullptr, "tsMissing", 0, nullptr}};
    static MsgDef tooLarge[] = {{0, "a10(m100)", "tsHuge", 0, nullptr}};
    static MsgDef malformed[] = {{0, "s1", "tsCut", 0, nullptr}};
    ::testing::internal::CaptureStderr();
    // The format l s08 takes 1 + 2 slots, 12 bytes, against a declared 8; that is logged but
    // accepted. One null or unusable format refuses the whole table, even group 13's good first
    // row. Group 36 fails by its number, since the same table went in as 12.
    EXPECT_EQ(RegisterMsgGroup(12, wrongSize, 1), 0);
    EXPECT_EQ(RegisterMsgGroup(13, missing, 2), -1);
    EXPECT_EQ(RegisterMsgGroup(14, tooLarge, 1), -1);
    EXPECT_EQ(RegisterMsgGroup(15, malformed, 1), -1);
    EXPECT_EQ(RegisterMsgGroup(36, wrongSize, 1), -1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("msg format incorect for tsWrong"), std::string::npos);
    EXPECT_NE(log.find("Missing msg format for group 13"), std::string::npos);
    EXPECT_NE(log.find("Unusable msg format for tsHuge"), std::string::npos);
    EXPECT_NE(log.find("Unusable msg format for tsCut"), std::string::npos);

    // The table with the wrong declared size is installed and decodes by its format.
    EXPECT_EQ(SetMsgHandler(12, 0, golden::Record), 0);
    EXPECT_EQ(SetMsgHandler(13, 0, golden::Record), -1);
    EXPECT_EQ(SetMsgHandler(12, 1, golden::Record), -1);
    // Length 9 covers group 0x0C, id 0, a four-byte 5 and a text of length byte 2 plus two
    // characters. The text lands in slot 1, behind the single slot of l.
    EXPECT_EQ(Receive({0x02, 0x00, 0x09, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x05, 0x02, 0x68, 0x69, 0xE4}), 0);
    ASSERT_EQ(golden::Log().size(), 1u);
    EXPECT_EQ(golden::Log()[0].message.slot[0], 5u);
    EXPECT_EQ(golden::TextAt(golden::Log()[0].message, 1), "hi");

    // The last handler wins; no handler is reported by name; a null handler ignores.
    EXPECT_EQ(SetMsgHandler(12, 0, NullMsgHandler), 0);
    NetMsg m;
    m.group = 12;
    EXPECT_EQ(PkDispatch(3, &m), 0);
    EXPECT_EQ(golden::Log().size(), 1u);
    SetMsgHandler(12, 0, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(PkDispatch(3, &m), 0);
    m.group = 11;
    EXPECT_EQ(PkDispatch(3, &m), 0);
    const std::string dispatch = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(dispatch.find("No processor for tsWrong"), std::string::npos);
    EXPECT_NE(dispatch.find("Invalid MsgGroup Recieved 11"), std::string::npos);
}

TEST_F(PacketKernel, SecondInitKeepsTablesAndBuffers) {
    // Ten of the frame's 26 bytes wait in the buffer during the second PkInit; if it emptied the
    // buffer, the rest would be junk and no message would arrive.
    EXPECT_EQ(Receive(Bytes(golden::kTextFrame.begin(), golden::kTextFrame.begin() + 10)), 0);
    EXPECT_EQ(PkInit(20), 0);
    EXPECT_EQ(Receive(Bytes(golden::kTextFrame.begin() + 10, golden::kTextFrame.end())), 0);
    EXPECT_EQ(golden::Log().size(), 1u);
    // Numbers outside the table are refused.
    EXPECT_EQ(Receive(golden::kEmptyFrame, 21), -1);
    EXPECT_EQ(Receive(golden::kEmptyFrame, -1), -1);
}

// Far more bytes than the buffer holds, in one call, still come out as frames.
TEST_F(PacketKernel, LargeReadsPassThroughTheBuffer) {
    Bytes stream;
    while (stream.size() < 3 * kRxBufBytes) stream.insert(stream.end(), golden::kTextFrame.begin(), golden::kTextFrame.end());
    EXPECT_EQ(Receive(stream), 0);
    EXPECT_EQ(golden::Log().size(), stream.size() / golden::kTextFrame.size());
}

TEST(PacketFormat, CountsHexAndChecksum) {
    // Digits after a letter are hexadecimal. s14 is 20 bytes or 5 slots, m300 a count plus 768 / 4
    // = 192 slots, a10(wwwb) a count plus 16 * 4. Cut or non-hex digits, nested or unclosed arrays
    // and s13, whose 19 bytes do not fill whole slots, give -1.
    const std::pair<const char*, int> counts[] = {
        {"l lll lll", 7}, {"s14", 5}, {"m300", 193}, {"a10(wwwb)", 65}, {"", 0},
        {"s1", -1},       {"sZZ", -1}, {"a02(a01(l))", -1}, {"a02(ll", -1}, {"s13", -1},
    };
    for (const auto& [format, slots] : counts) EXPECT_EQ(PkCountSlots(format), slots) << format;
    EXPECT_EQ(PkHex2("1f"), 0x1F);
    EXPECT_EQ(PkHex3("300"), 0x300);
    EXPECT_EQ(PkHex2("g0"), -1);
    EXPECT_EQ(PkHex3("3"), -1);
    char element[8];
    const char* format = "a10(wwwb)l";
    // format + 4 is the first letter inside the brackets and format + 8 the closing one: the copy
    // stops there and returns that position.
    EXPECT_EQ(PkCopySubFormat(element, sizeof element, format + 4), format + 8);
    EXPECT_STREQ(element, "wwwb");
    EXPECT_EQ(PkChecksum(golden::kScalarsFrame.data() + 3, 12), 0x09);
    EXPECT_EQ(PkChecksum(nullptr, 0), 0);
}

// The receive path's damaged-input sweep; its valid stream seeds the pk_receive fuzz target.
TEST(DamagedFrameStream, CutAndCorruptedStreamsStayInBounds) {
    const Bytes stream = golden::Join({golden::kScalarsFrame, golden::kTextFrame, golden::kBlockFrame,
                                       golden::kArrayFrame, golden::kEmptyFrame, golden::kSecretFrame,
                                       golden::kLongTextFrame, golden::kNulTextFrame});
    NetLogSetSwitch(NET_ERROR, false);
    fixtures::SweepDamagedCopies(stream, 55, 400, [](const Bytes& copy) {
        golden::SetUpKernel();
        // Repeated after SetUpKernel, so errors stay silent for each copy whatever that call does
        // to the switches.
        NetLogSetSwitch(NET_ERROR, false);
        EXPECT_EQ(Receive(copy), 0);
        EXPECT_LE(golden::Log().size(), 8u);
        for (const auto& r : golden::Log()) EXPECT_EQ(r.message.group, golden::kGroup);
    });
}

}  // namespace
