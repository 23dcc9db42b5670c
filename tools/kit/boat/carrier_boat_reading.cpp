/*
 * Puts a boat's mass and inertia into an existing aero text by replacing four of its tokens. One
 * function lists the positions at which values stand; the other splits the text at line breaks,
 * swaps the tokens and joins them again. The text is changed only after the checks have passed.
 */
#include "tools/kit/boat/carrier_boat_reading.h"

#include <cmath>
#include <cstdio>

namespace {

// Counted from 0: 1 + 1 + 80 + 1 + 1 values come before it, which puts the mass at token 171 and
// the inertia at 173, 175 and 177.
constexpr size_t kMassValue = 84;  // in the boat model's order of values

}  // namespace

std::vector<size_t> BoatReadingValueTokens() {
    std::vector<size_t> values;
    size_t at = 0;
    auto pairs = [&](int count) {
        for (int i = 0; i < count; ++i, at += 2) values.push_back(at + 1);
    };
    pairs(1);  // the view distance
    at += 2;
    values.push_back(at++);  // the station count, without a label
    pairs(8 * 10);
    at += 2;
    values.push_back(at++);  // a coefficient, without a label
    pairs(1 + 4 + 19);
    return values;
}

bool AddBoatReading(float mass, const float (&inertia)[3], std::string& aeroText, std::string& error) {
    std::vector<std::string> tokens;
    for (size_t at = 0; at < aeroText.size();) {
        const size_t end = aeroText.find("\r\n", at);
        if (end == std::string::npos) {
            error = "the aero text does not end its last token with a line break";
            return false;
        }
        tokens.push_back(aeroText.substr(at, end - at));
        at = end + 2;
    }
    const std::vector<size_t> values = BoatReadingValueTokens();
    // The positions rise, so the last one, 215, is the highest. At least 216 tokens are needed,
    // and further ones are kept.
    if (tokens.size() <= values.back()) {
        error = "the aero text is shorter than the boats' reading";
        return false;
    }
    const float numbers[4] = {mass, inertia[0], inertia[1], inertia[2]};
    for (size_t i = 0; i < 4; ++i) {
        if (!std::isfinite(numbers[i])) {
            error = "the boats' mass and inertia must be finite numbers";
            return false;
        }
        char text[48];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(numbers[i]));
        tokens[values[kMassValue + i]] = text;
    }
    aeroText.clear();
    for (const std::string& t : tokens) aeroText += t + "\r\n";
    return true;
}
