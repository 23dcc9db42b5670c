/*
 * Plays two modems and the exchange between them on one worker thread. Each pass of the loop waits
 * briefly for input, reads both lines, and then runs the timers. In command mode the bytes gather
 * into a line that is executed at its end; online they go straight to the other line. The line
 * modes and the ring state belong to the worker alone, while the list of dialled numbers is shared
 * under a lock.
 */
#include "tools/nettest/fake_modem.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "platform/net/socket.h"

namespace nettest {
namespace {

uint32_t NowMs() {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// The signed difference keeps this right when the 32-bit clock wraps: since 0xFFFFFFF0 and now 5
// gives 21 ms. With `ms` 0 it asks whether a moment has been reached.
bool Passed(uint32_t nowMs, uint32_t sinceMs, uint32_t ms) { return int32_t(nowMs - sinceMs) >= int32_t(ms); }

}  // namespace

FakeModem::FakeModem(const FakeModemScript& script) : script_(script) {
    if (Ok()) thread_ = platform::WorkerThread([this] { Run(); });
}

// The worker uses the pseudo-terminals, so it has to end before they are destroyed. It sees the
// flag on its next pass.
FakeModem::~FakeModem() {
    stop_ = true;
    thread_.Join();
}

std::vector<std::string> FakeModem::Dialled() const {
    std::lock_guard<std::mutex> hold(lock_);
    return dialled_;
}

void FakeModem::Say(int line, const char* result) { lines_[line].pty.Write(std::string("\r\n") + result + "\r\n"); }

void FakeModem::Drop(int line) {
    for (int l : {line, 1 - line}) lines_[l].mode = Mode::Command;
    caller_ = -1;
    ringsLeft_ = 0;
}

// Runs the commands of one line from left to right and gives one final result. "ATE0V1" turns the
// echo off, swallows V1 and says OK; a bare "AT" is OK too. Dialling, answering and going back
// online end the line at once, so they never add an OK.
void FakeModem::Execute(int line, const std::string& text, uint32_t nowMs) {
    std::string c;
    for (char ch : text) c.push_back(char(std::toupper(static_cast<unsigned char>(ch))));
    if (c.rfind("AT", 0) != 0) return;
    Line& me = lines_[line];
    Line& other = lines_[1 - line];
    const bool online = me.mode == Mode::OnlineCommand;
    for (size_t i = 2; i < c.size();) {
        const char op = c[i++];
        if (op == ' ') continue;
        if (op == 'Z') {
            me.echo = true;
        } else if (op == 'E' || op == 'V') {
            // A missing digit counts as 0, so "ATE" turns the echo off. V takes its digit but
            // changes nothing.
            const bool on = i < c.size() && c[i] == '1';
            if (i < c.size() && (c[i] == '0' || c[i] == '1')) ++i;
            if (op == 'E') me.echo = on;
        } else if (op == 'D') {
            // The number is the whole rest of the line, so no command can follow a dial.
            std::string number = c.substr(i);
            if (!number.empty() && (number[0] == 'T' || number[0] == 'P')) number.erase(0, 1);
            {
                std::lock_guard<std::mutex> hold(lock_);
                dialled_.push_back(number);
            }
            switch (script_.dial) {
            case FakeModemScript::Dial::Ring:
                if (other.mode != Mode::Command) return Say(line, "BUSY");
                me.mode = Mode::Calling;
                caller_ = line;
                ringsLeft_ = script_.rings;
                // Due at once, so the first RING goes out in the timers of this same pass.
                nextRingMs_ = nowMs;
                return;
            case FakeModemScript::Dial::Busy: return Say(line, "BUSY");
            case FakeModemScript::Dial::NoAnswer: return Say(line, "NO ANSWER");
            case FakeModemScript::Dial::NoDialtone: return Say(line, "NO DIALTONE");
            case FakeModemScript::Dial::Error: return Say(line, "ERROR");
            case FakeModemScript::Dial::Silence: return;
            }
        } else if (op == 'A') {
            // Only a line that the other one has dialled can answer.
            if (caller_ != 1 - line) return Say(line, "NO CARRIER");
            const std::string connect = "CONNECT " + std::to_string(script_.rate);
            me.mode = other.mode = Mode::Online;
            // The guard time counts from the connection, so a "+++" straight after CONNECT is
            // plain data.
            me.lastDataMs = other.lastDataMs = nowMs;
            ringsLeft_ = 0;
            Say(line, connect.c_str());
            Say(1 - line, connect.c_str());
            return;
        } else if (op == 'H') {
            if (i < c.size() && c[i] == '0') ++i;
            // A caller that gives up while it rings is dropped without a word to the other line.
            // On an idle line ATH changes nothing and still gets OK.
            if (online || me.mode == Mode::Calling) {
                if (online) Say(1 - line, "NO CARRIER");
                Drop(line);
            }
        } else if (op == 'O' && online) {
            me.mode = Mode::Online;
            me.lastDataMs = nowMs;
            return Say(line, "CONNECT");
        } else {
            return Say(line, "ERROR");
        }
    }
    Say(line, "OK");
}

void FakeModem::Take(int line, const uint8_t* bytes, size_t size, uint32_t nowMs) {
    Line& me = lines_[line];
    if (me.mode == Mode::Online) {
        lines_[1 - line].pty.Write(bytes, size);
        // The pluses have already been passed on as data; this only watches for the escape. With a
        // guard of 1000 ms and the last data at 5000, "+++" at 6200 brings OK at 7200 if nothing
        // follows. A fourth plus cancels it.
        for (size_t i = 0; i < size; ++i) {
            // "+++" counts only after a guard time of silence; any other byte starts again.
            if (bytes[i] == '+' && me.pluses < 3 && (me.pluses > 0 || Passed(nowMs, me.lastDataMs, script_.guardMs))) {
                if (++me.pluses == 3) me.plusesEndMs = nowMs;
            } else {
                me.pluses = 0;
                me.lastDataMs = nowMs;
            }
        }
        return;
    }
    for (size_t i = 0; i < size; ++i) {
        const char ch = char(bytes[i]);
        if (me.echo) me.pty.Write(reinterpret_cast<const uint8_t*>(&ch), 1);
        if (ch == '\r' || ch == '\n') {
            // The empty command is skipped so that a CR LF pair runs the line only once.
            if (!me.command.empty()) Execute(line, me.command, nowMs);
            me.command.clear();
        } else if (me.command.size() < 120) {
            me.command.push_back(ch);
        }
    }
}

// Must run after the input of the pass, so that a late byte cancels an escape and an ATA stops the
// ringing before either falls due.
void FakeModem::Timers(uint32_t nowMs) {
    for (int line = 0; line < 2; ++line) {
        Line& me = lines_[line];
        if (me.mode == Mode::Online && me.pluses == 3 && Passed(nowMs, me.plusesEndMs, script_.guardMs)) {
            me.pluses = 0;
            me.mode = Mode::OnlineCommand;
            Say(line, "OK");
        }
    }
    if (caller_ < 0 || lines_[caller_].mode != Mode::Calling || !Passed(nowMs, nextRingMs_, 0)) return;
    // The caller waits one more interval after the last RING: three rings 200 ms apart come at 0,
    // 200 and 400 ms, and NO ANSWER at 600.
    if (ringsLeft_ == 0) {
        Say(caller_, "NO ANSWER");
        Drop(caller_);
        return;
    }
    --ringsLeft_;
    Say(1 - caller_, "RING");
    nextRingMs_ = nowMs + script_.ringIntervalMs;
}

void FakeModem::Run() {
    const int handles[2] = {lines_[0].pty.MasterHandle(), lines_[1].pty.MasterHandle()};
    uint8_t buffer[4096];
    while (!stop_) {
        uint16_t ready[2] = {};
        platform::WaitSockets(handles, ready, 2, 20);
        const uint32_t now = NowMs();
        bool moved = false;
        for (int line = 0; line < 2; ++line) {
            const int n = lines_[line].pty.Read(buffer, sizeof buffer);
            if (n > 0) Take(line, buffer, size_t(n), now);
            moved = moved || n > 0;
        }
        Timers(now);
        // A master whose slave is closed reads as ready at once; this keeps that from spinning.
        if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace nettest
