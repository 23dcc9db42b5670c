/*
 * Reads the campaign table line by line into a list of missions, each goal going to the mission
 * read last. Marks are resolved against the context's places as they are read, so the result no
 * longer depends on place names. The first bad line ends the reading, and `out` then still holds
 * the missions accepted before it.
 */
#include "tools/kit/mission/campaign_table.h"

#include <cctype>
#include <cmath>
#include <sstream>

namespace kit {

namespace {

bool Fail(int line, const std::string& what, std::string& error) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// PLACE NORTH EAST into world feet.
bool ReadMark(std::istringstream& in, const MissionSourceContext& context, CampaignMark& out, std::string& what) {
    std::string place;
    double north = 0.0, east = 0.0;
    if (!(in >> place >> north >> east) || !std::isfinite(north) || !std::isfinite(east)) {
        what = "wants PLACE NORTH EAST";
        return false;
    }
    MissionPlace origin;
    // "world" skips the lookup, so a context place of that name would not be used.
    if (place != "world") {
        const auto it = context.places.find(place);
        if (it == context.places.end()) {
            what = "no place named " + place;
            return false;
        }
        origin = it->second;
    }
    out = {origin.north + north, origin.east + east};
    return true;
}

bool AreaName(const std::string& s) {
    if (s.empty() || s.size() > 16) return false;
    // The unsigned type matters: isalnum is undefined for a negative char value.
    for (unsigned char c : s)
        if (!std::isalnum(c)) return false;
    return true;
}

}  // namespace

bool ParseCampaignTable(const std::string& text, const MissionSourceContext& context, std::vector<CampaignMission>& out,
                        std::string& error) {
    out.clear();
    std::istringstream lines(text);
    std::string raw;
    for (int line = 1; std::getline(lines, raw); ++line) {
        // Without a '#', find gives npos and substr keeps the whole line. Blank and comment lines
        // are skipped but still counted, so errors name the line's true position.
        std::istringstream in(raw.substr(0, raw.find('#')));
        std::string word, what, rest;
        if (!(in >> word)) continue;
        if (word == "mission") {
            CampaignMission m;
            if (!(in >> m.area >> m.inArea >> m.number) || !AreaName(m.area))
                return Fail(line, "wants mission AREA K N PLACE NORTH EAST", error);
            if (m.number != int32_t(out.size()) + 1)
                return Fail(line,
                            "mission " + std::to_string(m.number) + " should be " + std::to_string(out.size() + 1),
                            error);
            // K restarts at 1 when the area changes and otherwise follows the last mission: areas
            // A, A, B want 1, 2, 1. A later return to A is refused, since only the last mission is
            // compared and K would restart.
            const bool sameArea = !out.empty() && out.back().area == m.area;
            const int32_t k = sameArea ? out.back().inArea + 1 : 1;
            for (const CampaignMission& earlier : out)
                if (!sameArea && earlier.area == m.area)
                    return Fail(line, "the missions of area " + m.area + " are not together", error);
            if (m.inArea != k)
                return Fail(line,
                            "mission " + std::to_string(m.inArea) + " of " + m.area + " should be " + std::to_string(k),
                            error);
            if (!ReadMark(in, context, m.centre, what)) return Fail(line, what, error);
            out.push_back(std::move(m));
        } else if (word == "goal") {
            if (out.empty()) return Fail(line, "a goal before any mission", error);
            // Goals are added one at a time, so testing for equality is enough to stop the ninth.
            if (out.back().goals.size() == kMaxCampaignGoals)
                return Fail(line, "more than " + std::to_string(kMaxCampaignGoals) + " goals", error);
            CampaignMark mark;
            if (!ReadMark(in, context, mark, what)) return Fail(line, what, error);
            out.back().goals.push_back(mark);
        } else {
            return Fail(line, "unknown statement " + word, error);
        }
        // Words left after a complete statement are an error rather than ignored.
        if (in >> rest) return Fail(line, "unexpected " + rest, error);
    }
    if (out.empty()) return Fail(1, "no mission", error);
    return true;
}

}  // namespace kit
