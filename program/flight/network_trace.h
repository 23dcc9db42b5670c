#pragma once
// What the play tool's summary shows of a peer-session flight, so that the traces of two
// processes can be laid side by side at the same network time: once a second the network clock
// and every aircraft in the world (index, position, visual type, damage, gear and flap
// commands, owned flag), and at the end the remote players this one killed, the network score
// and the rounds copied from the other machines' weapon records.
#include <cstdint>
#include <string>

class CGameWorld;

class NetworkTrace {
public:
    // After every pass: a line at each whole second of flight while a peer-session game runs.
    void Pass(const CGameWorld& world, uint32_t flightMs);
    // The lines, then "killed remote: N", "network score: N" and "copied rounds: N" (the most
    // rounds of another machine's guns seen at once); empty when no peer-session game was seen.
    std::string Text() const;

private:
    std::string lines_;
    bool seen_ = false;
    uint32_t nextMs_ = 0;
    uint32_t killedRemote_ = 0;
    int32_t netScore_ = 0;
    uint32_t copiedRounds_ = 0;
};
