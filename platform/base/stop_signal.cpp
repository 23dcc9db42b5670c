/*
 * Turns SIGINT and SIGTERM into a flag that the program polls and can clear, leaving the handler a
 * single store.
 */
#include "platform/base/stop_signal.h"

#include <csignal>

namespace platform {
namespace {

// A volatile sig_atomic_t may be written from a signal handler.
volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return stopRequested != 0; }

void ClearStopRequest() { stopRequested = 0; }

}  // namespace platform
