/*
 * Gives the socket tests one shared record of callback calls: Connect registers Note, Note appends
 * to Calls, and CallsOf and DataOf filter that record by index. DataResult lets a test choose what
 * Note answers to data. The fixture clears both and restarts the socket kernel for each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "net/kernel/net_log.h"
#include "net/kernel/sk_kern.h"
#include "tools/nettest/test_server.h"

// The socket kernel's tests: callbacks that record their calls, and polls with a bound.
namespace sockets {

struct Call {
    int index;
    int reason;
    std::vector<uint8_t> bytes;
};

inline std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}
// The data callback's result for each index (0 by default).
inline int& DataResult(int index) {
    static int results[32] = {};
    return results[index & 31];
}

inline int Note(int index, const uint8_t* bytes, int length, int reason) {
    // Copies the bytes, so the record stays valid after the callback returns.
    Calls().push_back(Call{index, reason, std::vector<uint8_t>(bytes, bytes + length)});
    return reason == kSkReasonData ? DataResult(index) : 0;
}

inline int Connect(uint16_t port, const char* host = "127.0.0.1") {
    return SkConnect(host, port, 2, Note, Note, Note);
}

inline size_t CallsOf(int index, int reason) {
    size_t n = 0;
    for (const Call& c : Calls()) n += c.index == index && c.reason == reason;
    return n;
}

inline std::vector<uint8_t> DataOf(int index) {
    std::vector<uint8_t> all;
    for (const Call& c : Calls())
        if (c.index == index && c.reason == kSkReasonData) all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    return all;
}

template <class Done>
bool PollUntil(Done done, int timeoutMs = 5000) {
    // Tests the condition before polling and counts 20 ms per poll even if SkPoll returns sooner,
    // so 5000 means at most 250 polls.
    for (int waited = 0; !done() && waited < timeoutMs; waited += 20) SkPoll(20);
    return done();
}

inline size_t OpenDescriptors() {
    // The iterator's own descriptor is counted too, which cancels out when two counts are
    // compared.
    return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                std::filesystem::directory_iterator()));
}

class SocketKernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetLogResetForTests();
        SkResetForTests();
        Calls().clear();
        for (int i = 0; i < 32; ++i) DataResult(i) = 0;
        ASSERT_EQ(SkInit(20, 16000), 0);
    }
    void TearDown() override { SkResetForTests(); }
};

}  // namespace sockets
