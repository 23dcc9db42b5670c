#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/thread.h"
#include "platform/net/pseudo_terminal.h"

namespace nettest {

// What the fake exchange does with a dial, and its timing.
struct FakeModemScript {
    enum class Dial { Ring, Busy, NoAnswer, NoDialtone, Error, Silence };
    Dial dial = Dial::Ring;
    uint32_t rings = 10;  // RINGs on the called line before the caller hears NO ANSWER
    uint32_t ringIntervalMs = 2000;
    uint32_t guardMs = 1000;
    uint32_t rate = 28800;

    // A short exchange for tests: three rings 200 ms apart and a 100 ms guard time.
    static FakeModemScript Quick(Dial dial = Dial::Ring) {
        FakeModemScript s;
        s.dial = dial;
        s.rings = 3;
        s.ringIntervalMs = 200;
        s.guardMs = 100;
        return s;
    }
};

// Two modem lines, each a pseudo-terminal, joined by a fake exchange. Each answers AT commands
// (echo as ATE sets, results in words); a dial rings the other line, ATA there connects both
// ("CONNECT 28800"), data passes while connected, "+++" between guard times gives OK, and ATH
// hangs up ("NO CARRIER" on the other line).
class FakeModem {
public:
    explicit FakeModem(const FakeModemScript& script = {});
    ~FakeModem();
    bool Ok() const { return lines_[0].pty.Ok() && lines_[1].pty.Ok(); }
    const std::string& Path(int line) const { return lines_[line].pty.SlavePath(); }
    // The numbers dialled so far, as the command gave them.
    std::vector<std::string> Dialled() const;

private:
    enum class Mode { Command, Calling, Online, OnlineCommand };
    struct Line {
        platform::PseudoTerminal pty;
        bool echo = true;
        Mode mode = Mode::Command;
        std::string command;
        uint32_t lastDataMs = 0;
        int pluses = 0;
        uint32_t plusesEndMs = 0;
    };
    void Run();
    void Take(int line, const uint8_t* bytes, size_t size, uint32_t nowMs);
    void Execute(int line, const std::string& command, uint32_t nowMs);
    void Say(int line, const char* result);
    void Timers(uint32_t nowMs);
    void Drop(int line);

    FakeModemScript script_;
    Line lines_[2];
    mutable std::mutex lock_;
    std::vector<std::string> dialled_;
    int caller_ = -1;
    uint32_t ringsLeft_ = 0, nextRingMs_ = 0;
    std::atomic<bool> stop_{false};
    platform::WorkerThread thread_;
};

}  // namespace nettest
