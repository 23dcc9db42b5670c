/*
 * Converts translation pairs between a loosely written source and the strict table text.
 * ParseTranslationSource only pairs up lines; length and character rules are applied later by
 * BuildTranslationTable, so a source that parses can still be refused there.
 */
#include "tools/kit/translation/translation_table_writer.h"

#include <sstream>

namespace {

// A token in quotes takes two characters more than its text; the reader holds 255.
constexpr size_t kMaxText = 253;

bool CheckToken(const std::string& token, std::string& error) {
    if (token.find_first_of("\t\r\n") != std::string::npos) {
        error = "table text \"" + token + "\" has a tab or a line break (write \\n in a pattern instead)";
        return false;
    }
    if (token.size() > kMaxText) {
        error = "table text \"" + token.substr(0, 40) + "...\" is longer than 253 characters";
        return false;
    }
    if (token == "EndOfTranslationFile") {
        error = "the end token cannot be a pattern or a text";
        return false;
    }
    return true;
}

}  // namespace

bool BuildTranslationTable(const std::vector<TranslationEntry>& entries, std::string& out, std::string& error) {
    out.clear();
    for (const TranslationEntry& e : entries) {
        // The first refused token stops the build and leaves the earlier pairs in `out` without an
        // end token, so `out` is usable only on true.
        if (!CheckToken(e.pattern, error) || !CheckToken(e.text, error)) return false;
        out += "\"" + e.pattern + "\"\r\n\"" + e.text + "\"\r\n";
    }
    out += "EndOfTranslationFile\r\n";
    return true;
}

bool ParseTranslationSource(const std::string& source, std::vector<TranslationEntry>& out, std::string& error) {
    out.clear();
    std::istringstream lines(source);
    std::string line;
    std::vector<std::string> tokens;
    int number = 0;
    int patternLine = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // A line of just two quotes becomes an empty token, which a blank line cannot give because
        // it is skipped. A single quote mark alone stays as text.
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
        // An even count means this line opens a new pair; its number is kept for the error below.
        if (tokens.size() % 2 == 0) patternLine = number;
        tokens.push_back(line);
    }
    if (tokens.size() % 2 != 0) {
        error = "the pattern on line " + std::to_string(patternLine) + " has no text after it";
        return false;
    }
    for (size_t i = 0; i < tokens.size(); i += 2) out.push_back({tokens[i], tokens[i + 1]});
    return true;
}
