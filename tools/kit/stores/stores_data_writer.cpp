/*
 * Reads the store tables from a line-based source and writes them as two texts of one token a
 * line. ParseStoresSource fills a KitStoresData, which BuildIntStoreText and BuildExtStoreText
 * then send through a Writer. The Writer remembers only the first error and goes on writing, so
 * the builders need a single check, in Finish. The parser does not test the sign of the values; a
 * negative one is refused when the text is built.
 */
#include "tools/kit/stores/stores_data_writer.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

class Writer {
public:
    // Holds a reference to the caller's string, so tokens land there directly and the string must
    // outlive the Writer.
    explicit Writer(std::string& text) : out(text) {}
    void Token(const std::string& token) {
        // A token is a whole line: an empty one, or one with a tab or line break inside, would
        // shift what follows. Spaces are allowed, as in "Kind 0".
        if (error.empty() && (token.empty() || token.find_first_of("\t\r\n") != std::string::npos))
            error = "\"" + token + "\" is not one token";
        out += token + "\r\n";
    }
    void Value(const std::string& label, float v) {
        Token(label);
        // Written as a negated condition so that a NaN, which fails every ordering comparison, is
        // refused too.
        if (error.empty() && !(std::isfinite(v) && v >= 0.0f)) error = label + " is not a finite number of 0 or more";
        char number[48];
        // Nine significant digits are enough to read back the same float.
        std::snprintf(number, sizeof number, "%.9g", static_cast<double>(v));
        Token(number);
    }
    void Value(const std::string& label, int32_t v) {
        Token(label);
        if (error.empty() && v < 0) error = label + " is below 0";
        Token(std::to_string(v));
    }
    // Must be the last call of a builder: it passes on the stored error and empties the text, so
    // no half-valid table gets out.
    bool Finish(std::string& errorOut) {
        if (error.empty()) return true;
        errorOut = error;
        out.clear();
        return false;
    }

    std::string& out;
    std::string error;
};

// The rest of the line without its surrounding blanks: a row's name.
std::string RestOfLine(std::istringstream& in) {
    std::string rest;
    // A missing name leaves the string empty, which the parser takes as a malformed line.
    std::getline(in >> std::ws, rest);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
    return rest;
}

}  // namespace

bool BuildIntStoreText(const KitStoresData& data, std::string& out, std::string& error) {
    out.clear();
    Writer w(out);
    w.Token("Internal stores");
    // Six tokens a kind, two for the row and two for each value, make 6 * 6 + 1 = 37 with the
    // title.
    for (int k = 0; k < 6; ++k) {
        const KitGunKind& kind = data.kinds[k];
        w.Token("Kind " + std::to_string(k));
        w.Token(kind.name);
        w.Value("Refire interval (s)", kind.refireInterval);
        w.Value("Fuel per round (lb)", kind.fuelCost);
    }
    return w.Finish(error);
}

bool BuildExtStoreText(const KitStoresData& data, std::string& out, std::string& error) {
    out.clear();
    Writer w(out);
    w.Token("External stores");
    // Fourteen tokens a type, two for the row and twelve for its six values, make 8 * 14 + 1 = 113
    // with the title.
    for (int t = 0; t < 8; ++t) {
        const KitStoreType& type = data.types[t];
        w.Token("Type " + std::to_string(t));
        w.Token(type.name);
        w.Value("External fuel (lb)", type.externalFuel);
        w.Value("Rounds", type.rounds);
        w.Value("Rounds per release", type.roundsPerRelease);
        w.Value("Release interval (s)", type.releaseInterval);
        w.Value("Launch speed (ft/s)", type.launchSpeed);
        w.Value("Weight (lb)", type.weight);
    }
    return w.Finish(error);
}

bool ParseStoresSource(const std::string& source, KitStoresData& out, std::string& error) {
    // Starts from the defaults, so rows the source leaves out keep them. After an error, out may
    // already hold the rows read before it.
    out = KitStoresData();
    bool kindSeen[6] = {};
    bool typeSeen[8] = {};
    std::istringstream lines(source);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find returns npos and substr keeps the whole line. A name therefore
        // cannot contain a '#'.
        std::istringstream in(line.substr(0, line.find('#')));
        std::string word;
        if (!(in >> word)) continue;
        const std::string where = "stores source line " + std::to_string(number);
        int row = -1;
        bool ok = false;
        if (word == "kind") {
            KitGunKind kind;
            ok = static_cast<bool>(in >> row >> kind.refireInterval >> kind.fuelCost);
            // The range is tested before row is used as an index, and only when the numbers were
            // read; a failed read falls through to the format message below.
            if (ok && (row < 0 || row >= 6 || kindSeen[row])) {
                error = where + ": kind " + std::to_string(row) + " is outside 0 to 5 or given twice";
                return false;
            }
            // The numbers must be read first, as the name is what remains: in "kind 2 0.05 1.5
            // Long Name" it is "Long Name".
            kind.name = RestOfLine(in);
            ok = ok && !kind.name.empty();
            if (ok) {
                kindSeen[row] = true;
                out.kinds[row] = kind;
            }
        } else if (word == "store") {
            KitStoreType type;
            ok = static_cast<bool>(in >> row >> type.externalFuel >> type.rounds >> type.roundsPerRelease >>
                                   type.releaseInterval >> type.launchSpeed >> type.weight);
            if (ok && (row < 0 || row >= 8 || typeSeen[row])) {
                error = where + ": store type " + std::to_string(row) + " is outside 0 to 7 or given twice";
                return false;
            }
            type.name = RestOfLine(in);
            ok = ok && !type.name.empty();
            if (ok) {
                typeSeen[row] = true;
                out.types[row] = type;
            }
        }
        // Also catches an unknown first word, since neither branch has then set ok.
        if (!ok) {
            error = where +
                    " is not \"kind K INTERVAL FUELCOST NAME\" nor "
                    "\"store T FUEL ROUNDS PERRELEASE INTERVAL SPEED WEIGHT NAME\"";
            return false;
        }
    }
    return true;
}
