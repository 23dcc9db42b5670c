#include "platform/base/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/runtime.h"
#include "platform/base/settings.h"

namespace platform {
namespace {

// The components of a path with "." and empty ones dropped and each ".." taking back the one
// before it; nothing when a ".." would climb above the path's folder (for a player-data path,
// above its leading "PlayerData").
std::optional<std::vector<std::string>> SplitComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    bool climbs = false;
    size_t floor = 0;
    auto flush = [&] {
        if (current == "..") {
            if (parts.size() <= floor)
                climbs = true;
            else
                parts.pop_back();
        } else if (!current.empty() && current != ".") {
            parts.push_back(current);
            // Below "PlayerData" the player's folder is the root.
            if (parts.size() == 1 && StrICmp(current.c_str(), "PlayerData") == 0) floor = 1;
        }
        current.clear();
    };
    for (char c : path) {
        if (c == '\\' || c == '/')
            flush();
        else
            current += c;
    }
    flush();
    if (climbs) return std::nullopt;
    return parts;
}

// The name in dir that equals name under case-insensitive comparison; an exact match wins.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
    if (FileExists(dir + "/" + name)) return name;
    DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
    if (!d) return name;
    std::string found = name;
    while (dirent* e = readdir(d)) {
        if (StrICmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string Join(std::string base, const std::vector<std::string>& parts, size_t from) {
    for (size_t i = from; i < parts.size(); ++i) {
        std::string name = MatchInDirectory(base, parts[i]);
        base += "/" + name;
    }
    return base;
}

bool MakeDirs(const std::string& path) {
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            partial = path.substr(0, i);
            if (mkdir(partial.c_str(), 0755) != 0 && !FileExists(partial)) return false;
        }
    }
    return true;
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string DataRoot() {
    // Absolute from here on: a path resolved under the root can be resolved once more (a
    // model's motion profile is found beside the model's full path), and a relative root would
    // then be put in front of it a second time.
    std::string root = Settings::Get().Value(kSettingDataRoot);
    if (root.empty() || root[0] == '/') return root;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return root;
    return std::string(cwd) + "/" + root;
}

std::string PlayerDataDir() {
    std::string dir = Settings::Get().Value(kSettingPlayerData);
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::string base = (xdg && *xdg) ? xdg : std::string(home ? home : ".") + "/.local/share";
        dir = base + "/vavezurodu/PlayerData";
    }
    MakeDirs(dir);
    return dir;
}

std::string ResolveGamePath(std::string_view gamePath) {
    bool absolute = !gamePath.empty() && gamePath[0] == '/';
    std::optional<std::vector<std::string>> split = SplitComponents(gamePath);
    if (!split) {
        LogLine("refused the game path \"%s\": it climbs above its folder", std::string(gamePath).c_str());
        return "";
    }
    const std::vector<std::string>& parts = *split;
    if (absolute) return Join("", parts, 0);
    if (!parts.empty() && StrICmp(parts[0].c_str(), "PlayerData") == 0) return Join(PlayerDataDir(), parts, 1);
    return Join(DataRoot(), parts, 0);
}

bool CheckDataRoot(std::string* error) {
    const std::string root = DataRoot();
    auto fail = [&](const std::string& why) {
        *error = "The data tree \"" + root + "\" (setting data_root, VZ_DATA_ROOT) cannot be used: " + why + ".";
        return false;
    };
    if (root.empty()) return fail("no folder is set");
    struct stat st;
    if (stat(root.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return fail("it is not a folder");
    DIR* d = opendir(root.c_str());
    if (!d) return fail(std::strerror(errno));
    closedir(d);
    const std::string tree = root + "/" + MatchInDirectory(root, "SkyrendData");
    if (stat(tree.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail("it holds no SkyrendData folder");
    return true;
}

std::string UnreadableReason(const std::string& path) {
    if (path.empty()) return std::strerror(ENOENT);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (access(path.c_str(), R_OK) != 0) return std::strerror(errno);
    return "";
}

void LogOpenFailure(const std::string& path) {
    const std::string reason = UnreadableReason(path);
    LogLine("cannot open %s: %s", path.empty() ? "(no path)" : path.c_str(),
            reason.empty() ? "it could not be read" : reason.c_str());
}

}  // namespace platform
