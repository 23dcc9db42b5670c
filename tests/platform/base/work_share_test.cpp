#include "platform/base/work_share.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Every index of the piece is worked on once, in parts of the size asked for (the last one
// shorter), whatever the count against the part size and the helpers; piece after piece.
TEST(WorkShare, EveryPartIsTakenOnce) {
    struct Case {
        int helpers;
        int32_t count, size;
    } cases[] = {{0, 10, 3}, {3, 0, 4}, {3, 5, 16}, {3, 480, 16}, {3, 481, 16}, {7, 100, 1}, {2, 7, 0}};
    for (const Case& c : cases) {
        platform::WorkShare share(c.helpers);
        EXPECT_EQ(share.Helpers(), c.helpers);
        for (int piece = 0; piece < 50; ++piece) {
            std::vector<std::atomic<int>> seen(size_t(c.count));
            std::atomic<int> longer{0};
            share.Run(c.count, c.size, [&](int32_t first, int32_t end) {
                if (end - first > std::max(c.size, 1)) ++longer;
                for (int32_t i = first; i < end; ++i) ++seen[size_t(i)];
            });
            EXPECT_EQ(longer, 0);
            for (int32_t i = 0; i < c.count; ++i)
                ASSERT_EQ(seen[size_t(i)], 1) << "index " << i << " of " << c.count << " by " << c.size << ", piece " << piece;
        }
    }
}

// The helpers take parts beside the asking thread: the first part holds on until a part runs on
// another thread (bounded, so that a fault fails the test rather than hanging it).
TEST(WorkShare, HelpersTakePartsBesideTheAskingThread) {
    platform::WorkShare share(2);
    std::mutex m;
    std::condition_variable cv;
    std::set<std::thread::id> threads;
    share.Run(8, 1, [&](int32_t, int32_t) {
        std::unique_lock<std::mutex> lock(m);
        threads.insert(std::this_thread::get_id());
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return threads.size() >= 2; });
    });
    EXPECT_GE(threads.size(), 2u);
}

}  // namespace
