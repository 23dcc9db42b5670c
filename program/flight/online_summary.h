#pragma once
// What the headless run's summary says of an online game, as last seen while the player was
// online: the id of the player's call sign, the remote players present, and the radio chat's
// lines (the chat goes with the main menu, the session's slots with the connection).
#include <cstdint>
#include <string>
#include <vector>

class CGameWorld;

class OnlineSummary {
public:
    // Once a pass.
    void Observe(CGameWorld& world);
    // Nothing when the player never went online, else an "online:" line, a "slots:" line
    // and the chat's lines after a "chat:" line, each indented.
    std::string Text() const;

private:
    bool online_ = false;
    uint32_t playerId_ = 0;
    int32_t present_ = 0, mostPresent_ = 0;
    std::vector<std::string> chat_;
};
