/*
 * Turns a text source of AI settings into members, and turns one member's values into the label
 * and value lines of its data file. The parser collects members and shared lines apart, then
 * copies the shared values over the members once the whole source has been read. The builder walks
 * the data in a fixed order through a small writer that remembers the first value that is not
 * finite. The two functions do not call each other and meet only in KitAIData.
 */
#include "tools/kit/ai/ai_data_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Appends to a string it does not own, so the string passed in must outlive the writer. Errors are
// kept rather than returned, which lets the builder run its long list of calls and test once at
// the end.
class Writer {
public:
    explicit Writer(std::string& text) : out(text) {}
    void Label(const std::string& label) { out += label + "\r\n"; }
    void Value(const std::string& label, float v) {
        Label(label);
        // Only the first bad value is named. Writing goes on after it, because the builder
        // discards the text when an error is set.
        if (!std::isfinite(v) && error.empty()) error = label + " is not a finite number";
        char number[48];
        // Nine significant digits are enough to read a float back to the same value.
        std::snprintf(number, sizeof number, "%.9g", static_cast<double>(v));
        out += std::string(number) + "\r\n";
    }

    std::string& out;
    std::string error;
};

}  // namespace

KitAIData::KitAIData() {
    // The header starts params as zeros, so only these two entries need a value here. It gives
    // tableA no initialiser, so the loop below has to set all three columns of each row.
    params[17] = 26400.0f;
    params[18] = 0.00005f;
    for (auto& row : tableA) {
        row[0] = 0.0f;
        row[1] = 500.0f;
        row[2] = 10000.0f;
    }
}

bool BuildAIDataText(const KitAIData& data, std::string& out, std::string& error) {
    out.clear();
    Writer w(out);
    for (int i = 0; i < 141; ++i) w.Value("AI parameter " + std::to_string(i), data.params[i]);
    w.Label("Table A");
    // The column is the outer loop although the array is indexed by row first. With the defaults
    // the text holds 71 times 0, then 71 times 500, then 71 times 10000.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 71; ++row)
            w.Value("Table A row " + std::to_string(row) + " column " + std::to_string(column),
                    data.tableA[row][column]);
    w.Label("State weights");
    for (int input = 0; input < 16; ++input)
        for (int state = 0; state < 14; ++state)
            w.Value("Weight of input " + std::to_string(input) + " in state " + std::to_string(state),
                    data.stateWeights[input][state]);
    for (int i = 0; i < 4; ++i) w.Value("Approach leg " + std::to_string(i) + " (ft)", data.approachLegs[i]);
    for (int i = 0; i < 2; ++i) w.Value("Approach slope " + std::to_string(i), data.approachSlope[i]);
    static const char* const kAutopilot[7] = {
        "altitude gain (per ft)",   "climb gain (per ft/s)", "integral term",
        "heading gain (per rad)",   "bank gain (per rad)",   "roll damping (per rad/s)",
        "pitch damping (per rad/s)"};
    for (int i = 0; i < 7; ++i) w.Value(std::string("Autopilot ") + kAutopilot[i], data.autopilot[i]);
    w.Value("Top speed", data.topSpeed);
    if (!w.error.empty()) {
        error = w.error;
        out.clear();
        return false;
    }
    return true;
}

namespace {

std::string LineError(int number, const std::string& what) {
    return "AI source line " + std::to_string(number) + ": " + what;
}

// Whether a shared line of the same index came before.
template <typename Value>
bool Given(const std::vector<std::pair<int, Value>>& lines, int index) {
    for (const auto& line : lines)
        if (line.first == index) return true;
    return false;
}

// Reads `count` numbers and nothing after them.
bool ReadAll(std::istringstream& in, float* values, int count) {
    // The values may be partly overwritten when this returns false, so the caller must drop them.
    for (int i = 0; i < count; ++i)
        if (!(in >> values[i])) return false;
    std::string extra;
    return !(in >> extra);
}

}  // namespace

bool ParseAISource(const std::string& source, std::vector<KitAIMember>& out, std::string& error) {
    out.clear();
    // The shared lines apply to every member, wherever they stand in the file.
    std::vector<std::pair<int, float>> params;
    std::vector<std::pair<int, std::array<float, 14>>> weights;
    float legs[4], slope[2];
    // 0 means not seen yet, which works because line numbers start at 1. legs and slope hold
    // nothing usable until then.
    int legsLine = 0, slopeLine = 0;
    std::istringstream lines(source);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#' find gives npos and the whole line is kept. A blank or comment-only line
        // yields no word and is passed over, but it still counts in the line number.
        std::istringstream in(line.substr(0, line.find('#')));
        std::string word, extra;
        if (!(in >> word)) continue;
        if (word == "param") {
            int index = -1;
            float value = 0.0f;
            if (!(in >> index >> value) || (in >> extra) || index < 0 || index > 140) {
                error = LineError(number, "is not \"param INDEX VALUE\" with an index of 0 to 140");
                return false;
            }
            if (Given(params, index)) {
                error = LineError(number, "AI parameter " + std::to_string(index) + " is given twice");
                return false;
            }
            params.emplace_back(index, value);
            continue;
        }
        if (word == "weights") {
            int input = -1;
            std::array<float, 14> row{};
            // The range test keeps the copy into stateWeights at the end within its 16 rows.
            if (!(in >> input) || !ReadAll(in, row.data(), 14) || input < 0 || input > 15) {
                error = LineError(number, "is not \"weights INPUT W0 ... W13\" with an input of 0 to 15");
                return false;
            }
            if (Given(weights, input)) {
                error = LineError(number, "the weights of input " + std::to_string(input) + " are given twice");
                return false;
            }
            weights.emplace_back(input, row);
            continue;
        }
        if (word == "approach" || word == "slope") {
            const bool isLegs = word == "approach";
            // A reference, so setting it after a good read marks the right one of the two
            // statements. A repeated line reports "given twice" even if its numbers are wrong too.
            int& at = isLegs ? legsLine : slopeLine;
            if (!ReadAll(in, isLegs ? legs : slope, isLegs ? 4 : 2) || at) {
                error = LineError(number,
                                  at ? "the " + word + " is given twice"
                                     : (isLegs ? "is not \"approach L0 L1 L2 L3\"" : "is not \"slope BREAK DELAY\""));
                return false;
            }
            at = number;
            continue;
        }
        KitAIMember m;
        // ENGAGE goes straight into AI parameter 17. A word that matched none of the tests above
        // ends up here too and gets the message that lists the statements.
        if (word != "member" || !(in >> m.name >> m.data.params[17] >> m.data.topSpeed) || (in >> extra)) {
            error = LineError(
                number, "is not \"member FILE ENGAGE TOPSPEED\", \"param\", \"weights\", \"approach\" or \"slope\"");
            return false;
        }
        // Names are compared exactly, so two that differ only in case count as two members.
        for (const KitAIMember& other : out)
            if (other.name == m.name) {
                error = LineError(number, "the member " + m.name + " is listed twice");
                return false;
            }
        out.push_back(std::move(m));
    }
    // This runs last so that a shared line reaches members listed before and after it alike. A
    // shared "param 17" replaces the ENGAGE of the member lines, and values without a shared line
    // keep their defaults.
    for (KitAIMember& m : out) {
        for (const auto& [index, value] : params) m.data.params[index] = value;
        for (const auto& [input, row] : weights) std::copy(row.begin(), row.end(), m.data.stateWeights[input]);
        if (legsLine) std::copy(legs, legs + 4, m.data.approachLegs);
        if (slopeLine) std::copy(slope, slope + 2, m.data.approachSlope);
    }
    return true;
}
