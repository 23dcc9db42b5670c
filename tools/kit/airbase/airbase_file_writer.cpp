/*
 * Writes airbase records as lines of 20 numbers and reads them from a source laid out the same
 * way. Both directions keep one order: four integers, four single reals, then four points of three
 * reals. The parser checks only the count and form of the numbers, while the builder refuses
 * values that would spoil the file.
 */
#include "tools/kit/airbase/airbase_file_writer.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

std::string Real(float v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

std::vector<float> Reals(const AirbaseFileRecord& r) {
    // This order must match the reads in the parser. 4 single values and 4 points of 3 make 16,
    // which with the 4 integers give 20.
    std::vector<float> v = {r.heading, r.length, r.width, r.approachDistance};
    for (const float* p : {r.refPoint, r.taxiPoint, r.pointB, r.pointC}) v.insert(v.end(), p, p + 3);
    return v;
}

}  // namespace

bool BuildAirbaseFile(const std::vector<AirbaseFileRecord>& records, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        const AirbaseFileRecord& r = records[i];
        // Only both at 0 are refused; a record with length 0 and width 50 passes.
        if (r.length == 0.0f && r.width == 0.0f) {
            error = "airbase record " + std::to_string(i + 1) + " has length and width 0";
            return false;
        }
        std::string line = std::to_string(r.owner) + " " + std::to_string(r.kind) + " " + std::to_string(r.baseId) +
                           " " + std::to_string(r.hasApproach);
        for (float v : Reals(r)) {
            if (!std::isfinite(v)) {
                error = "airbase record " + std::to_string(i + 1) + " has a value that is not a number";
                return false;
            }
            line += " " + Real(v);
        }
        out += line + "\r\n";
    }
    out += "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n";
    return true;
}

bool ParseAirbaseSource(const std::string& source, std::vector<AirbaseFileRecord>& out, std::string& error) {
    out.clear();
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string first;
        if (!(in >> first)) continue;
        // The first word was read only to detect an empty line, so the stream goes back to read it
        // as the owner. seekg also clears the end flag that a one-word line has set.
        in.seekg(0);
        AirbaseFileRecord r;
        float* points[] = {r.refPoint, r.taxiPoint, r.pointB, r.pointC};
        bool ok = static_cast<bool>(in >> r.owner >> r.kind >> r.baseId >> r.hasApproach >> r.heading >> r.length >>
                                    r.width >> r.approachDistance);
        // Once a read has failed, ok stays false and the remaining points are not read.
        for (float* p : points) ok = ok && static_cast<bool>(in >> p[0] >> p[1] >> p[2]);
        std::string extra;
        if (!ok || (in >> extra)) {
            error = "airbase source line " + std::to_string(number) + " does not hold 20 numbers";
            return false;
        }
        out.push_back(r);
    }
    return true;
}
