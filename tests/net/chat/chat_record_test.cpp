// The chat record read back as it was built, and cut or corrupted copies through the chat.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/chat/chat_record.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/net/chat/chat_fixture.h"

namespace {

using namespace chat_test;

// Both names and text are cut to leave room for a terminator: "Alexander" keeps 6 characters and
// the 100 letters keep 79, with a zero byte right after each.
TEST(ChatRecord, ReadsBackWhatWasBuiltAndCutsWhatIsTooLong) {
    const platform::MemoryBlock built = BuildChatRecord(kNetChat, "Alexander", "bob", 90, std::string(100, 't'));
    ASSERT_EQ(built.size(), chat_record::kSize);
    ChatRecord read;
    ASSERT_TRUE(ReadChatRecord(&built, read));
    EXPECT_EQ(read.messageId, kNetChat);
    EXPECT_EQ(read.senderName, "Alexan");
    EXPECT_EQ(read.recipientName, "bob");
    EXPECT_EQ(read.channel, 90);
    EXPECT_EQ(read.text, std::string(79, 't'));
    EXPECT_EQ(built.data()[chat_record::kText + 79], 0);
    EXPECT_EQ(built.data()[chat_record::kSenderName + 6], 0);
}

struct DamagedChatRecord : ChatFixture {};

TEST_F(DamagedChatRecord, CutAndCorruptedRecordsKeepTheHistoryInBounds) {
    // The recipient is the fixture's player name, "Alexander", as a record would cut it.
    const platform::MemoryBlock valid = BuildChatRecord(kNetChat, "Bob", "Alexan", 90, "a private line");
    const std::vector<uint8_t> bytes(valid.data(), valid.data() + valid.size());
    for (uint32_t online : {0u, 1u}) {
        k.world.onlineActive = online;
        Make();
        fixtures::SweepDamagedCopies(bytes, 59 + online, 300, [&](const std::vector<uint8_t>& copy) {
            platform::MemoryBlock record(copy.size());
            // An empty vector may have a null data pointer, which memcpy must not be given even
            // for zero bytes.
            if (!copy.empty()) std::memcpy(record.data(), copy.data(), copy.size());
            const int32_t before = chat->HistoryCount();
            chat->Receive(&record);
            // A record shorter than the full size must add no line. A full-size corrupted one may
            // or may not add one, so only the bounds below are checked for it.
            if (copy.size() < chat_record::kSize) {
                EXPECT_EQ(chat->HistoryCount(), before);
            }
            ASSERT_LE(chat->HistoryCount(), CRadioChat::kHistoryLines);
            // A terminator must lie within the line's buffer, or a reader of the line would run
            // past its end.
            for (int32_t i = 0; i < RadioChatLines::kLines; ++i)
                ASSERT_NE(std::memchr(chat->Line(i), 0, CRadioChat::kLineChars + 1), nullptr);
        });
        // Shows that some copies were accepted; otherwise the bounds checks would pass on an
        // untouched history. It must come before the chat is deleted.
        EXPECT_GT(chat->HistoryCount(), 0);
        k.world.DeleteAllObjects();
    }
}

}  // namespace
