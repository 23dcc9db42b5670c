/*
 * Converts overlay messages between two text forms. The parser reads bar-separated source lines
 * into entries, and the builder turns entries into pairs of lines, keeping their order because the
 * position numbers them. Both stop at the first problem and describe it in error. The parser
 * checks only the shape of a line; the length and '#' limits are applied when building.
 */
#include "tools/kit/overlay/overlay_map_writer.h"

#include <sstream>

namespace {

constexpr size_t kMaxText = 50;
constexpr size_t kMaxLine = 79;

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool BuildOverlayMapText(const std::vector<std::string>& header, const std::vector<KitOverlayEntry>& entries,
                         std::string& out, std::string& error) {
    out.clear();
    std::string text;
    auto line = [&](const std::string& l, const std::string& what) {
        // The limit counts the prefix but not the CR LF, so a header has room for 77 characters
        // and a name for 75.
        if (HasLineBreak(l) || l.size() > kMaxLine) {
            error = what + " does not fit on one line of 79 characters";
            return false;
        }
        text += l + "\r\n";
        return true;
    };
    for (const std::string& h : header)
        if (!line("# " + h, "a header line")) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const KitOverlayEntry& e = entries[i];
        const std::string what = "entry " + std::to_string(i) + " (" + e.name + ")";
        if (e.text.size() > kMaxText || e.text.find('#') != std::string::npos) {
            error = what + ": its text must be at most 50 characters without a '#'";
            return false;
        }
        // An empty text still writes its line, which keeps two lines to an entry. A text of 50
        // characters leaves 24 for the comment, as the separator takes 5.
        if (!line("OVL_" + e.name, what) || !line(e.comment.empty() ? e.text : e.text + "   # " + e.comment, what))
            return false;
    }
    out = std::move(text);
    return true;
}

bool ParseOverlaySource(const std::string& source, std::vector<KitOverlayEntry>& entries, std::string& error) {
    entries.clear();
    std::istringstream lines(source);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        // Trimming also drops the CR that getline leaves on a CR LF source, so a blank line there
        // still counts as empty.
        const std::string l = Trimmed(raw);
        if (l.empty() || l[0] == '#') continue;
        const size_t bar = l.find('|');
        if (bar == std::string::npos) {
            error = "overlay source line " + std::to_string(number) + " has no '|' between the name and the text";
            return false;
        }
        KitOverlayEntry e;
        e.name = Trimmed(l.substr(0, bar));
        std::string rest = l.substr(bar + 1);
        const size_t second = rest.find('|');
        if (second != std::string::npos) {
            // Only the first two bars split the line; a later one stays in the comment.
            e.comment = Trimmed(rest.substr(second + 1));
            rest = rest.substr(0, second);
        }
        e.text = Trimmed(rest);
        if (e.name.empty()) {
            error = "overlay source line " + std::to_string(number) + " has no name";
            return false;
        }
        entries.push_back(std::move(e));
    }
    return true;
}
