/*
 * Checks waits on events: a wait returns the index of a raised event, lowers it again if it is
 * auto-reset, and otherwise ends by its timeout or a stop signal.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/base/stop_signal.h"
#include "platform/base/thread.h"

namespace {

TEST(Events, AutoResetEndsOneWaitManualResetAll) {
    platform::AutoResetEvent once;
    platform::ManualResetEvent held;
    platform::Event* both[] = {&once, &held};
    EXPECT_EQ(platform::WaitForEvents(both, 2, 0), platform::kWaitTimedOut);
    once.Set();
    EXPECT_EQ(platform::WaitForEvents(both, 2, 0), 0);
    EXPECT_FALSE(once.IsSet());
    held.Set();
    EXPECT_EQ(platform::WaitForEvents(both, 2, 0), 1);
    EXPECT_EQ(platform::WaitForEvents(both, 2, 0), 1) << "a manual-reset event stays raised";
    held.Reset();
    EXPECT_EQ(platform::WaitForEvents(both, 2, 0), platform::kWaitTimedOut);
}

TEST(Events, AnotherThreadWakesTheWaitAndAStopEndsIt) {
    platform::AutoResetEvent e;
    platform::WorkerThread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        e.Set();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::WaitForEvent(e, 5000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    raiser.Join();

    // The handler must be in place before the raise, or SIGTERM would end the test process.
    platform::InstallStopSignals();
    std::raise(SIGTERM);
    EXPECT_EQ(platform::WaitForEvent(e, 5000), platform::kWaitStopped);
    // The request is state of the whole process: left standing, it could end a later test's wait.
    platform::ClearStopRequest();
}

}  // namespace
