#pragma once
#include <functional>

// The bounded waits of the online login: every blocking request sends one message, then polls
// the socket kernel with a 1,000 ms time-out a fixed number of rounds until its answer came.

inline constexpr int kOnlinePollMs = 1000;

// Tests the answer before each poll and once after the last: true as soon as `answered` holds,
// false after `rounds` polls. A stop request ends the wait at its next round, unanswered.
bool OnlineWait(int rounds, const std::function<bool()>& answered);

// True while the socket kernel's index is an open connection.
bool OnlineSocketOpen(int index);

// Tests: the poll time-out in milliseconds (0 restores the real one), so that a silent server
// costs milliseconds.
void SetOnlinePollMsForTests(int ms);
