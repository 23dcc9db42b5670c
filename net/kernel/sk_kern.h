#pragma once
#include <cstdint>

// The socket kernel: every TCP socket of the online client, with three callbacks each
// (opened, data, closing), driven by SkPoll once per frame or in the login steps' waits.
// Socket indices run from 1 to max - 1; entry 0 is never handed out.

inline constexpr int kSkReasonOpened = 1;
inline constexpr int kSkReasonData = 2;
inline constexpr int kSkReasonClosing = 3;

// Socket types and classes; the client makes only outgoing connections.
inline constexpr uint32_t kSkTypeListening = 1;
inline constexpr uint32_t kSkTypeOutgoing = 2;
inline constexpr uint32_t kSkTypeAccepted = 3;
inline constexpr uint32_t kSkClassOutgoing = 2;
// Sockets of this class are left out of the wait.
inline constexpr uint32_t kSkClassNotPolled = 4;

// Wait events and returned bits.
inline constexpr uint16_t kSkPollIn = 1;
inline constexpr uint16_t kSkPollOut = 4;
inline constexpr uint16_t kSkPollErr = 8;
inline constexpr uint16_t kSkPollHup = 16;

// index, bytes (none for opened and closing), length, reason.
using SkCallback = int (*)(int index, const uint8_t* bytes, int length, int reason);

struct SocketData {
    uint32_t inUse = 0;
    uint32_t type = 0;
    uint32_t socketClass = 0;
    SkCallback open = nullptr;
    SkCallback data = nullptr;
    SkCallback close = nullptr;
    int handle = -1;
    // A send failed: the next poll closes the entry.
    bool broken = false;
    // Its close callback is running.
    bool closing = false;
};

struct PollFds {
    uint32_t index = 0;
    uint16_t events = 0;
    uint16_t returned = 0;
};

// The tables of max + 1 entries and the shared receive buffer. A second call keeps the
// tables and open sockets. 0, or -1 when max is below 2 or the buffer is empty.
int SkInit(int max, int bufferSize);
// A connected socket's index, -3 when no socket can be made or the table is full, -2 when
// the host is unknown or the connection fails. The open callback runs before it returns.
int SkConnect(const char* host, uint16_t port, int family, SkCallback open, SkCallback data, SkCallback close);
// -1 when not initialised, 1 when nothing became ready within the time-out, 0 after ready
// sockets were handled. A negative time-out waits until something is ready or a stop request.
int SkPoll(int timeoutMs);
// Sends every byte (`dump` false keeps them out of the COM dump): the length, or -1 for an
// index not in use or a failed send, after which the next poll closes the socket.
int SkWrite(int index, const uint8_t* bytes, int length, bool dump = true);
// 0, or -1 for an index not in use.
int SkClose(int index);
int SkSetCallbacks(int index, SkCallback open, SkCallback data, SkCallback close);

// Internal steps, open for the tests.
int SkAddSocketData(int handle, uint32_t type, uint32_t socketClass, SkCallback open, SkCallback data,
                    SkCallback close);
int SkDeleteSocketData(int index);
int SkSelect(int timeoutMs);
bool SkHandleEvents(int position);
int SkRead(int index);
int SkDeliverData(int index, const uint8_t* bytes, int length);
int SkNotifyOpen(int index);
int SkNotifyClose(int index);
uint32_t SkResolveHost(const char* host);
int SkCloseEntry(int index);

// Tests: the entry of an index (null outside the table), the open sockets' positions, and
// closing every socket without callbacks to start again.
const SocketData* SkEntry(int index);
int SkPollCount();
void SkResetForTests();
