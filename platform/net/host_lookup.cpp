/*
 * Turns a host string into an IPv4 address in host byte order, with 0 standing for failure. Text
 * of digits and dots is parsed in place, while other names go to getaddrinfo on a detached thread.
 * The caller waits for that thread until it answers, a stop is requested or the connect time-out
 * passes.
 */
#include <netdb.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <strings.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/log.h"
#include "platform/base/stop_signal.h"
#include "platform/net/loopback_rule.h"
#include "platform/net/socket.h"

namespace platform {
namespace {

// The system's look-up cannot be given a time limit, so it runs on a thread of its own; a
// caller that gives up leaves the thread to finish into the shared state it holds.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    uint32_t address = 0;
};

uint32_t LookUpName(const std::string& host) {
    auto lookup = std::make_shared<Lookup>();
    // Both captures are copies: the thread may outlive this call, so it needs its own string and
    // its own share of the record.
    std::thread([lookup, host] {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* answer = nullptr;
        uint32_t address = 0;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &answer) == 0 && answer)
            address = ntohl(reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr.s_addr);
        if (answer) freeaddrinfo(answer);
        std::lock_guard lock(lookup->mutex);
        lookup->address = address;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(NetConnectTimeoutMs());
    std::unique_lock lock(lookup->mutex);
    // The predicate is tested again after each slice, which covers spurious wake-ups and lets a
    // stop request end the wait.
    while (!lookup->finished && !StopRequested() && std::chrono::steady_clock::now() < deadline)
        lookup->done.wait_for(lock, std::chrono::milliseconds(net_detail::kWaitSliceMs));
    if (!lookup->finished) LogLine("The look-up of host \"%s\" did not finish in time", host.c_str());
    return lookup->finished ? lookup->address : 0;
}

}  // namespace

// Tests characters, not form: "1.2.3" and "..." pass here and are turned into 0 later by
// inet_pton.
bool IsDottedHost(const std::string& host) {
    if (host.empty()) return false;
    for (char c : host)
        if ((c < '0' || c > '9') && c != '.') return false;
    return true;
}

uint32_t ResolveHostAddress(const std::string& host) {
    if (host.empty()) return 0;
    if (IsDottedHost(host)) {
        in_addr parsed{};
        return inet_pton(AF_INET, host.c_str(), &parsed) == 1 ? ntohl(parsed.s_addr) : 0;
    }
    // Under the loopback rule "localhost", in any letter case, is the one name still looked up.
    if (net_detail::LoopbackOnly() && strcasecmp(host.c_str(), "localhost") != 0) {
        LogLine("Refused to look up host \"%s\": only loopback addresses are allowed", host.c_str());
        return 0;
    }
    return LookUpName(host);
}

}  // namespace platform
