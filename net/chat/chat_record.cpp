/*
 * Translates between the fixed-size chat record and separate strings and numbers. Reading checks
 * the block's size before touching any field, and writing starts from a zero-filled block so that
 * unused bytes and terminators need no code of their own.
 */
#include "net/chat/chat_record.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace chat_record;

// The field's text up to its first zero byte, never past its last byte but one.
std::string Field(const uint8_t* bytes, size_t offset, size_t width) {
    const char* start = reinterpret_cast<const char*>(bytes + offset);
    // The last byte is not searched: a 7-byte name without a zero in its first six yields six
    // characters.
    const void* end = std::memchr(start, 0, width - 1);
    return std::string(start, end ? static_cast<const char*>(end) - start : width - 1);
}

void PutField(uint8_t* bytes, size_t offset, size_t width, const std::string& text) {
    // Writes no terminator; the zero fill supplies it, so the block must be fresh. A nine-letter
    // name keeps six letters and byte seven stays 0.
    std::memcpy(bytes + offset, text.data(), std::min(text.size(), width - 1));
}

}  // namespace

bool ReadChatRecord(const platform::MemoryBlock* block, ChatRecord& out) {
    if (!block || block->size() < kSize) return false;
    const uint8_t* bytes = block->data();
    out.messageId = block->Word(kMessageId);
    out.senderName = Field(bytes, kSenderName, kNameBytes);
    out.recipientName = Field(bytes, kRecipientName, kNameBytes);
    out.channel = static_cast<int32_t>(block->Word(kChannel));
    out.text = Field(bytes, kText, kTextBytes);
    return true;
}

platform::MemoryBlock BuildChatRecord(uint32_t messageId, const std::string& senderName,
                                      const std::string& recipientName, int32_t channel, const std::string& text) {
    platform::MemoryBlock block(kSize);
    block.SetWord(kMessageId, messageId);
    PutField(block.data(), kSenderName, kNameBytes, senderName);
    PutField(block.data(), kRecipientName, kNameBytes, recipientName);
    block.SetWord(kChannel, static_cast<uint32_t>(channel));
    PutField(block.data(), kText, kTextBytes, text);
    return block;
}
