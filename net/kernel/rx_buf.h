#pragma once
#include <cstdint>

#include "net/kernel/zero_block.h"

// The receive buffer of one connection: unread bytes lie between the read and the write
// position, and both go back to 0 once everything has been read.
struct RxBuf {
    uint32_t capacity = 0;
    uint32_t write = 0;
    uint32_t read = 0;
    ZeroBlock data;
};

std::unique_ptr<RxBuf> RxBufCreate(uint32_t capacity);
// The first unread byte.
const uint8_t* RxBufData(const RxBuf& buffer);
uint32_t RxBufUnread(const RxBuf& buffer);
// Appends as many of the n bytes as there is room for, moving the unread bytes to the front
// when the end is reached: the unread count.
uint32_t RxBufAppend(RxBuf& buffer, const uint8_t* bytes, uint32_t n);
// Marks k bytes (at most the unread ones) as read: the unread count.
uint32_t RxBufConsume(RxBuf& buffer, uint32_t k);
void RxBufReset(RxBuf& buffer);
