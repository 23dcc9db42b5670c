/*
 * Looks up the effective user's name in the password database, unless an override is set, and
 * copies it out only when it fits whole with its terminator.
 */
#include "platform/base/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {
std::string overrideName;

std::string LoginName() {
    if (!overrideName.empty()) return overrideName;
    // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
    long room = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(room > 0 ? room : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also gives 0, but with found null.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return {};
}
}  // namespace

bool SystemUserName(char* out, size_t size) {
    const std::string name = LoginName();
    if (name.empty() || name.size() + 1 > size) return false;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return true;
}

void OverrideSystemUserName(const std::string& name) { overrideName = name; }

}  // namespace platform
