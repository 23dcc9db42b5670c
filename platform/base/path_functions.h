#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The runtime's path functions, as the game uses them to find the file that sits beside
// another one (a model's motion profile beside its model file).

// A path split into its four parts: the drive ("C:" or empty), the folder with its closing
// separator, the name, and the extension with its '.'. '\' and '/' both separate.
struct PathParts {
    std::string drive;
    std::string dir;
    std::string name;
    std::string ext;
};
PathParts SplitPath(std::string_view path);

// Joins the parts, adding a '\' after a folder that lacks one and a '.' before an extension
// that lacks one.
std::string MakePath(std::string_view drive, std::string_view dir, std::string_view name, std::string_view ext);

// The path on disk of a game path (platform::ResolveGamePath): relative paths lie in the data
// tree, and every existing component is matched without case, so "Models\X.MDF" finds
// "models/x.mdf". The old interface refused full paths of 260 characters or more; here a
// full path is as long as the data root makes it, and callers keep it in a string.
std::string FullPath(std::string_view path);

// The name on disk of the file or folder the path names, or nothing when there is none. The
// path is taken as FullPath takes it; it is one name, not a pattern.
std::optional<std::string> FindFirst(std::string_view path);

}  // namespace platform
