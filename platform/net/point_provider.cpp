// The two-player providers: a serial cable, and a modem that calls or answers. Both carry the
// session protocol over one serial line; the enumeration goes over that line too.
#include <unistd.h>

#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/stop_signal.h"
#include "platform/net/peer_session_state.h"
#include "platform/net/serial_port.h"

namespace platform {

using peer_detail::CallState;
using peer_detail::Provider;

namespace {

// Gives 0 when Number leaves the value unset.
uint32_t Setting(const char* name) {
    uint64_t value = 0;
    Settings::Get().Number(name, &value, nullptr);
    return uint32_t(value);
}

// None means the modem gave no final answer: that is the user's cancel if a stop was requested,
// otherwise a timeout.
PeerResult CallFailure(ModemResult r) {
    switch (r) {
    case ModemResult::Busy: return PeerResult::Busy;
    case ModemResult::None: return StopRequested() ? PeerResult::UserCancel : PeerResult::Timeout;
    case ModemResult::Error: return PeerResult::Generic;
    default: return PeerResult::NoConnection;
    }
}

}  // namespace

// Only a cable looks at the RTS/CTS setting; only a modem line uses carrier. `error` must not be
// null, because a failure logs it.
bool PeerSession::State::OpenLine(std::string* error) {
    const bool modemLine = provider == Provider::Modem;
    const char* device = modemLine ? kSettingModemDevice : kSettingSerialDevice;
    SerialOptions options;
    options.baud = Setting(modemLine ? kSettingModemBaud : kSettingSerialBaud);
    options.rtscts = !modemLine && Setting(kSettingSerialRtsCts) == 1;
    options.carrier = modemLine;
    lineFd = OpenSerialPort(Settings::Get().Value(device), options, device, error);
    if (lineFd < 0) LogLine("%s", error->c_str());
    return lineFd >= 0;
}

// The caller holds the lock, since this changes `links`. The handle passes to the SerialLink,
// which closes it; lineFd keeps the same number only so that HangUpLine can copy it.
void PeerSession::State::AddLineLink(int fd, Role role, uint32_t nowMs) {
    auto l = std::make_unique<Link>();
    l->link = std::make_unique<PeerLink>(std::make_unique<SerialLink>(fd, provider == Provider::Modem), faults, nowMs, lostAfterMs);
    l->role = role;
    l->sinceMs = nowMs;
    l->line = true;
    lineFd = fd;
    links.push_back(std::move(l));
}

// A refused link still counts as alive until its role becomes Ended, so the line is not opened a
// second time under it.
bool PeerSession::State::LineLinkAlive() const {
    for (const auto& l : links)
        if (l->role != Role::Ended) return true;
    return false;
}

void PeerSession::State::ServeLine(uint32_t nowMs) {
    // Before a session has ids both may be 0 and would compare equal, hence the test of localId.
    const bool hosting = open && localId != 0 && hostId == localId;
    // A cable's host waits for the next caller once the last one has gone.
    if (provider == Provider::SerialCable && hosting && members.empty() && !LineLinkAlive() &&
        int32_t(nowMs - lineRetryMs) >= 0) {
        // Set before the attempt, so a device that fails to open is tried once a second and not on
        // every turn. The signed difference in the test survives the clock's wrap: now 0x10
        // against a retry time of 0xFFFFFFF0 gives 32, which is due.
        lineRetryMs = nowMs + 1000;
        std::string error;
        if (OpenLine(&error)) AddLineLink(lineFd, Role::Newcomer, nowMs);
    }
    const bool asking = int32_t(enumUntilMs - nowMs) > 0 && int32_t(nowMs - enumNextMs) >= 0;
    if (asking) enumNextMs = nowMs + peer_detail::kEnumRepeatMs;
    for (auto& l : links) {
        if (l->role == Role::Ended) continue;
        PeerFrame f;
        // Empties the link's unsequenced frames each turn; one that matches neither case below is
        // dropped.
        while (l->link->TakeUnsequenced(&f)) {
            PeerGuid application;
            EnumReplyPayload reply;
            if (f.type == FrameType::EnumRequest && hosting && DecodeGuid(f.payload, &application) &&
                application == desc.application) {
                // `members` leaves out this machine's player, so the count sent is one higher: a
                // host alone answers 1.
                const EnumReplyPayload answer{desc.application, desc.instance, uint8_t(desc.maxPlayers),
                                              uint8_t(members.size() + 1), desc.flags, 0, desc.name};
                SendTo(*l, FrameType::EnumReply, 0, EncodeEnumReply(answer));
            } else if (f.type == FrameType::EnumReply && DecodeEnumReply(f.payload, &reply) &&
                       reply.application == enumApplication && !reply.instance.IsNull()) {
                // Keyed by instance, so repeated answers from one session refresh its heardMs
                // instead of listing it twice. Address and port stay 0 because the answer came
                // over the line.
                found[reply.instance.bytes] = {reply.application,
                                               {reply.instance, reply.name, reply.maxPlayers, reply.players, reply.flags},
                                               0,
                                               0,
                                               nowMs};
            }
        }
        // Only the calling side asks, and only until a join has begun.
        if (asking && l->role == Role::ToHost && join == peer_detail::JoinState::None)
            SendTo(*l, FrameType::EnumRequest, 0, EncodeGuid(enumApplication));
    }
}

// Starts a call in the background and returns Ok at once; Ok also means that a call is under way
// or a link is up. A failed call's result is handed out by the next StartCall, which resets the
// state to Idle, so the one after that dials again. `hold` must be locked on entry and is locked
// again on return.
PeerResult PeerSession::State::StartCall(std::unique_lock<std::mutex>& hold) {
    if (call == CallState::Busy || LineLinkAlive()) return PeerResult::Ok;
    if (call == CallState::Failed) {
        call = CallState::Idle;
        return callResult;
    }
    std::string number = Settings::Get().Value(kSettingModemNumber);
    if (number.empty()) {
        // The prompt is a dialog of the caller's thread; the network thread goes on meanwhile.
        const auto prompt = numberPrompt;
        // The prompt was copied under the lock, because the member may change once the lock is let
        // go.
        hold.unlock();
        const bool given = prompt && prompt(&number);
        hold.lock();
        if (!given) {
            lastError = "No number to call (setting modem_number)";
            return PeerResult::UserCancel;
        }
    }
    std::string cleaned;
    const std::string init = Settings::Get().Value(kSettingModemInit);
    const std::string method = Settings::Get().Value(kSettingModemDial);
    // Number, init string and dial method are all checked before the line is opened, so a bad
    // setting never reaches the modem.
    if (!CleanDialNumber(number, &cleaned, &lastError) || !CheckModemInit(init, &lastError)) return PeerResult::InvalidParams;
    if (method != "T" && method != "P") {
        lastError = "The dial method (setting modem_dial) is T for tone or P for pulse";
        return PeerResult::InvalidParams;
    }
    if (!OpenLine(&lastError)) return PeerResult::NoConnection;
    const int fd = lineFd;
    modem = std::make_unique<AtModem>(fd, ModemTimings{});
    // Set while the lock is held. The worker needs that lock to store its outcome, so Busy cannot
    // overwrite Connected or Failed.
    call = CallState::Busy;
    modemThread = WorkerThread([this, fd, cleaned, init, dial = method[0]] {
        std::string error;
        // The slow modem talk runs without the lock, so the network thread keeps turning. A failed
        // Initialize skips the dialing and ends as Generic.
        const bool ready = modem->Initialize(init, &error);
        const ModemResult r = ready ? modem->Dial(dial, cleaned, &error) : ModemResult::Error;
        std::lock_guard<std::mutex> relock(lock);
        if (r == ModemResult::Connect && !stop) {
            AddLineLink(fd, Role::ToHost, peer_detail::NowMs());
            call = CallState::Connected;
            return;
        }
        // No link took the handle, so the worker closes it. A connection made after `stop` was set
        // ends here too, and CallFailure's default case gives it NoConnection.
        close(fd);
        lineFd = -1;
        lastError = error;
        callResult = CallFailure(r);
        call = CallState::Failed;
        LogLine("The modem call failed: %s", error.c_str());
    });
    return PeerResult::Ok;
}

// Expects lineFd to be open already. The init string is read in the capture, on the caller's
// thread, so the worker never touches the settings.
void PeerSession::State::StartAnswering() {
    const int fd = lineFd;
    modem = std::make_unique<AtModem>(fd, ModemTimings{});
    call = CallState::Busy;
    modemThread = WorkerThread([this, fd, init = Settings::Get().Value(kSettingModemInit)] {
        std::string error;
        ModemResult r = ModemResult::None;
        if (modem->Initialize(init, &error)) {
            // The wait for a call lasts while the session is open; each piece of it is short.
            for (;;) {
                {
                    std::lock_guard<std::mutex> relock(lock);
                    // The guard's block ends before WaitForRing, so the lock is free during each
                    // 500 ms wait, and a closed session is noticed at the next pass.
                    if (!open || stop || modem->Cancelled()) break;
                }
                if (StopRequested()) break;
                if (!modem->WaitForRing(500)) continue;
                r = modem->Answer();
                // An answer that does not connect leads back to waiting for the next ring.
                if (r == ModemResult::Connect) break;
            }
            if (r != ModemResult::Connect) error = "No call was answered";
        }
        std::lock_guard<std::mutex> relock(lock);
        // The session may have closed while the modem was answering, so `open` and `stop` are
        // checked again under the lock.
        if (r == ModemResult::Connect && open && !stop) {
            AddLineLink(fd, Role::Newcomer, peer_detail::NowMs());
            call = CallState::Connected;
            return;
        }
        close(fd);
        lineFd = -1;
        lastError = error;
        call = CallState::Failed;
        LogLine("The modem did not answer a call: %s", error.c_str());
    });
}

void PeerSession::State::HangUpLine(std::unique_lock<std::mutex>& hold) {
    // While a call is Busy its worker still owns the handle, so only a Connected line is hung up
    // here.
    if (provider != Provider::Modem || lineFd < 0 || call != CallState::Connected) return;
    // The link keeps (and closes) its own handle; the hang-up speaks on a copy of it.
    const int fd = dup(lineFd);
    // Cleared before the lock is let go, so a second caller meanwhile finds nothing to hang up.
    lineFd = -1;
    call = CallState::Idle;
    if (fd < 0) return;
    hold.unlock();
    AtModem(fd, ModemTimings{}).HangUp();
    close(fd);
    hold.lock();
}

}  // namespace platform
