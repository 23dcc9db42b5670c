#pragma once
// The vzfly command: its options, the script, the flight and the summary on standard output
// (see tools/flight/README.md). Exit code 0 when the flight was flown, 1 when it failed while
// it ran, 2 for a refused option, flight name or script, each failure with a message on standard error.
int RunFlightCommand(int argc, char** argv);
