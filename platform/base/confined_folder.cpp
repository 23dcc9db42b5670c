/*
 * Open holds a descriptor of the folder, and the file operations resolve their names against that
 * descriptor, not against the stored path, so they stay in the same folder even if it is renamed
 * meanwhile. Each of them first checks that the folder is open and that the name is a single
 * component. A File owns its own descriptor and outlives Close.
 */
#include "platform/base/confined_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

bool SingleName(std::string_view name) {
    // An embedded NUL is refused because the system calls take C strings: "a\0b" would pass as one
    // name here but reach the file "a".
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool MakeFolders(const std::string& path, mode_t mode) {
    for (size_t i = 1; i <= path.size(); ++i) {
        // Acts only at a '/' or at the end, so "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4.
        // Existing components pass through EEXIST.
        if (i < path.size() && path[i] != '/') continue;
        const std::string partial = path.substr(0, i);
        if (mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return true;
}

void Fill(const struct stat& st, ConfinedFolder::FileInfo* info) {
    if (!info) return;
    info->size = int64_t(st.st_size);
    info->modified = int64_t(st.st_mtime);
}

}  // namespace

ConfinedFolder::~ConfinedFolder() { Close(); }

bool ConfinedFolder::Open(const std::string& path, bool create, std::string* error) {
    // The previous folder is given up first, so a failed Open leaves the object closed.
    Close();
    if (path.empty()) {
        *error = "no folder is set";
        return false;
    }
    if (create && !MakeFolders(path, 0700)) {
        *error = std::strerror(errno);
        return false;
    }
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        *error = std::strerror(errno);
        return false;
    }
    path_ = path;
    return true;
}

void ConfinedFolder::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    path_.clear();
}

bool ConfinedFolder::Stat(std::string_view name, FileInfo* info) const {
    struct stat st;
    if (fd_ < 0 || !SingleName(name) || fstatat(fd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
        return false;
    Fill(st, info);
    return true;
}

ConfinedFolder::File ConfinedFolder::OpenFile(std::string_view name, const char* mode, FileInfo* info) const {
    if (fd_ < 0 || !SingleName(name)) return nullptr;
    const std::string_view m(mode);
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if (m == "rb") flags |= O_RDONLY;
    else if (m == "wb") flags |= O_WRONLY | O_CREAT | O_TRUNC;
    else if (m == "ab") flags |= O_WRONLY | O_CREAT | O_APPEND;
    else return nullptr;
    // Non-blocking, so that a fifo put under the name cannot hold the open; a regular file
    // ignores the flag once open.
    const int fd = openat(fd_, std::string(name).c_str(), flags, 0600);
    if (fd < 0) return nullptr;
    struct stat st;
    // The type is checked on the opened descriptor, not on the name, so replacing the name
    // afterwards cannot change what was checked.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    Fill(st, info);
    File file(fdopen(fd, mode));
    // When fdopen fails the descriptor still belongs to this function; on success fclose closes
    // it.
    if (!file) close(fd);
    return file;
}

bool ConfinedFolder::Rename(std::string_view from, std::string_view to) const {
    return fd_ >= 0 && SingleName(from) && SingleName(to) &&
           renameat(fd_, std::string(from).c_str(), fd_, std::string(to).c_str()) == 0;
}

bool ConfinedFolder::Remove(std::string_view name) const {
    if (fd_ < 0 || !SingleName(name)) return false;
    return unlinkat(fd_, std::string(name).c_str(), 0) == 0 || errno == ENOENT;
}

}  // namespace platform
