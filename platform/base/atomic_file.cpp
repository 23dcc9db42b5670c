#include "platform/base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::atomic<unsigned> nameCounter{0};

// Tries names beside `path` that no other process or thread makes (the process id and a
// counter of this process) until `make` gives the file one; a name that is taken (left by a
// writer that was killed) is stepped over, any other failure ends the search.
template <class Make>
bool MakeUniquelyNamed(const std::string& path, std::string* name, Make make) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = path + "." + std::to_string(getpid()) + "-" + std::to_string(nameCounter++) + ".tmp";
        if (make(name->c_str())) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), folder_(FolderOf(path_)) {
    // An unnamed file needs its /proc name to be given a name at the end.
    fd_ = open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        writePath_ = ProcPath(fd_);
        struct stat st;
        if (stat(writePath_.c_str(), &st) == 0) {
            unnamed_ = true;
            return;
        }
        close(fd_);
    }
    fd_ = -1;
    if (!MakeUniquelyNamed(path_, &writePath_, [this](const char* name) {
            fd_ = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return fd_ >= 0;
        }))
        writePath_.clear();
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    if (!unnamed_) unlink(writePath_.c_str());
}

bool AtomicFile::Write(const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (!failed_ && fd_ >= 0 && size > 0) {
        const ssize_t n = write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            break;
        }
        p += n;
        size -= size_t(n);
    }
    return ok() && !failed_;
}

bool AtomicFile::Commit() {
    if (!ok() || failed_ || fsync(fd_) != 0) {
        Discard();
        return false;
    }
    // An unnamed file gets a name of its own for the moment between link and rename.
    std::string named = writePath_;
    if (unnamed_ && !MakeUniquelyNamed(path_, &named, [this](const char* name) {
            return linkat(AT_FDCWD, writePath_.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
        })) {
        Discard();
        return false;
    }
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!closed || std::rename(named.c_str(), path_.c_str()) != 0) {
        unlink(named.c_str());
        return false;
    }
    const int folder = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    // Some file systems cannot sync a folder at all; the rename is then as lasting as they make it.
    const bool synced = fsync(folder) == 0 || errno == EINVAL;
    close(folder);
    return synced;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
    AtomicFile file(path);
    return file.Write(data, size) && file.Commit();
}

}  // namespace platform
