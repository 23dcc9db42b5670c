#pragma once
// The flights the program can start straight into by name (the start_flight setting) while no
// menus exist to choose one. The network games need peers and are not among them.
#include <cstdint>
#include <string>

// The game mode of a flight name; false for a name that is not one of them.
bool StartFlightGameMode(const std::string& name, uint32_t* mode);
// The accepted names, for the error that refuses another.
const char* StartFlightNames();
// The start_flight setting checked at the program's start: true when it is empty or names a
// flight; else false with a text that names the value and the accepted names.
bool CheckStartFlightSetting(std::string* error);
