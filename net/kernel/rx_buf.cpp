/*
 * Queues received bytes in one fixed block: RxBufAppend adds at the end, the reader looks at
 * RxBufData and RxBufUnread, and RxBufConsume steps past what was used. Read <= write <= capacity
 * holds throughout, so the unsigned subtractions cannot wrap.
 */
#include "net/kernel/rx_buf.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<RxBuf> RxBufCreate(uint32_t capacity) {
    auto buffer = std::make_unique<RxBuf>();
    buffer->data = ZeroAlloc(long(capacity));
    buffer->capacity = buffer->data ? capacity : 0;
    return buffer;
}

const uint8_t* RxBufData(const RxBuf& buffer) { return buffer.data.get() + buffer.read; }

uint32_t RxBufUnread(const RxBuf& buffer) { return buffer.write - buffer.read; }

uint32_t RxBufAppend(RxBuf& buffer, const uint8_t* bytes, uint32_t n) {
    // With capacity 10, read 4, write 8 and n 5, only 2 bytes fit at the end; moving the 4 unread
    // bytes to the front makes room for 6, so all 5 are taken.
    if (n > buffer.capacity - buffer.write && buffer.read > 0) {
        std::memmove(buffer.data.get(), buffer.data.get() + buffer.read, RxBufUnread(buffer));
        buffer.write -= buffer.read;
        buffer.read = 0;
    }
    const uint32_t taken = std::min(n, buffer.capacity - buffer.write);
    if (taken) std::memcpy(buffer.data.get() + buffer.write, bytes, taken);
    buffer.write += taken;
    return RxBufUnread(buffer);
}

uint32_t RxBufConsume(RxBuf& buffer, uint32_t k) {
    buffer.read += std::min(k, RxBufUnread(buffer));
    if (buffer.read == buffer.write) RxBufReset(buffer);
    return RxBufUnread(buffer);
}

void RxBufReset(RxBuf& buffer) { buffer.write = buffer.read = 0; }
