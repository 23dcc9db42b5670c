#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Profile (INI) files as the motion profiles are written: "[section]" lines, "key = value"
// lines, and comment lines whose first non-blank character is ';' (only those: a ';' later on
// a line belongs to the value). Section and key names compare without case; the first
// section of a name and the first key of a name in it win. Blanks around names and values
// are trimmed. The file is a path on disk, read anew on every call.

// The value of the key, or `fallback` when the file, the section or the key is missing. Like
// the fixed buffers of the old interface, the result is cut to bufferSize - 1 characters.
std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback, size_t bufferSize);

// The key's value read as an integer: leading blanks, an optional '-', then the digits up to
// the first other character (none gives 0; values beyond 32 bits are held at the limits). A
// missing file, section or key, or an empty value, gives `fallback`.
int ReadProfileInt(const std::string& path, std::string_view section, std::string_view key, int fallback);

}  // namespace platform
