/*
 * Holds the open sockets in a fixed table and runs their callbacks as things happen to them.
 * SkInit comes first, since it sizes the table and the receive buffer. SkConnect fills an entry;
 * SkPoll then closes broken sockets, waits in SkSelect and passes ready ones to SkHandleEvents,
 * which reads through SkRead into the shared buffer and on to the data callback. Closing goes
 * through SkCloseEntry, so the close callback runs while the entry still exists. A callback may
 * open or close sockets in the middle of a step, so entries are looked up again and removals
 * compared afterwards.
 */
#include "net/kernel/sk_kern.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "net/kernel/net_log.h"
#include "net/kernel/zero_block.h"
#include "platform/net/socket.h"

namespace {

// Sockets past this many in one wait are not waited for.
constexpr int kSkWaitSockets = 64;

struct SocketKernel {
    bool initialised = false;
    std::vector<SocketData> entries;
    // One element for each entry in use, without gaps. A removal shifts the later positions, so a
    // position holds only until the next removal, while a socket's index stays the same.
    std::vector<PollFds> polls;
    // Shared by all sockets: the next SkRead overwrites it, so a data callback must copy whatever
    // it wants to keep.
    ZeroBlock buffer;
    int bufferSize = 0;
    // Counts removed entries, so that a step sees when a callback closed a socket.
    uint64_t removals = 0;
};

SocketKernel kernel;

// Refuses entry 0 although SkInit marks it in use. The pointer stays valid because the table keeps
// its size, but a callback can free the entry behind it, so look it up again after one has run.
SocketData* InUse(int index) {
    if (index <= 0 || size_t(index) >= kernel.entries.size() || !kernel.entries[size_t(index)].inUse) return nullptr;
    return &kernel.entries[size_t(index)];
}

uint16_t EventsOf(uint32_t type) { return type == kSkTypeAccepted || type == 5 ? 25 : 27; }

// The member pointer picks the open or close callback. An entry that is not in use, or has no such
// callback, counts as a result of 0.
int Notify(int index, SkCallback SocketData::*which, int reason) {
    SocketData* entry = InUse(index);
    SkCallback callback = entry ? entry->*which : nullptr;
    return callback ? callback(index, nullptr, 0, reason) : 0;
}

}  // namespace

int SkInit(int max, int bufferSize) {
    if (kernel.initialised) return 0;
    if (max < 2 || bufferSize < 1) return -1;
    kernel.buffer = ZeroAlloc(bufferSize);
    if (!kernel.buffer) return -1;
    kernel.bufferSize = bufferSize;
    // For max = 4 this makes entries 0 to 4, of which SkAddSocketData hands out 1 to 3.
    kernel.entries.assign(size_t(max) + 1, SocketData());
    kernel.entries[0].inUse = 1;
    // SkAddSocketData stops at max elements, so adding a socket from a callback does not
    // reallocate the list while SkHandleEvents holds a reference into it.
    kernel.polls.reserve(size_t(max));
    kernel.initialised = true;
    return 0;
}

int SkAddSocketData(int handle, uint32_t type, uint32_t socketClass, SkCallback open, SkCallback data,
                    SkCallback close) {
    const int max = int(kernel.entries.size()) - 1;
    if (int(kernel.polls.size()) >= max) return -1;
    // Takes the lowest free index, so the index of a closed socket can soon name a different one;
    // callers must forget an index once it is closed.
    for (int index = 1; index < max; ++index) {
        SocketData& entry = kernel.entries[size_t(index)];
        if (entry.inUse) continue;
        entry = SocketData{1, type, socketClass, open, data, close, handle};
        kernel.polls.push_back(PollFds{uint32_t(index), EventsOf(type), 0});
        return index;
    }
    return -1;
}

// Clears the bookkeeping only. The platform handle must be closed beforehand, as SkCloseEntry
// does, because its copy in the entry is lost here.
int SkDeleteSocketData(int index) {
    SocketData* entry = InUse(index);
    if (!entry) {
        SK_LOG(NET_ERROR, "Could not find PollFds for fd %d", index);
        return -1;
    }
    *entry = SocketData();
    for (size_t position = 0; position < kernel.polls.size(); ++position) {
        if (kernel.polls[position].index != uint32_t(index)) continue;
        SK_LOG(NET_COM, "Deleting SocketData %d  %d", index, int(position));
        kernel.polls.erase(kernel.polls.begin() + std::ptrdiff_t(position));
        ++kernel.removals;
        return 0;
    }
    SK_LOG(NET_ERROR, "Could not find PollFds for fd %d", index);
    return -1;
}

uint32_t SkResolveHost(const char* host) {
    const std::string text = host ? host : "";
    const uint32_t address = platform::ResolveHostAddress(text);
    // An address of 0 means failure to the caller. The console message is kept for real host
    // names: an empty or dotted host fails without it.
    if (!address && !text.empty() && !platform::IsDottedHost(text)) {
        std::fputs("Could not resolve your host!\n", stdout);
        std::fflush(stdout);
    }
    return address;
}

// Until SkAddSocketData succeeds no entry holds the handle, so each failure after opening it
// closes it here. From then on the table owns it and SkCloseEntry closes it.
int SkConnect(const char* host, uint16_t port, int family, SkCallback open, SkCallback data, SkCallback close) {
    const int handle = platform::OpenStreamSocket(family);
    if (handle == platform::kNoSocket) {
        SK_LOG(NET_ERROR, "Could not open a socket for a client");
        return -3;
    }
    const uint32_t address = SkResolveHost(host);
    if (!address) {
        SK_LOG(NET_ERROR, "Get Host Failed %s", host ? host : "");
        platform::CloseSocket(handle);
        return -2;
    }
    if (int error = platform::ConnectStream(handle, address, port)) {
        SK_LOG(NET_COM, "Connect failed with Errno = %d", error);
        platform::CloseSocket(handle);
        return -2;
    }
    const int index = SkAddSocketData(handle, kSkTypeOutgoing, kSkClassOutgoing, open, data, close);
    if (index < 0) {
        SK_LOG(NET_ERROR, "No free SocketData for a client");
        platform::CloseSocket(handle);
        return -3;
    }
    // Comes last, when the entry is complete, so the open callback can already write to its
    // socket.
    SkNotifyOpen(index);
    return index;
}

int SkNotifyOpen(int index) { return Notify(index, &SocketData::open, kSkReasonOpened); }

int SkNotifyClose(int index) { return Notify(index, &SocketData::close, kSkReasonClosing); }

int SkCloseEntry(int index) {
    SocketData* entry = InUse(index);
    // A close callback that closes its own socket ends here with 0, and the outer call finishes
    // the work; otherwise the two would call each other without end.
    if (entry && entry->closing) return 0;
    if (!entry) return SkDeleteSocketData(index);
    entry->closing = true;
    SkNotifyClose(index);
    // The callback may have deleted the entry itself; then there is no handle left to close.
    entry = InUse(index);
    if (!entry) return 0;
    SK_LOG(NET_COM, "%s", entry->type == kSkTypeAccepted ? "Closing server socket" : "Closing client socket");
    platform::CloseSocket(entry->handle);
    return SkDeleteSocketData(index);
}

int SkClose(int index) { return SkCloseEntry(index); }

// Callbacks are read from the entry at each event, so new ones apply from the next event on, even
// when set from inside a callback.
int SkSetCallbacks(int index, SkCallback open, SkCallback data, SkCallback close) {
    SocketData* entry = InUse(index);
    if (!entry) return -1;
    entry->open = open;
    entry->data = data;
    entry->close = close;
    return 0;
}

int SkWrite(int index, const uint8_t* bytes, int length, bool dump) {
    SocketData* entry = InUse(index);
    if (!entry || entry->broken || length < 0 || (length > 0 && !bytes)) return -1;
    if (NetLogOn(NET_COM) && dump) NetLogDump(bytes, length);
    SK_LOG(NET_COM, "Writing Fd=%d", index);
    if (platform::SendAll(entry->handle, bytes, size_t(length), platform::NetConnectTimeoutMs()) < 0) {
        SK_LOG(NET_COM, "Send failed Fd=%d", index);
        // The entry is only marked, because the caller may be one of this socket's own callbacks.
        // Until SkPoll closes it, further writes return -1 at once.
        entry->broken = true;
        return -1;
    }
    return length;
}

int SkDeliverData(int index, const uint8_t* bytes, int length) {
    SK_LOG(NET_COM, "Reading Fd= %d (%d bytes)", index, length);
    SocketData* entry = InUse(index);
    return entry && entry->data ? entry->data(index, bytes, length, kSkReasonData) : 0;
}

int SkRead(int index) {
    SocketData* entry = InUse(index);
    if (!entry) return -1;
    const int n = platform::ReceiveSome(entry->handle, kernel.buffer.get(), size_t(kernel.bufferSize));
    // No bytes and an error are treated alike: -1 makes SkHandleEvents close the socket. A nonzero
    // result of the data callback has the same effect.
    if (n <= 0) return -1;
    return SkDeliverData(index, kernel.buffer.get(), n) != 0 ? -1 : 0;
}

int SkSelect(int timeoutMs) {
    int handles[kSkWaitSockets] = {};
    uint16_t ready[kSkWaitSockets] = {};
    size_t waited[kSkWaitSockets] = {};
    int count = 0;
    for (size_t position = 0; position < kernel.polls.size(); ++position) {
        PollFds& poll = kernel.polls[position];
        poll.returned = 0;
        const SocketData& entry = kernel.entries[poll.index];
        if (entry.socketClass == kSkClassNotPolled || count == kSkWaitSockets) continue;
        handles[count] = entry.handle;
        // Keeps the way back from the packed wait arrays to the list: if position 1 of three is
        // not polled, waited is {0, 2}, and ready[1] belongs to position 2.
        waited[count++] = position;
    }
    const int n = platform::WaitSockets(handles, ready, count, timeoutMs);
    if (n <= 0) return n;
    for (int i = 0; i < count; ++i)
        kernel.polls[waited[i]].returned = uint16_t(((ready[i] & platform::kSocketReadable) ? kSkPollIn : 0) |
                                                    ((ready[i] & platform::kSocketError) ? kSkPollErr : 0));
    return n;
}

// True when the step closed a socket, so that the positions after it have moved.
bool SkHandleEvents(int position) {
    PollFds& poll = kernel.polls[size_t(position)];
    const int index = int(poll.index);
    const uint16_t returned = poll.returned;
    // Taken before any callback runs. If the data callback closes another socket and returns 0,
    // the count goes from 4 to 5, and the step reports true although its own socket is still open.
    const uint64_t removals = kernel.removals;
    SK_LOG(NET_COM, "POLL %d %04x", position, returned);
    if (returned & kSkPollErr) {
        SkCloseEntry(index);
        return true;
    }
    if (returned & kSkPollOut) poll.events = 27;
    if (returned & kSkPollIn) {
        SK_LOG(NET_COM, "POLLIN RECEIVED");
        const int read = SkRead(index);
        if (read != 0) SkCloseEntry(index);
        if (read != 0 || kernel.removals != removals) return true;
    }
    if (returned & kSkPollHup) {
        SK_LOG(NET_COM, "POLLHUP RECEIVED");
        SkCloseEntry(index);
        return true;
    }
    // Reached only when nothing was removed, so the position still names the same socket.
    kernel.polls[size_t(position)].returned = 0;
    return false;
}

int SkPoll(int timeoutMs) {
    // The loop below goes through the table rather than the poll list, because SkCloseEntry erases
    // from that list.
    if (!kernel.initialised) return -1;
    // Sockets whose send failed are closed here, outside the callbacks that wrote to them.
    for (size_t index = 1; index < kernel.entries.size(); ++index)
        if (kernel.entries[index].inUse && kernel.entries[index].broken) SkCloseEntry(int(index));
    if (SkSelect(timeoutMs) <= 0) return 1;
    for (size_t position = 0; position < kernel.polls.size(); ++position) {
        if (!kernel.polls[position].returned) continue;
        if (SkHandleEvents(int(position))) {
            // The positions have moved, so this round ends. Sockets not yet handled lose their
            // returned bits here and are asked about again by the next SkSelect.
            for (PollFds& poll : kernel.polls) poll.returned = 0;
            return 0;
        }
    }
    return 0;
}

// Unlike InUse, this also gives entry 0 and free entries, so a test can see that an entry was
// cleared.
const SocketData* SkEntry(int index) {
    return index >= 0 && size_t(index) < kernel.entries.size() ? &kernel.entries[size_t(index)] : nullptr;
}

int SkPollCount() { return int(kernel.polls.size()); }

void SkResetForTests() {
    for (size_t index = 1; index < kernel.entries.size(); ++index)
        if (kernel.entries[index].inUse) platform::CloseSocket(kernel.entries[index].handle);
    // Also drops the buffer and the initialised mark, so the next SkInit builds new tables.
    kernel = SocketKernel();
}
