#pragma once
// The chat channels, shared with the arena session and the server, and the colour each one's
// lines are shown in.
#include <cstdint>

#include "app/kernel/radio_chat_lines.h"

namespace chat_channel {
inline constexpr int32_t kOwnSide[2] = {10, 20};
inline constexpr int32_t kSideChannel1[2] = {11, 21};
inline constexpr int32_t kSideChannel2[2] = {12, 22};
inline constexpr int32_t kAllPlayers[2] = {100, 101};
inline constexpr int32_t kPrivate = 90;
}  // namespace chat_channel

// The colour of a channel's lines; a channel the table does not list is magenta.
RadioChatLines::Colour ChannelColour(int32_t channel);

// The all-players channel of a side: 100 for side 0, 101 for any other.
int32_t AllPlayersChannel(int32_t side);
