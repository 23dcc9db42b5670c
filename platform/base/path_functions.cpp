/*
 * Paths are cut and joined purely as text, while FullPath and FindFirst go through the game path
 * resolver, and FindFirst also asks whether the result exists. FindFirst then reuses SplitPath to
 * keep just the last component of the resolved path.
 */
#include "platform/base/path_functions.h"

#include "platform/base/paths.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    if (path.size() >= 2 && path[1] == ':') {
        parts.drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    size_t nameStart = 0;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i])) nameStart = i + 1;
    parts.dir = std::string(path.substr(0, nameStart));
    std::string_view file = path.substr(nameStart);
    size_t dot = file.rfind('.');
    // Only the last dot counts: "C:\m\a.b.mdf" gives "C:", "\m\", "a.b" and ".mdf". Without a dot
    // the extension is empty.
    if (dot == std::string_view::npos) dot = file.size();
    parts.name = std::string(file.substr(0, dot));
    parts.ext = std::string(file.substr(dot));
    return parts;
}

std::string MakePath(std::string_view drive, std::string_view dir, std::string_view name, std::string_view ext) {
    std::string path(drive);
    path += dir;
    // An empty folder gets no separator, so "C:" and "x" join to "C:x", not to a path from the
    // root.
    if (!dir.empty() && !IsSeparator(dir.back())) path += '\\';
    path += name;
    if (!ext.empty() && ext.front() != '.') path += '.';
    path += ext;
    return path;
}

std::string FullPath(std::string_view path) { return ResolveGamePath(path); }

std::optional<std::string> FindFirst(std::string_view path) {
    std::string full = FullPath(path);
    if (!FileExists(full)) return std::nullopt;
    PathParts parts = SplitPath(full);
    return parts.name + parts.ext;
}

}  // namespace platform
