#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// TCP stream sockets for the online client and its test servers. A socket is a small
// integer handle (kNoSocket for none). Every wait is bounded, by the caller's time-out or by
// the "net_connect_timeout_ms" setting, and ends early once the program is asked to stop.
// With VZ_NET_LOOPBACK_ONLY=1 in the environment (the tests), connects and sends to any
// address outside 127.0.0.0/8 are refused with a log line, and only "localhost" is looked up.
inline constexpr int kNoSocket = -1;
inline constexpr int kInternetFamily = 2;

// Readiness bits of a wait.
inline constexpr uint16_t kSocketReadable = 1;
inline constexpr uint16_t kSocketError = 8;

// The setting's look-up and connect time-out in milliseconds.
int NetConnectTimeoutMs();

// A new stream socket of the given address family (only the Internet family exists here).
int OpenStreamSocket(int family);
void CloseSocket(int socket);

// True for a text made only of digits and dots, which is taken as an address and never looked up.
bool IsDottedHost(const std::string& host);
// The IPv4 address (host order) of a dotted text or the first one a name look-up gives;
// 0 when the text is empty, malformed, unknown, refused, or the look-up ran out of time.
uint32_t ResolveHostAddress(const std::string& host);

// Connects to address:port (host order), waiting at most the connect time-out. 0, or the C
// library's error number of the failure (ETIMEDOUT, EINTR when stopped, EACCES when refused
// by the loopback rule).
int ConnectStream(int socket, uint32_t address, uint16_t port);

// Sends every byte, waiting for room at most `timeoutMs` at a time: `length`, or -1.
int SendAll(int socket, const void* bytes, size_t length, int timeoutMs);
// One receive of at most `capacity` bytes: the count, 0 when the peer closed, -1 on error.
int ReceiveSome(int socket, void* buffer, size_t capacity);

// Waits until one of the sockets can be read or has failed, at most `timeoutMs` (a negative
// time-out waits until then or a stop request). `ready[i]` gets kSocketReadable and
// kSocketError bits (a hang-up reads as readable, so the receive sees the end). The number
// of ready sockets, 0 when none, -1 when the wait failed.
int WaitSockets(const int* sockets, uint16_t* ready, int count, int timeoutMs);

// A listener on 127.0.0.1 at a port the system picks (its number in `port`), or kNoSocket.
int ListenLoopback(uint16_t* port);
// The next connection of a listener, waiting at most `timeoutMs`, or kNoSocket.
int AcceptConnection(int listener, int timeoutMs);

}  // namespace platform
