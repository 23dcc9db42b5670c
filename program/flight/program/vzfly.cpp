// vzfly: flies a flight of the real program headless from a script and writes its frames and
// summary (see tools/flight/README.md).
#include "program/flight/flight_command.h"

int main(int argc, char** argv) { return RunFlightCommand(argc, argv); }
