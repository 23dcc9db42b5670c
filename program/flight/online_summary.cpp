/*
 * Observe copies what it can see of an online game into plain members once a pass, and Text prints
 * those copies, so the summary can still be written after the connection or the chat is gone. The
 * first pass that finds the game online sets the flag that opens both the chat copy and Text.
 */
#include "program/flight/online_summary.h"

#include <algorithm>
#include <cstdio>

#include "app/kernel/game_world.h"
#include "app/kernel/radio_chat_lines.h"
#include "frontend/handlers/online_page_source.h"
#include "platform/video/code_page.h"

namespace {

constexpr int32_t kRemoteSlots = 31;

}  // namespace

void OnlineSummary::Observe(CGameWorld& world) {
    // Comes before the online test, so chat is still copied after the connection has ended; when
    // the chat is gone, the last copy stays.
    if (const RadioChatLines* chat = world.chatLines; chat && online_) {
        const int32_t n = std::clamp(chat->HistoryCount(), 0, RadioChatLines::kLines - 1);
        chat_.clear();
        for (int32_t i = 0; i < n; ++i) chat_.push_back(platform::Cp1251ToUtf8(chat->Line(i)));
    }
    if (!world.onlineActive || !onlinePageSource) return;
    online_ = true;
    playerId_ = onlinePageSource->OwnPlayerId();
    present_ = 0;
    OnlinePlayer player;
    // Recounted from zero each pass over slots 1 to 31; slot 0 is left out.
    for (int32_t slot = 1; slot <= kRemoteSlots; ++slot) present_ += onlinePageSource->PlayerState(&world, slot, &player);
    mostPresent_ = std::max(mostPresent_, present_);
}

std::string OnlineSummary::Text() const {
    if (!online_) return "";
    char line[96];
    std::snprintf(line, sizeof line, "online: player id %08x\nslots: %d present, %d at most\nchat:\n", playerId_,
                  present_, mostPresent_);
    std::string s = line;
    for (const std::string& text : chat_) s += "  " + text + "\n";
    return s;
}
