#pragma once
// The name of the user the program runs as, for the name the player is offered by default.
#include <cstddef>
#include <string>

namespace platform {

// Copies the user's login name with its terminator into `out`; false, leaving `out` as it was,
// when the name cannot be read or does not fit in `size` bytes.
bool SystemUserName(char* out, size_t size);

// Tests: the name SystemUserName reports from now on; an empty one reads the system's again.
void OverrideSystemUserName(const std::string& name);

}  // namespace platform
