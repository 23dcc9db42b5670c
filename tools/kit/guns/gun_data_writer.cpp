/*
 * Turns the kit's gun source into gun data text by way of KitGunMember. ParseGunSource collects
 * notes and sites under the member named last, checking only the form of each statement.
 * BuildGunDataText then checks the values of every gun and writes the preamble, the marker and the
 * guns' tokens. A source that parses can therefore still be refused when its text is built.
 */
#include "tools/kit/guns/gun_data_writer.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Spaces are allowed inside a token, since tokens are parted by line breaks.
bool OneToken(const std::string& word) { return !word.empty() && word.find_first_of("\t\r\n") == std::string::npos; }

// Nine significant digits are enough to read back the same float: 0.6f is written as 0.600000024,
// 15840 as it stands.
std::string Number(float v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// Checks do not stop at the first failure: a later one overwrites `error`, so the last one found
// is reported. `error` must come in empty, as the result is read from it.
bool CheckGun(const KitGun& g, std::string& error) {
    if (g.name.empty()) error = "a gun needs a name";
    // A word "$END" would end the name early and make the rest of the name read as the side and
    // the values.
    for (const std::string& word : g.name)
        if (!OneToken(word) || word == "$END") error = "the name word \"" + word + "\" is not a plain token";
    if (!OneToken(g.side) || !OneToken(g.kind)) error = "the side and the kind must be one token each";
    for (float v : {g.north, g.east, g.down, g.arcStart, g.arcEnd, g.accuracy, g.reloadTime, g.intervalAtRange,
                    g.intervalAtZero, g.firingRange, g.trackingRange, g.turnRate, g.damageLimit})
        if (!std::isfinite(v)) error = "a value is not a finite number";
    // A magazine of 0 is accepted.
    if (g.magazine < 0 && g.magazine != kGunUnlimited) error = "a magazine below 0 must be -999 (unlimited)";
    // The rate of fire is divided by the firing range.
    if (!(g.firingRange > 0.0f) || !(g.trackingRange > 0.0f)) error = "the ranges must be above 0";
    return error.empty();
}

}  // namespace

bool BuildGunDataText(const std::vector<std::string>& preamble, const std::vector<KitGun>& guns, std::string& out,
                      std::string& error) {
    out.clear();
    error.clear();
    for (const std::string& line : preamble)
        if (line.find("BeginData") != std::string::npos || line.find_first_of("\t\r\n") != std::string::npos) {
            error = "the preamble line \"" + line + "\" holds BeginData or a separator";
            return false;
        }
    // All guns pass before any text is added, so a refusal leaves `out` empty. The gun's number in
    // the error counts from 0.
    for (size_t i = 0; i < guns.size(); ++i)
        if (!CheckGun(guns[i], error)) {
            error = "gun " + std::to_string(i) + ": " + error;
            return false;
        }
    for (const std::string& line : preamble) out += line + "\r\n";
    out += "BeginData\r\n";
    for (const KitGun& g : guns) {
        // The order is the format, as no token carries a label. A gun takes 17 tokens besides its
        // name words, so one named "Gun" fills 18 lines; "$END" marks where a name of varying
        // length stops.
        std::vector<std::string> tokens{Number(g.north), Number(g.east), Number(g.down)};
        tokens.insert(tokens.end(), g.name.begin(), g.name.end());
        tokens.insert(tokens.end(), {"$END", g.side, Number(g.arcStart), Number(g.arcEnd), g.kind, Number(g.accuracy),
                                     std::to_string(g.magazine), Number(g.reloadTime), Number(g.intervalAtRange),
                                     Number(g.intervalAtZero), Number(g.firingRange), Number(g.trackingRange),
                                     Number(g.turnRate), Number(g.damageLimit)});
        for (const std::string& t : tokens) out += t + "\r\n";
    }
    return true;
}

// Members are added to `out` as they are read, so after a refusal it holds those before the bad
// line. A source with no statements succeeds and gives no members.
bool ParseGunSource(const std::string& source, std::vector<KitGunMember>& out, std::string& error) {
    out.clear();
    std::istringstream lines(source);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string text = line.substr(0, line.find('#'));
        std::istringstream in(text);
        std::string word, extra;
        if (!(in >> word)) continue;
        const std::string where = "gun source line " + std::to_string(number) + ": ";
        if (word == "member") {
            KitGunMember m;
            if (!(in >> m.name) || (in >> extra)) {
                error = where + "a member needs its file name alone";
                return false;
            }
            for (const KitGunMember& other : out)
                if (other.name == m.name) {
                    error = where + "the member " + m.name + " is listed twice";
                    return false;
                }
            out.push_back(std::move(m));
            continue;
        }
        if (out.empty()) {
            error = where + "a statement before the first member";
            return false;
        }
        // The text runs to the end of the line or to a '#', without its leading blanks. A bare
        // "note" adds an empty line. A tab inside the text passes here and is refused by
        // BuildGunDataText.
        if (word == "note") {
            std::string rest;
            std::getline(in >> std::ws, rest);
            out.back().preamble.push_back(rest);
        } else if (word == "site") {
            KitGun g;
            std::string name;
            // The magazine is read as an integer: "200.5" would give 200 and leave ".5" as the
            // reload time, which shifts the later values by one, and the number left over at the
            // end refuses the line.
            if (!(in >> name >> g.side >> g.kind >> g.north >> g.east >> g.down >> g.arcStart >> g.arcEnd >>
                  g.accuracy >> g.magazine >> g.reloadTime >> g.intervalAtRange >> g.intervalAtZero >> g.firingRange >>
                  g.trackingRange >> g.turnRate >> g.damageLimit) ||
                (in >> extra)) {
                error = where + "wrong numbers for a site";
                return false;
            }
            // Drops the default name "Gun" before the words are added. Empty parts are skipped, so
            // "East__Gun" gives two words; a name of underscores alone gives none, which CheckGun
            // refuses.
            g.name.clear();
            std::istringstream words(name);
            for (std::string w; std::getline(words, w, '_');)
                if (!w.empty()) g.name.push_back(w);
            out.back().guns.push_back(std::move(g));
        } else {
            error = where + "unknown statement " + word;
            return false;
        }
    }
    return true;
}
