#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// One end of a byte stream between two players: a TCP connection, a serial line, or a memory
// pair in tests. Nothing here waits.
class ByteLink {
public:
    virtual ~ByteLink() = default;
    // A handle that becomes readable when bytes arrive, or -1 when the owner must poll.
    virtual int WaitHandle() const = 0;
    // Bytes that have arrived: their count, 0 when none wait, -1 once the stream has ended.
    virtual int Read(uint8_t* buffer, size_t capacity) = 0;
    // Queues bytes and sends what the stream takes now; false once the stream has failed.
    virtual bool Write(const uint8_t* bytes, size_t size) = 0;
    // Sends queued bytes; false once the stream has failed.
    virtual bool Flush() = 0;
    // True for a stream that can lose or garble bytes, whose reader must resynchronise.
    virtual bool Lossy() const = 0;
};

// Two joined ends in memory; `Cut` on either ends both, as a pulled cable would.
class MemoryLink : public ByteLink {
public:
    static std::pair<std::unique_ptr<MemoryLink>, std::unique_ptr<MemoryLink>> Pair(bool lossy = false);
    ~MemoryLink() override;
    int WaitHandle() const override { return -1; }
    int Read(uint8_t* buffer, size_t capacity) override;
    bool Write(const uint8_t* bytes, size_t size) override;
    bool Flush() override;
    bool Lossy() const override { return lossy_; }
    void Cut();

private:
    struct Shared;
    MemoryLink(std::shared_ptr<Shared> shared, int side, bool lossy) : shared_(std::move(shared)), side_(side), lossy_(lossy) {}
    std::shared_ptr<Shared> shared_;
    int side_;
    bool lossy_;
};

// A connected (or connecting) TCP socket, owned and closed by the link.
class StreamLink : public ByteLink {
public:
    explicit StreamLink(int socket) : socket_(socket) {}
    ~StreamLink() override;
    int WaitHandle() const override { return socket_; }
    int Read(uint8_t* buffer, size_t capacity) override;
    bool Write(const uint8_t* bytes, size_t size) override;
    bool Flush() override;
    bool Lossy() const override { return false; }

private:
    int socket_;
    bool connected_ = false;
    bool failed_ = false;
    std::vector<uint8_t> out_;  // queued bytes not yet taken by the socket
};

}  // namespace platform
