// The radio chat's received records: up to 200 bytes as one record through Receive, as a
// peer-session line and as an online line. Nothing past the record's 112 bytes is read (they
// are poisoned), and every history line stays terminated within its 48 characters.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>

#include "net/chat/chat_record.h"
#include "net/chat/radio_chat.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size = std::min<size_t>(size, 200);
    platform::MemoryBlock record(size);
    if (size) std::memcpy(record.data(), data, size);
    if (size > chat_record::kSize)
        ASAN_POISON_MEMORY_REGION(record.data() + chat_record::kSize, size - chat_record::kSize);
    for (uint32_t online : {0u, 1u}) {
        Kernel k;
        std::strcpy(k.world.playerName, "Pilot");
        k.world.onlineActive = online;
        k.world.netChoice.onlineSide = size ? data[0] % 3 : 0;
        auto* chat = new CRadioChat(&k.world, &k.executeList, &k.postOffice);
        for (int i = 0; i < 30; ++i) chat->Receive(&record);
        fuzz::Require(chat->HistoryCount() >= 0 && chat->HistoryCount() <= CRadioChat::kHistoryLines);
        for (int32_t i = 0; i < RadioChatLines::kLines; ++i)
            fuzz::Require(std::memchr(chat->Line(i), 0, CRadioChat::kLineChars + 1) != nullptr);
    }
    if (size > chat_record::kSize)
        ASAN_UNPOISON_MEMORY_REGION(record.data() + chat_record::kSize, size - chat_record::kSize);
    return 0;
}
