#pragma once
// One player of the network screen's table, as the screen shows and sets it and the peer
// session's player records fill it.
#include <cstdint>

struct NetworkPlayer {
    static constexpr int kNameLength = 16;

    uint32_t aircraft = 0;
    uint32_t centreWeapon = 0;
    uint32_t wingWeapon = 0;
    int32_t score = 0;
    char name[kNameLength + 1] = {};
    uint32_t launched = 0;
};
