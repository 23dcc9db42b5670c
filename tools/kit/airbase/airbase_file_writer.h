#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One record of the airbase text file, in the file's order.
struct AirbaseFileRecord {
    int32_t owner = 0;
    int32_t kind = 0;
    int32_t baseId = 0;
    int32_t hasApproach = 0;
    float heading = 0.0f;
    float length = 0.0f;
    float width = 0.0f;
    float approachDistance = 0.0f;
    float refPoint[3] = {};
    float taxiPoint[3] = {};
    float pointB[3] = {};
    float pointC[3] = {};
};

// The text of ".\Missions\Airbase.dat": one record of 20 values a line, then the end
// record (all zero). Refuses a record whose length and width are both 0 (it would end the
// file early) and values that are not finite.
bool BuildAirbaseFile(const std::vector<AirbaseFileRecord>& records, std::string& out, std::string& error);

// Reads a source of records: 20 whitespace-separated values a line in the same order;
// blank lines and text after '#' are skipped.
bool ParseAirbaseSource(const std::string& source, std::vector<AirbaseFileRecord>& out, std::string& error);
