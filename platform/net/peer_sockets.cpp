/*
 * Wraps the IPv4 socket calls so that none of them waits and the rest of the program handles
 * addresses and ports in host order alone. Address turns them to network order on the way in, and
 * the accept, receive and interface calls turn them back on the way out. Both openers go through
 * Bound, which owns the new handle until it succeeds. Every remote address is put to AllowedPeer
 * before a connect or a send, and right after an accept.
 */
#include "platform/net/peer_sockets.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net/loopback_rule.h"
#include "platform/net/socket.h"

namespace platform {
namespace {

sockaddr_in Address(uint32_t address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    return a;
}

// Both constants are in host order, as Address expects.
uint32_t BindAddress() { return net_detail::LoopbackOnly() ? INADDR_LOOPBACK : INADDR_ANY; }

// Binds `s` and reads back its port; closes it and gives kNoSocket on failure.
int Bound(int s, uint16_t port, uint16_t* bound) {
    if (s < 0) return kNoSocket;
    const int one = 1;
    // Lets a listener take its port again while old connections on it still sit in TIME_WAIT.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at = Address(BindAddress(), port);
    // getsockname overwrites `at`. With port 0 the kernel picks the number during bind, so it can
    // only be read back afterwards.
    socklen_t size = sizeof at;
    if (bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        close(s);
        return kNoSocket;
    }
    *bound = ntohs(at.sin_port);
    return s;
}

}  // namespace

int ListenStream(uint16_t port, uint16_t* bound) {
    const int s = Bound(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0), port, bound);
    if (s != kNoSocket && listen(s, 16) != 0) {
        close(s);
        return kNoSocket;
    }
    return s;
}

int AcceptWaiting(int listener, uint32_t* peerAddress) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int s = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0) return kNoSocket;
    *peerAddress = ntohl(peer.sin_addr.s_addr);
    // The peer's address is known only once the connection is accepted, so a refused one has to be
    // closed here. The caller then sees the same kNoSocket as when nothing waits.
    if (!net_detail::AllowedPeer(*peerAddress, "accept")) {
        close(s);
        return kNoSocket;
    }
    return s;
}

int StartConnect(int socket, uint32_t address, uint16_t port) {
    if (!net_detail::AllowedPeer(address, "connect to")) return EACCES;
    const sockaddr_in to = Address(address, port);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return 0;
    return errno;
}

// getpeername succeeds only on a connected socket. Otherwise SO_ERROR tells a failed attempt from
// one still going on, where it reads 0. Reading it also clears it, so the caller must act on the
// error the first time it is returned.
int ConnectProgress(int socket) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) == 0) return 0;
    int error = 0;
    size = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error ? error : EINPROGRESS;
}

int SendSome(int socket, const uint8_t* bytes, size_t size) {
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process.
        const ssize_t n = send(socket, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return int(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        if (errno != EINTR) return -1;
    }
}

int OpenDatagramSocket(uint16_t port, uint16_t* bound) {
    const int s = Bound(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0), port, bound);
    if (s == kNoSocket) return s;
    const int one = 1;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    return s;
}

bool SendDatagram(int socket, uint32_t address, uint16_t port, const uint8_t* bytes, size_t size) {
    if (!net_detail::AllowedPeer(address, "send to")) return false;
    const sockaddr_in to = Address(address, port);
    return sendto(socket, bytes, size, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to) == ssize_t(size);
}

int ReceiveDatagram(int socket, uint8_t* buffer, size_t capacity, uint32_t* address, uint16_t* port) {
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const ssize_t n = recvfrom(socket, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &size);
    if (n < 0) return -1;
    *address = ntohl(from.sin_addr.s_addr);
    *port = ntohs(from.sin_port);
    return int(n);
}

std::vector<uint32_t> LocalBroadcastAddresses() {
    std::vector<uint32_t> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // The flag matters as well as the pointer: on a point-to-point interface the same field
        // holds the other end's address.
        if (!i->ifa_broadaddr || !(i->ifa_flags & IFF_BROADCAST) || !i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        out.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr));
    }
    freeifaddrs(list);
    return out;
}

WakeSignal::WakeSignal() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
    if (fd_ >= 0) close(fd_);
}

void WakeSignal::Raise() {
    const uint64_t one = 1;
    // An eventfd adds up what is written, so several raises before a Clear merge into one, and a
    // single read brings it back to 0.
    [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
}

void WakeSignal::Clear() {
    uint64_t value = 0;
    [[maybe_unused]] const ssize_t n = read(fd_, &value, sizeof value);
}

}  // namespace platform
