#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A folder whose files are reached by single names only: every file is opened relative to the
// folder itself and never through a symbolic link, so no name reaches a file outside it, even
// when a link inside the folder points out of it. Names with a '/' or that are "." or ".."
// are refused by every operation.
class ConfinedFolder {
public:
    struct FileInfo {
        int64_t size = 0;
        int64_t modified = 0;  // seconds since 1970
    };
    struct CloseFile {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<FILE, CloseFile>;

    ConfinedFolder() = default;
    ~ConfinedFolder();
    ConfinedFolder(const ConfinedFolder&) = delete;
    ConfinedFolder& operator=(const ConfinedFolder&) = delete;

    // Opens the folder at `path`; with `create` a missing folder is made with mode 0700 (its
    // parents as well). False, with the system's reason in `error`, when it cannot be opened.
    bool Open(const std::string& path, bool create, std::string* error);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // A regular file's size and time; false for a missing name, a link, a folder or a device.
    bool Stat(std::string_view name, FileInfo* info) const;
    // Opens a regular file with a stdio mode of "rb", "wb" (created with mode 0600, emptied)
    // or "ab" (created, appended); `info` gets what the opened file holds. Null for a refused
    // name, a link, anything but a regular file, or a system failure.
    File OpenFile(std::string_view name, const char* mode, FileInfo* info = nullptr) const;
    // Renames inside the folder, replacing `to` in one step.
    bool Rename(std::string_view from, std::string_view to) const;
    // Removes a file (a link itself, never what it points to); true when none is left.
    bool Remove(std::string_view name) const;

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace platform
