#include "platform/base/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "platform/base/runtime.h"
#include "platform/base/settings.h"

namespace platform {
namespace {

std::vector<std::string> SplitComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    auto flush = [&] {
        if (!current.empty() && current != ".") parts.push_back(current);
        current.clear();
    };
    for (char c : path) {
        if (c == '\\' || c == '/') flush();
        else current += c;
    }
    flush();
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

std::string DataRoot() { return Settings::Get().Value(kSettingDataRoot); }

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
    std::vector<std::string> parts = SplitComponents(gamePath);
    if (absolute) return Join("", parts, 0);
    if (!parts.empty() && StrICmp(parts[0].c_str(), "PlayerData") == 0) return Join(PlayerDataDir(), parts, 1);
    return Join(DataRoot(), parts, 0);
}

}  // namespace platform
