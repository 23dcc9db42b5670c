/*
 * Maps a chat channel number to its display colour through a small table searched in order, and
 * picks the channel on which a side addresses all players.
 */
#include "net/chat/chat_channels.h"

namespace {

struct ChannelColourEntry {
    int32_t channel;
    RadioChatLines::Colour colour;
};

constexpr RadioChatLines::Colour kBlue{20, 85, 255}, kYellow{255, 255, 0}, kGreen{0, 255, 0}, kOrange{255, 130, 0},
    kWhite{255, 255, 255}, kRed{255, 0, 0}, kMagenta{255, 0, 255};

// The all-players channels 100 and 101 share blue and yellow with the sides' own channels 10 and
// 20.
constexpr ChannelColourEntry kChannelColours[] = {
    {10, kBlue},   {20, kYellow}, {11, kGreen},   {21, kGreen}, {12, kOrange},
    {22, kOrange}, {100, kBlue},  {101, kYellow}, {90, kWhite}, {97, kRed},
};

}  // namespace

RadioChatLines::Colour ChannelColour(int32_t channel) {
    for (const ChannelColourEntry& e : kChannelColours)
        if (e.channel == channel) return e.colour;
    return kMagenta;
}

int32_t AllPlayersChannel(int32_t side) {
    return side == 0 ? chat_channel::kAllPlayers[0] : chat_channel::kAllPlayers[1];
}
