/*
 * Looks up single values in INI text on disk. Both public readers go through FindValue, which
 * walks the lines in order and stops at the first match, so no state passes from one call to the
 * next. Its optional result keeps a key with an empty value apart from a missing one:
 * ReadProfileString returns the empty value, while ReadProfileInt gives the fallback for both.
 */
#include "platform/base/profile_file_reader.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/base/runtime.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    // The views are copied because they need not end in a NUL, and StrICmp reads until it meets
    // one.
    return StrICmp(std::string(a).c_str(), std::string(b).c_str()) == 0;
}

// The value of the first key of that name in the first section of that name, if any.
std::optional<std::string> FindValue(const std::string& path, std::string_view section, std::string_view key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();

    bool seenSection = false;
    bool inSection = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // The file is opened in binary mode, so a '\r' before the line end is still there; Trim
        // takes it off along with the blanks.
        std::string_view line = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // A later section of the same name is not seen: the first one answers.
            if (inSection) return std::nullopt;
            size_t close = line.find(']');
            // The name starts after the '[', hence the length close - 1. Without a ']' the rest of
            // the line is the name, so "[Gun" and "[ Gun ]" both give "Gun".
            std::string_view name =
                Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            inSection = !seenSection && SameName(name, section);
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection) continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // Only the first '=' divides the line: "a = b=c" has the value "b=c".
        if (SameName(Trim(line.substr(0, equals)), key)) return std::string(Trim(line.substr(equals + 1)));
    }
    return std::nullopt;
}

}  // namespace

std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback, size_t bufferSize) {
    std::optional<std::string> value = FindValue(path, section, key);
    std::string result = value ? *value : std::string(fallback);
    // One place is kept for the NUL of a fixed buffer: size 8 leaves 7 characters, sizes 0 and 1
    // leave none. The cut applies to the fallback as well.
    const size_t room = bufferSize == 0 ? 0 : bufferSize - 1;
    if (result.size() > room) result.resize(room);
    return result;
}

int ReadProfileInt(const std::string& path, std::string_view section, std::string_view key, int fallback) {
    std::optional<std::string> value = FindValue(path, section, key);
    if (!value || value->empty()) return fallback;
    std::string_view text = *value;  // trimmed already: leading blanks are gone
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        magnitude = magnitude * 10 + (c - '0');
        // Held at 2147483648, one past INT_MAX, so that a leading '-' can still reach the lowest
        // int; holding it at each digit also keeps the multiplication far from 64-bit overflow.
        if (magnitude > int64_t{INT_MAX} + 1) magnitude = int64_t{INT_MAX} + 1;
    }
    int64_t result = negative ? -magnitude : magnitude;
    if (result > INT_MAX) result = INT_MAX;
    return static_cast<int>(result);
}

}  // namespace platform
