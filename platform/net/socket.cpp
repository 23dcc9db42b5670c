/*
 * Wraps non-blocking IPv4 stream sockets so that connecting, sending, accepting and waiting have a
 * time limit and heed a stop request. Calls that would block go through PollBounded, which waits
 * in short slices. Connects and sends first pass AllowedPeer, which applies the loopback rule.
 * Addresses and ports are in host order here and are swapped only where they enter or leave a
 * system structure.
 */
#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/stop_signal.h"
#include "platform/net/loopback_rule.h"

namespace platform {

namespace net_detail {

// Only the exact text "1" turns the rule on, and the environment is read again at each call.
bool LoopbackOnly() {
    const char* value = std::getenv("VZ_NET_LOOPBACK_ONLY");
    return value && std::strcmp(value, "1") == 0;
}

bool IsLoopbackAddress(uint32_t address) { return (address >> 24) == 127; }

std::string DottedText(uint32_t address) {
    in_addr a{htonl(address)};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

bool AllowedPeer(uint32_t address, const char* what) {
    if (!LoopbackOnly() || IsLoopbackAddress(address)) return true;
    LogLine("Refused to %s %s: only loopback addresses are allowed", what, DottedText(address).c_str());
    return false;
}

}  // namespace net_detail

namespace {

using Clock = std::chrono::steady_clock;
using net_detail::AllowedPeer;

// The peer of a connected socket, host order; 0 when it has none.
uint32_t PeerAddress(int socket) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return 0;
    return ntohl(peer.sin_addr.s_addr);
}

// poll() in slices, so that a stop request ends the wait: the poll's result, 0 at the
// deadline or on a stop request. A negative time-out has no deadline.
int PollBounded(pollfd* fds, nfds_t count, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int slice = net_detail::kWaitSliceMs;
        if (timeoutMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left < slice) slice = left > 0 ? int(left) : 0;
        }
        int n = poll(fds, count, slice);
        // A signal counts as an empty slice, so the stop request and the deadline are checked
        // before waiting again.
        if (n < 0 && errno == EINTR) n = 0;
        if (n != 0) return n;
        if (StopRequested() || (timeoutMs >= 0 && Clock::now() >= deadline)) return 0;
    }
}

}  // namespace

int NetConnectTimeoutMs() {
    uint64_t value = 10000;
    Settings::Get().Number(kSettingNetConnectTimeoutMs, &value, nullptr);
    return int(value);
}

int OpenStreamSocket(int family) {
    if (family != kInternetFamily) return kNoSocket;
    int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return s < 0 ? kNoSocket : s;
}

void CloseSocket(int socket) {
    if (socket >= 0) close(socket);
}

// The socket must be non-blocking, or connect itself would wait past the time-out. It stays open
// on failure, and closing it is left to the caller.
int ConnectStream(int socket, uint32_t address, uint16_t port) {
    if (!AllowedPeer(address, "connect to")) return EACCES;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return 0;
    if (errno != EINPROGRESS) return errno;
    pollfd fd{socket, POLLOUT, 0};
    if (PollBounded(&fd, 1, NetConnectTimeoutMs()) <= 0) return StopRequested() ? EINTR : ETIMEDOUT;
    // Being writable only means that the attempt has ended; SO_ERROR tells how, with 0 for a
    // connection.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

// The time-out starts anew at each wait, so a slow peer can stretch the whole call well beyond it.
// After -1 a part of the bytes may already have been sent, so repeating the call could send them
// twice.
int SendAll(int socket, const void* bytes, size_t length, int timeoutMs) {
    if (!AllowedPeer(PeerAddress(socket), "send to")) return -1;
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL turns a closed peer into an error result instead of a SIGPIPE, which would
        // end the process by default.
        ssize_t n = send(socket, p + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        pollfd fd{socket, POLLOUT, 0};
        if (PollBounded(&fd, 1, timeoutMs) <= 0 || (fd.revents & (POLLERR | POLLNVAL))) return -1;
    }
    return int(length);
}

// It does not wait: with no data there yet the result is also -1, so call it once WaitSockets has
// reported the socket readable.
int ReceiveSome(int socket, void* buffer, size_t capacity) {
    for (;;) {
        ssize_t n = recv(socket, buffer, capacity, MSG_DONTWAIT);
        if (n >= 0) return int(n);
        if (errno != EINTR) return -1;
    }
}

// Poll skips negative handles, so a kNoSocket entry is never ready. A socket with both data and an
// error gets 1 | 8 = 9 and is counted once. When the wait fails, `ready` is left as it was.
int WaitSockets(const int* sockets, uint16_t* ready, int count, int timeoutMs) {
    std::vector<pollfd> fds(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) fds[size_t(i)] = {sockets[i], POLLIN, 0};
    int n = PollBounded(fds.data(), fds.size(), timeoutMs);
    if (n < 0) return -1;
    int readyCount = 0;
    for (int i = 0; i < count; ++i) {
        short r = fds[size_t(i)].revents;
        ready[i] = uint16_t(((r & (POLLIN | POLLHUP)) ? kSocketReadable : 0) | ((r & (POLLERR | POLLNVAL)) ? kSocketError : 0));
        if (ready[i]) ++readyCount;
    }
    return readyCount;
}

int ListenLoopback(uint16_t* port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return kNoSocket;
    // The port stays 0 for bind, which makes the system choose one; getsockname then writes the
    // chosen port into the same structure.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || listen(s, 64) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        close(s);
        return kNoSocket;
    }
    *port = ntohs(at.sin_port);
    return s;
}

int AcceptConnection(int listener, int timeoutMs) {
    pollfd fd{listener, POLLIN, 0};
    if (PollBounded(&fd, 1, timeoutMs) <= 0) return kNoSocket;
    // The listener is non-blocking, so if the connection has gone since the poll, this fails
    // instead of hanging. The flags are given again because Linux does not pass them on from the
    // listener.
    int s = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return s < 0 ? kNoSocket : s;
}

}  // namespace platform
