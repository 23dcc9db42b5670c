#pragma once

namespace platform {

// SIGINT and SIGTERM ask the program to stop. The request stays raised for the rest of the
// run: the main loop turns it into its quit message, and every wait (a modal box, a sleep)
// that sees it ends at once, also the waits of the shut-down that follows.
void InstallStopSignals();
bool StopRequested();
// Tests: forget a request they raised.
void ClearStopRequest();

}  // namespace platform
