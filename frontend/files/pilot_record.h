#pragma once
// One record of the pilot file in the file's order, read and written by one walk over its
// fields so the two never drift apart.
#include <cstdint>
#include <string>
#include <vector>

class CPlayerData;

// Builds the record's 2448 bytes.
std::vector<uint8_t> EncodePilotRecord(const CPlayerData& pilot);

// Reads the record at the start of `bytes` into `pilot`, field by field; false at the first
// field that is not there whole, with `failedField` holding that field's report.
bool DecodePilotRecord(const uint8_t* bytes, size_t size, CPlayerData& pilot, std::string& failedField);

// Holds a loaded pilot's words to the ranges the career uses them in.
void HoldLoadedPilot(CPlayerData& pilot);
