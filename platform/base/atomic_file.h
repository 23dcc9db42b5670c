#pragma once
#include <cstddef>
#include <string>

namespace platform {

// A file that takes the place of `path` only once it is written whole. The bytes go to a
// temporary in the same folder that no other writer can name (an unnamed file where the
// file system has them, else a name of this process's own), which Commit syncs and renames
// over `path`, then syncs the folder so that the rename itself lasts. A temporary that is
// not committed is removed; an unnamed one vanishes even when the process is killed.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary could not be made (a missing or read-only folder).
    bool ok() const { return fd_ >= 0; }
    // A name under which code that opens files itself (a library) may write the temporary.
    const std::string& WritePath() const { return writePath_; }
    bool Write(const void* data, size_t size);
    // Puts the temporary in place of the file; false when any step fails, and then the old
    // file is as it was and no temporary is left.
    bool Commit();

private:
    void Discard();

    std::string path_;
    std::string folder_;
    std::string writePath_;
    int fd_ = -1;
    bool unnamed_ = false;
    bool failed_ = false;
};

// Writes `size` bytes as the whole new content of `path` through an AtomicFile.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

}  // namespace platform
