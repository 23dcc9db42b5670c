#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The bytes of the file at `diskPath`; false when it cannot be read (missing, a folder, or
// unreadable).
bool ReadFileBytes(const std::string& diskPath, std::vector<uint8_t>& bytes);
