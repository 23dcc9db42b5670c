#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The sockets of the local-network peer sessions: a TCP listener and connections that never
// block, and UDP for finding sessions. Addresses and ports are in host order. Under
// VZ_NET_LOOPBACK_ONLY=1 they bind to 127.0.0.1 and reach only loopback addresses.

// A TCP listener on `port` (0: any free one), its number in `bound`; kNoSocket on failure.
int ListenStream(uint16_t port, uint16_t* bound);
// The next waiting connection and its peer's address, or kNoSocket when none waits.
int AcceptWaiting(int listener, uint32_t* peerAddress);
// Starts a connect without waiting: 0 when connected, EINPROGRESS, or the error.
int StartConnect(int socket, uint32_t address, uint16_t port);
// 0 once a started connect has succeeded, EINPROGRESS while it goes on, else its error.
int ConnectProgress(int socket);
// Sends what the socket takes now: the count (0 when it is full), or -1 when it failed.
int SendSome(int socket, const uint8_t* bytes, size_t size);

// A UDP socket on `port` (0: any free one) that may broadcast, its number in `bound`.
int OpenDatagramSocket(uint16_t port, uint16_t* bound);
bool SendDatagram(int socket, uint32_t address, uint16_t port, const uint8_t* bytes, size_t size);
// One waiting datagram: its size (cut to `capacity`), or -1 when none waits.
int ReceiveDatagram(int socket, uint8_t* buffer, size_t capacity, uint32_t* address, uint16_t* port);
// The broadcast address of every local interface that has one.
std::vector<uint32_t> LocalBroadcastAddresses();

// A signal another thread raises to end a socket wait early: its handle is readable while raised.
class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;
    int Handle() const { return fd_; }
    void Raise();
    void Clear();

private:
    int fd_;
};

}  // namespace platform
