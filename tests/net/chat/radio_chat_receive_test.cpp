// Received lines: the peer-session filters by side, channel and private name, the online lines
// taken whole, the record's fields cut at their ends, the history of 24 lines and the colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "net/chat/chat_channels.h"
#include "net/chat/chat_record.h"
#include "tests/net/chat/chat_fixture.h"

namespace {

using namespace chat_test;

// Posts chat records into the fixture's post office, runs the chat object and reads the result
// from its history: the count, the lines and their colours. Peer records travel under kNetChat and
// stay with the test, while online ones travel under kNetOnlineChatIn and pass to the chat. The
// history belongs to the chat object, so each test calls Make before it posts or adds a line. The
// last test skips the post office and fills the history through AddLine.
struct ChatReceive : ChatFixture {
    platform::MemoryBlock Record(int32_t channel, const std::string& text, const std::string& recipient = "") {
        return BuildChatRecord(kNetChat, "Bob", recipient, channel, text);
    }
    // A peer-session record as the multiplayer process hands it on, which keeps it.
    void Hand(const platform::MemoryBlock& record) {
        // Only the record's address travels in the post, so the record has to live until Run has
        // handled it; a local of the test is enough.
        k.postOffice.Deliver(kGroupNetwork, kNetChat, 0, 0, PtrWord(&record));
        chat->Run();
    }
};

TEST_F(ChatReceive, PeerLinesPassBySideChannelAndPrivateName) {
    struct Case {
        int32_t side;
        int32_t tuned;  // the channel the player last opened, 0 for the start's
        int32_t channel;
        const char* recipient;
        bool shown;
    };
    // Channels 100 and 101 reach sides 0 and 1 alike, while 10 belongs to side 0 and 20 to side 1.
    // 11 and 12, or 21 and 22 for side 1, pass only while the player is tuned to that very
    // channel. 90 goes by name: the player's Alexander is cut to six letters, so ALEXAN matches
    // whatever its case, while Alex does not. Side 2 is refused even 100 but still gets its
    // private line.
    const Case cases[] = {
        {0, 0, 10, "", true},       {0, 0, 20, "", false},      {0, 0, 100, "", true},     {0, 0, 101, "", true},
        {0, 0, 11, "", false},      {0, 11, 11, "", true},      {0, 0, 12, "", false},     {0, 12, 12, "", true},
        {0, 11, 12, "", false},     {0, 0, 21, "", false},      {0, 0, 22, "", false},     {1, 0, 10, "", false},
        {1, 0, 20, "", true},       {1, 0, 100, "", true},      {1, 0, 101, "", true},     {1, 0, 21, "", false},
        {1, 21, 21, "", true},      {1, 22, 22, "", true},      {1, 21, 22, "", false},    {1, 21, 11, "", false},
        {0, 0, 90, "ALEXAN", true}, {1, 0, 90, "alexan", true}, {0, 0, 90, "Alex", false}, {0, 0, 90, "", false},
        {0, 0, 97, "", false},      {0, 0, 95, "", false},      {2, 0, 100, "", false},    {2, 0, 90, "AlexaN", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " tuned " << c.tuned << " channel " << c.channel
                                        << " to '" << c.recipient << "'");
        k.world.netChoice.onlineSide = c.side;
        Make();
        // The same key opens 11 for side 0 and 21 for side 1. The Enter after it closes the line
        // while it is still empty, so tuning adds nothing to the history and the count below is
        // the record's alone.
        const std::string hotKey = c.tuned == 11 || c.tuned == 21   ? "|\r"
                                   : c.tuned == 12 || c.tuned == 22 ? "\x1c\r"
                                                                    : "";
        Type(hotKey);
        if (c.tuned) {
            ASSERT_EQ(chat->Channel(), c.tuned);
        }
        Hand(Record(c.channel, "hi", c.recipient));
        EXPECT_EQ(chat->HistoryCount(), c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_STREQ(chat->Line(0), "Bob: hi");
        }
        // The chat goes with the other objects, so the next case starts with an empty history and
        // no tuned channel.
        k.world.DeleteAllObjects();
    }
}

TEST_F(ChatReceive, OnlineEveryLineIsShownAsTheServerWroteItInItsChannelsColour) {
    struct Case {
        int32_t channel;
        RadioChatLines::Colour colour;
    };
    // 95, -7 and 1 << 30 all give 255, 0, 255, so even a negative or huge channel number has a
    // colour.
    const Case cases[] = {
        {10, {20, 85, 255}}, {20, {255, 255, 0}},  {11, {0, 255, 0}},        {21, {0, 255, 0}},     {12, {255, 130, 0}},
        {22, {255, 130, 0}}, {100, {20, 85, 255}}, {101, {255, 255, 0}},     {90, {255, 255, 255}}, {97, {255, 0, 0}},
        {95, {255, 0, 255}}, {-7, {255, 0, 255}},  {1 << 30, {255, 0, 255}},
    };
    k.world.onlineActive = 1;
    // Side 1 and the recipient "someone" would fail the peer filters on channels 10, 11, 12 and
    // 90, so those lines show that the filters do not apply online.
    k.world.netChoice.onlineSide = 1;
    Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        auto record = std::make_unique<platform::MemoryBlock>(
            BuildChatRecord(kNetOnlineChatIn, "", "someone", c.channel, "Bob: line"));
        // The chat frees the incoming online record.
        k.postOffice.Deliver(kGroupNetwork, kNetOnlineChatIn, 0, 0, PtrWord(record.release()));
        chat->Run();
        const int32_t last = chat->HistoryCount() - 1;
        EXPECT_STREQ(chat->Line(last), "Bob: line");
        EXPECT_EQ(chat->LineColour(last).red, c.colour.red);
        EXPECT_EQ(chat->LineColour(last).green, c.colour.green);
        EXPECT_EQ(chat->LineColour(last).blue, c.colour.blue);
    }
    // One line for each of the 13 cases, which is under the 24 the history holds, so none was
    // pushed out.
    EXPECT_EQ(chat->HistoryCount(), 13);
}

TEST_F(ChatReceive, FieldsEndAtTheirFieldsAndShortRecordsAreIgnored) {
    Make();
    platform::MemoryBlock record(chat_record::kSize);
    // No field holds a terminating zero, so only the field sizes can end the texts, at 6, 6 and
    // 79. The channel is written after the fill, which would otherwise overwrite it.
    std::memset(record.data(), 'x', record.size());
    record.SetWord(chat_record::kChannel, 100);
    ChatRecord read;
    ASSERT_TRUE(ReadChatRecord(&record, read));
    EXPECT_EQ(read.senderName, std::string(6, 'x'));
    EXPECT_EQ(read.recipientName, std::string(6, 'x'));
    EXPECT_EQ(read.text, std::string(79, 'x'));
    Hand(record);
    ASSERT_EQ(chat->HistoryCount(), 1);
    EXPECT_EQ(std::string(chat->Line(0)), "xxxxxx: " + std::string(40, 'x'));  // 48 characters

    // Channel and text are filled in as for a line that is shown, so the one missing byte is the
    // ground for refusing this record. The two posts with a zero pointer after it add nothing
    // either.
    platform::MemoryBlock shortRecord(chat_record::kSize - 1);
    shortRecord.SetWord(chat_record::kChannel, 100);
    std::memcpy(shortRecord.data() + chat_record::kText, "hi", 2);
    Hand(shortRecord);
    k.postOffice.Deliver(kGroupNetwork, kNetChat, 0, 0, 0);
    k.postOffice.Deliver(kGroupNetwork, kNetOnlineChatIn, 0, 0, 0);
    chat->Run();
    EXPECT_EQ(chat->HistoryCount(), 1);
    EXPECT_FALSE(ReadChatRecord(nullptr, read));
    EXPECT_FALSE(ReadChatRecord(&shortRecord, read));
}

TEST_F(ChatReceive, TheTwentyFifthLinePushesOutTheOldestWithItsColour) {
    Make();
    for (int i = 0; i < 25; ++i) {
        // Odd lines take red from channel 97 and even ones white from 90. Both have their red part
        // at 255, so the green part tells them apart below.
        const RadioChatLines::Colour c = ChannelColour(i % 2 ? 97 : 90);
        chat->AddLine(("line " + std::to_string(i)).c_str(), c.red, c.green, c.blue);
        EXPECT_EQ(chat->HistoryCount(), std::min(i + 1, 24));
    }
    chat->AddLine("", 1, 2, 3);  // nothing for an empty text
    chat->AddLine(nullptr, 1, 2, 3);
    EXPECT_EQ(chat->HistoryCount(), 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(chat->Line(i), "line " + std::to_string(i + 1));
        EXPECT_EQ(chat->LineColour(i).green, i % 2 ? 255 : 0) << i;  // line 1 was red, line 2 white
    }
    EXPECT_STREQ(chat->Line(24), "");  // the typed line is not history
    EXPECT_STREQ(chat->Line(25), "");
    EXPECT_STREQ(chat->Line(-1), "");
}

}  // namespace
