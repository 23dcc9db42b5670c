#pragma once
// The radio chat's record, as the peer session and the arena session carry it: 112 bytes,
// little-endian, one record a line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/memory_block.h"

namespace chat_record {
inline constexpr size_t kSize = 112;
inline constexpr size_t kMessageId = 0;  // 19 peer session, 21 online in, 22 online out
inline constexpr size_t kAddressee = 4;  // filled by the peer-session sender
inline constexpr size_t kSender = 8;     // filled by the peer-session sender
inline constexpr size_t kSenderName = 12;
inline constexpr size_t kRecipientName = 19;  // private channel only
inline constexpr size_t kNameBytes = 7;       // six characters and a terminator
inline constexpr size_t kChannel = 28;        // int32
inline constexpr size_t kText = 32;
inline constexpr size_t kTextBytes = 80;  // 79 characters and a terminator
}  // namespace chat_record

// A received record's fields, each cut at the end of its field whatever the sender wrote.
struct ChatRecord {
    uint32_t messageId = 0;
    std::string senderName;
    std::string recipientName;
    int32_t channel = 0;
    std::string text;
};

// False for no block or one shorter than a record; nothing past the record is read.
bool ReadChatRecord(const platform::MemoryBlock* block, ChatRecord& out);

// A zero-filled record to send; the names and the text are cut to their fields.
platform::MemoryBlock BuildChatRecord(uint32_t messageId, const std::string& senderName,
                                      const std::string& recipientName, int32_t channel, const std::string& text);
