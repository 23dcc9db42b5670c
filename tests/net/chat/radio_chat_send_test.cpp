// A typed line on its way out: to the other players through the peer session, or in an online
// arena to the arena session; nothing without a transport or without a text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/chat/chat_record.h"
#include "tests/net/chat/chat_fixture.h"

namespace {

using namespace chat_test;

struct RecordingPeers : PeerSender {
    struct Sent {
        uint32_t from, to;
        std::vector<uint8_t> bytes;
    };
    bool SendGuaranteed(uint32_t fromPlayer, uint32_t toPlayer, const uint8_t* data, size_t size) override {
        sent.push_back({fromPlayer, toPlayer, std::vector<uint8_t>(data, data + size)});
        return true;
    }
    std::vector<Sent> sent;
};

struct ChatSend : ChatFixture {
    RecordingPeers peers;
    RecordingProcess* arena = nullptr;

    void SetUp() override {
        ChatFixture::SetUp();
        k.world.dplayInfo->playerId = 0x51;
        Make();
    }
    void OpenArena() { arena = new RecordingProcess(k, kTypeArenaSession, "arena", nullptr, kGroupNetwork); }
    // The outgoing online records the arena session received, which it frees.
    std::vector<std::unique_ptr<platform::MemoryBlock>> ArenaRecords() {
        std::vector<std::unique_ptr<platform::MemoryBlock>> out;
        for (const PostedMessage& m : arena->Drain()) {
            EXPECT_EQ(m.id, kNetOnlineChatOut);
            EXPECT_EQ(m.p1, chat_record::kSize);
            out.emplace_back(WordPtr<platform::MemoryBlock>(m.p3));
        }
        return out;
    }
    static std::string Field(const uint8_t* bytes, size_t offset) {
        return reinterpret_cast<const char*>(bytes + offset);
    }
};

TEST_F(ChatSend, APeerLineIsOneRecordToEveryPlayerWithTheNameCut) {
    k.world.dplayInfo->directPlay = &peers;
    Type("/hello\r");
    ASSERT_EQ(peers.sent.size(), 1u);
    const RecordingPeers::Sent& s = peers.sent[0];
    EXPECT_EQ(s.from, 0x51u);
    EXPECT_EQ(s.to, 0u);
    ASSERT_EQ(s.bytes.size(), chat_record::kSize);
    platform::MemoryBlock record(s.bytes.size());
    std::memcpy(record.data(), s.bytes.data(), s.bytes.size());
    EXPECT_EQ(record.Word(chat_record::kMessageId), kNetChat);
    EXPECT_EQ(Field(s.bytes.data(), chat_record::kSenderName), "Alexan");
    EXPECT_EQ(Field(s.bytes.data(), chat_record::kRecipientName), "");
    EXPECT_EQ(record.Word(chat_record::kChannel), 10u);
    EXPECT_EQ(Field(s.bytes.data(), chat_record::kText), "hello");
    // Zero-filled past the texts.
    EXPECT_EQ(s.bytes[chat_record::kText + 5], 0);
    EXPECT_EQ(s.bytes.back(), 0);
    EXPECT_STREQ(chat->Line(0), "Alexander: hello");

    Type("\\bob\rsecret\r");
    ASSERT_EQ(peers.sent.size(), 2u);
    EXPECT_EQ(Field(peers.sent[1].bytes.data(), chat_record::kRecipientName), "bob");
    EXPECT_EQ(peers.sent[1].bytes[chat_record::kChannel], 90);
    // Away from the private channel the name stays home.
    Type("?all\r");
    ASSERT_EQ(peers.sent.size(), 3u);
    EXPECT_EQ(Field(peers.sent[2].bytes.data(), chat_record::kRecipientName), "");

    Type("/\r");  // an empty line is not sent
    EXPECT_EQ(peers.sent.size(), 3u);
}

TEST_F(ChatSend, OnlineTheArenaSessionGetsTheRecordOnlyWhileItExists) {
    k.world.onlineActive = 1;
    k.world.dplayInfo->directPlay = &peers;  // online, the arena session carries the line
    Type("/nobody frees this\r");
    EXPECT_STREQ(chat->Line(0), "Alexander: nobody frees this");
    OpenArena();
    EXPECT_TRUE(ArenaRecords().empty());
    Type("?hello\r");
    auto records = ArenaRecords();
    ASSERT_EQ(records.size(), 1u);
    const platform::MemoryBlock& r = *records[0];
    ASSERT_EQ(r.size(), chat_record::kSize);
    EXPECT_EQ(r.Word(chat_record::kMessageId), kNetOnlineChatOut);
    EXPECT_EQ(r.Word(chat_record::kChannel), 100u);
    EXPECT_EQ(Field(r.data(), chat_record::kSenderName), "Alexan");
    EXPECT_EQ(Field(r.data(), chat_record::kText), "hello");
    EXPECT_TRUE(peers.sent.empty());
    Type("?\r");
    EXPECT_TRUE(ArenaRecords().empty());
}

TEST_F(ChatSend, WithNeitherTransportTheLineStaysHome) {
    OpenArena();  // an arena session outside an online game takes no lines
    Type("/alone\r");
    EXPECT_TRUE(ArenaRecords().empty());
    EXPECT_TRUE(peers.sent.empty());
    EXPECT_STREQ(chat->Line(0), "Alexander: alone");
    // A player name that fills its field ends there.
    std::memset(k.world.playerName, 'Z', sizeof k.world.playerName);
    Type("/hi\r");
    EXPECT_EQ(std::string(chat->Line(1)), std::string(sizeof k.world.playerName, 'Z') + ": hi");
}

}  // namespace
