/*
 * Reads boat lines from a text source, and writes one boat's values as a title followed by label
 * and value lines. The parser checks only the form of a line and derives the title from the file
 * name; the limits on the values are tested by the builder. The builder tests the values before it
 * writes the first one, so its output is empty after a refusal.
 */
#include "tools/kit/boat/boat_file_writer.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

std::string Number(float v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

}  // namespace

bool BuildBoatFileText(const KitBoatData& data, std::string& out, std::string& error) {
    out.clear();
    if (data.title.empty() || data.title.find_first_of("\t\r\n") != std::string::npos) {
        error = "the title must be one token: not empty, without tabs or line breaks";
        return false;
    }
    // The order here is the order in the file, and the test below relies on it: index 4 is the
    // length, the first value that must be above 0. Mass and inertia, at 0 to 3, need only be
    // finite.
    const std::pair<const char*, float> values[] = {
        {"Mass (slug)", data.mass},
        {"Inertia forward (slug ft2)", data.inertia[0]},
        {"Inertia right (slug ft2)", data.inertia[1]},
        {"Inertia down (slug ft2)", data.inertia[2]},
        {"Length (ft)", data.length},
        {"DamageLimit", data.damageLimit},
        {"ZoneHalfLength (ft)", data.zoneHalfSize[0]},
        {"ZoneHalfWidth (ft)", data.zoneHalfSize[1]},
        {"ZoneHalfHeight (ft)", data.zoneHalfSize[2]},
    };
    for (size_t i = 0; i < std::size(values); ++i) {
        const auto& [label, v] = values[i];
        if (!std::isfinite(v)) {
            error = std::string(label) + " is not a finite number";
            return false;
        }
        // The hull is divided by its zones and the boat dies at its limit.
        if (i >= 4 && !(v > 0.0f)) {
            error = std::string(label) + " must be above 0";
            return false;
        }
    }
    out = data.title + "\r\n";
    for (const auto& [label, v] : values) out += std::string(label) + "\r\n" + Number(v) + "\r\n";
    // The score is an integer and is printed as one; passed through a float, large values could
    // lose digits.
    out += "ScoreValue\r\n" + std::to_string(data.scoreValue) + "\r\n";
    return true;
}

bool ParseBoatSource(const std::string& source, std::vector<KitBoatMember>& out, std::string& error) {
    out.clear();
    std::istringstream lines(source);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line.substr(0, line.find('#')));
        std::string word, extra;
        if (!(in >> word)) continue;
        KitBoatMember m;
        KitBoatData& d = m.data;
        // The chain of reads stops at the first bad number. A score of 2.5 is refused too: the
        // integer read takes 2 and leaves .5 as an extra token.
        if (word != "boat" ||
            !(in >> m.name >> d.mass >> d.inertia[0] >> d.inertia[1] >> d.inertia[2] >> d.length >> d.damageLimit >>
              d.zoneHalfSize[0] >> d.zoneHalfSize[1] >> d.zoneHalfSize[2] >> d.scoreValue) ||
            (in >> extra)) {
            error = "boat source line " + std::to_string(number) +
                    " is not \"boat FILE MASS INERTIA_F INERTIA_R INERTIA_D LENGTH DAMAGE HALF_LENGTH HALF_WIDTH "
                    "HALF_HEIGHT SCORE\"";
            return false;
        }
        for (const KitBoatMember& other : out)
            if (other.name == m.name) {
                error = "boat source line " + std::to_string(number) + ": the member " + m.name + " is listed twice";
                return false;
            }
        // The last dot counts: a.b.txt gives the title a.b, and a name without a dot is used
        // whole.
        d.title = m.name.substr(0, m.name.rfind('.'));
        out.push_back(std::move(m));
    }
    return true;
}
