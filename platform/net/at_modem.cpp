/*
 * Drives a modem by AT commands over a serial descriptor. Each command is written with a carriage
 * return, and the replies are fed to a line reader until one counts as a final result or the time
 * runs out. Waits are cut into short slices so that Cancel or a stop request is noticed soon.
 * Initialize comes first, since results are understood only as words, and HangUp makes the object
 * usable again after Cancel.
 */
#include "platform/net/at_modem.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/base/stop_signal.h"
#include "platform/net/loopback_rule.h"
#include "platform/net/serial_port.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A RING can arrive while a command waits for its result; it ends the wait only for WaitForRing.
bool Final(ModemResult r, bool ringIsFinal) { return r != ModemResult::None && (r != ModemResult::Ring || ringIsFinal); }

std::string Failure(const char* what, ModemResult r, uint32_t waitedMs) {
    if (r == ModemResult::None)
        return std::string("The modem gave no result to ") + what + " within " + std::to_string(waitedMs / 1000) +
               " s (it must answer in words, as ATV1 sets)";
    return std::string("The modem answered ") + what + " with " + ModemResultText(r);
}

}  // namespace

bool AtModem::Write(const std::string& text) {
    size_t sent = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(timings_.replyMs);
    while (sent < text.size()) {
        const ssize_t n = write(fd_, text.data() + sent, text.size() - sent);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        // A full output queue or an interrupted call is retried every 5 ms until replyMs is used
        // up; other errors fail at once.
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (Clock::now() >= end || cancelled_ || StopRequested()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Results already read are taken before the time is checked, so even a timeout of 0 finds one that
// is waiting. The descriptor must be non-blocking, because read is called even after a poll that
// timed out.
ModemResult AtModem::Await(uint32_t timeoutMs, bool ringIsFinal, uint32_t* rate) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    uint32_t ignoredRate = 0;
    for (;;) {
        ModemResult r = ModemResult::None;
        while (reader_.Next(&r, rate ? rate : &ignoredRate))
            if (Final(r, ringIsFinal)) return r;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || cancelled_ || StopRequested()) return ModemResult::None;
        pollfd p{fd_, POLLIN, 0};
        poll(&p, 1, int(std::min<long long>(left, net_detail::kWaitSliceMs)));
        uint8_t buffer[256];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) reader_.Feed(buffer, size_t(n));
        else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return ModemResult::NoCarrier;
    }
}

ModemResult AtModem::Command(const std::string& command, uint32_t timeoutMs, uint32_t* rate) {
    // A failed write looks the same to the caller as a result that did not come in time.
    if (!Write(command + "\r")) return ModemResult::None;
    return Await(timeoutMs, false, rate);
}

bool AtModem::Initialize(const std::string& init, std::string* error) {
    if (!CheckModemInit(init, error)) return false;
    // ATE0V1 goes last, so that it overrides any echo or result setting in the init string. An
    // empty init string is skipped.
    for (const std::string& command : {init, std::string("ATE0V1")}) {
        if (command.empty()) continue;
        const ModemResult r = Command(command, timings_.replyMs);
        if (r != ModemResult::Ok) {
            *error = Failure(("\"" + command + "\"").c_str(), r, timings_.replyMs);
            return false;
        }
    }
    return true;
}

ModemResult AtModem::Dial(char method, const std::string& number, std::string* error) {
    std::string cleaned;
    if (!CleanDialNumber(number, &cleaned, error)) return ModemResult::Error;
    if (method != 'T' && method != 'P') {
        *error = "The dial method (setting modem_dial) is T for tone or P for pulse";
        return ModemResult::Error;
    }
    // Method T and number 5551234 are sent as ATDT5551234.
    const ModemResult r = Command(std::string("ATD") + method + cleaned, timings_.connectMs);
    if (r != ModemResult::Connect) *error = Failure("the dial", r, timings_.connectMs);
    return r;
}

// Any other final result, such as a lost line, also ends the wait, with false.
bool AtModem::WaitForRing(uint32_t timeoutMs) { return Await(timeoutMs, true, nullptr) == ModemResult::Ring; }

ModemResult AtModem::Answer() { return Command("ATA", timings_.connectMs); }

void AtModem::HangUp() {
    // After a Cancel the flag would end every write and wait below at once, and the line would
    // stay up.
    cancelled_ = false;
    if (PulseDtr(fd_, std::min<uint32_t>(500, timings_.hangUpMs))) return;
    const auto end = Clock::now() + std::chrono::milliseconds(timings_.hangUpMs);
    auto left = [&] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        return ms > 0 ? uint32_t(ms) : 0u;
    };
    // The guard times are silences, but a stop request still ends them.
    auto quiet = [&](uint32_t ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(std::min(ms, left()));
        while (Clock::now() < until && !StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    // The modem takes "+++" as an escape only between silences, and without a carriage return,
    // hence Write and not Command.
    quiet(timings_.guardMs);
    if (!Write("+++")) return;
    quiet(timings_.guardMs);
    // The answer does not matter, as ATH follows anyway. By default the guards use 2000 of the
    // 5000 ms, so this wait gets at most 3000.
    Await(std::min(timings_.replyMs, left()), false, nullptr);
    if (left() > 0) Command("ATH", std::min(timings_.replyMs, left()));
}

}  // namespace platform
