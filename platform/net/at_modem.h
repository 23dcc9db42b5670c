#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/net/modem_lines.h"

namespace platform {

// How long a modem gets: a command's OK or ERROR, the CONNECT after a dial or an answer, the
// silence around "+++", and a whole hang-up. Tests scale them down.
struct ModemTimings {
    uint32_t replyMs = 5000;
    uint32_t connectMs = 60000;
    uint32_t guardMs = 1000;
    uint32_t hangUpMs = 5000;
};

// The AT commands over an open serial line: one command line at a time, its result read with a
// bounded wait that also ends on a stop request or Cancel. The line is not owned.
class AtModem {
public:
    AtModem(int fd, const ModemTimings& timings) : fd_(fd), timings_(timings) {}

    // The init string, then our "ATE0V1" (no echo, results in words); false with a text.
    bool Initialize(const std::string& init, std::string* error);
    // Dials `number` (cleaned first) by tone ('T') or pulse ('P'): Connect, or what ended it
    // (None when nothing came in time) with a text in `error`.
    ModemResult Dial(char method, const std::string& number, std::string* error);
    // True once a RING came within `timeoutMs`.
    bool WaitForRing(uint32_t timeoutMs);
    // ATA: Connect, or what ended it.
    ModemResult Answer();
    // Drops DTR where the line allows it, else "+++" between guard times and ATH; always ends
    // within the hang-up time.
    void HangUp();
    // Ends the wait under way, from another thread.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }

    // Sends one command line and waits at most `timeoutMs` for its final result (None when
    // none came); the CONNECT rate in `rate`.
    ModemResult Command(const std::string& command, uint32_t timeoutMs, uint32_t* rate = nullptr);

private:
    bool Write(const std::string& text);
    ModemResult Await(uint32_t timeoutMs, bool ringIsFinal, uint32_t* rate);

    int fd_;
    ModemTimings timings_;
    ModemLineReader reader_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace platform
