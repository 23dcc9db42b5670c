/*
 * Keeps the fixed tables of running transfers and the two folders they read and write, and decides
 * which file names are acceptable. The message handlers take a slot, find it again by the id
 * carried in later messages and free it at the end. A download collects its bytes in a numbered
 * work file, which takes its final name only when it is complete. Everything lives in one
 * module-wide object without locking, and pointers to slots lead straight into its arrays.
 */
#include <cctype>
#include <cstring>

#include "net/kernel/net_log.h"
#include "net/online/ftkern.h"
#include "net/online/ftkern_parts.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"

namespace {

struct FileTransferKernel {
    DnloadInfo downloads[kFtSlots];
    UploadInfo uploads[kFtSlots];
    platform::ConfinedFolder transfer;
    platform::ConfinedFolder serve;
};

FileTransferKernel kernel;

// "recv<digits>.tmp" or "head<digits>.tmp": a name the kernel writes and deletes itself.
bool IsWorkFileName(const char* name) {
    // Both tests need four matching characters, so name + 4 is never past the terminator.
    if (std::strncmp(name, "recv", 4) != 0 && std::strncmp(name, "head", 4) != 0) return false;
    const char* p = name + 4;
    // At least one digit is needed: "recv12.tmp" is a work file, "recv.tmp" is not.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    return std::strcmp(p, ".tmp") == 0;
}

// Takes the first free slot, blanks it and numbers it index + 1, so 0 is never a valid id. Null
// when all are in use. The member pointer lets one template serve both slot types.
template <class Slot>
Slot* Alloc(Slot (&slots)[kFtSlots], int Slot::*idField) {
    for (int i = 0; i < kFtSlots; ++i) {
        if (slots[i].inUse) continue;
        slots[i] = Slot();
        slots[i].inUse = true;
        slots[i].*idField = i + 1;
        return &slots[i];
    }
    return nullptr;
}

// The id may come from a message, so its range is tested before it becomes an index: id 1 is
// slots[0]. A slot that is free gives null.
template <class Slot>
Slot* Find(Slot (&slots)[kFtSlots], int id) {
    return id >= 1 && id <= kFtSlots && slots[id - 1].inUse ? &slots[id - 1] : nullptr;
}

}  // namespace

const platform::ConfinedFolder* ftTransferFolder() {
    // Once open, the folder stays open; after a failure the next call tries again.
    if (kernel.transfer.IsOpen()) return &kernel.transfer;
    const std::string path = platform::PlayerDataDir() + "/" + kFtDownloadFolder;
    std::string error;
    if (!kernel.transfer.Open(path, true, &error)) {
        FT_LOG(NET_ERROR, "Cannot use the download folder %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return &kernel.transfer;
}

const platform::ConfinedFolder* ftServeFolder() {
    const std::string& path = platform::Settings::Get().Value(platform::kSettingOnlineServeDir);
    if (path.empty()) return nullptr;
    // The setting is read on each call, so a changed path reopens the folder in the same object.
    if (kernel.serve.IsOpen() && kernel.serve.Path() == path) return &kernel.serve;
    std::string error;
    if (!kernel.serve.Open(path, false, &error)) {
        FT_LOG(NET_ERROR, "Cannot use the serve folder %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return &kernel.serve;
}

// Accepts a single file name that stays inside its folder and does not clash with a work file.
bool ftIsPlainName(const char* name) {
    const size_t length = strnlen(name, kFtNameBytes);
    // With 80 name bytes, 78 characters pass and 79 do not. The leading dot rules out "." and
    // hidden files.
    if (length == 0 || length >= size_t(kFtNameBytes - 1) || name[0] == '.') return false;
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return false;
    // Two dots are refused anywhere, so "a..b" fails too.
    if (std::strstr(name, "..")) return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Besides separators this stops line breaks, which would split the destination's line in
        // the resume header.
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return !IsWorkFileName(name);
}

DnloadInfo* ftAllocDownload() { return Alloc(kernel.downloads, &DnloadInfo::id); }
UploadInfo* ftAllocUpload() { return Alloc(kernel.uploads, &UploadInfo::id); }
DnloadInfo* ftFindDownload(int id) { return Find(kernel.downloads, id); }
UploadInfo* ftFindUpload(int id) { return Find(kernel.uploads, id); }
// Resetting also closes the stream and drops the callback, but leaves the work files on disk.
void ftFreeDownload(DnloadInfo* download) { *download = DnloadInfo(); }
void ftFreeUpload(UploadInfo* upload) { *upload = UploadInfo(); }

// Gives a bare name, which callers resolve through the download folder.
std::string ftMakeTempPath(const char* pattern, int id) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, id);
    return name;
}

void ftDeleteTempFiles(const DnloadInfo* download) {
    const platform::ConfinedFolder* folder = ftTransferFolder();
    if (!folder) return;
    folder->Remove(ftMakeTempPath(kFtDataPattern, download->id));
    folder->Remove(ftMakeTempPath(kFtHeaderPattern, download->id));
}

bool ftWriteResumeHeader(const DnloadInfo* download) {
    const platform::ConfinedFolder* folder = ftTransferFolder();
    if (!folder) return false;
    platform::ConfinedFolder::File header = folder->OpenFile(ftMakeTempPath(kFtHeaderPattern, download->id), "wb");
    if (!header) return false;
    std::fprintf(header.get(), "%s\n%s\n%d\n%d\n%d\n%d\n", download->sourceName, download->destName,
                 download->interval, download->blockSize, download->fileTime, download->fileSize);
    // fprintf only fills a buffer, so a full disk may not show before the flush.
    return std::fflush(header.get()) == 0 && !std::ferror(header.get());
}

// Flushes, closes and renames the data file. The slot stays in use and is the caller's to free.
bool ftFinishDownload(DnloadInfo* download) {
    const platform::ConfinedFolder* folder = ftTransferFolder();
    if (!folder) return false;
    FILE* data = download->file.get();
    // Write errors are looked for before the reset, after which the stream can no longer be asked.
    const bool written = data && std::fflush(data) == 0 && !std::ferror(data);
    download->file.reset();
    // One rename puts the whole file under its name, replacing an older copy.
    if (!written || !folder->Rename(ftMakeTempPath(kFtDataPattern, download->id), download->destName)) {
        FT_LOG(NET_ERROR, "Could not finish the download of %s", download->destName);
        ftDeleteTempFiles(download);
        return false;
    }
    // The data file has moved to its final name, so the header is the only work file left.
    folder->Remove(ftMakeTempPath(kFtHeaderPattern, download->id));
    return true;
}

// Progress callbacks are not told. The work files of a cut-off download remain until a later
// download with the same slot id overwrites or deletes them.
void ftConnectionClosed(int connection) {
    for (DnloadInfo& download : kernel.downloads)
        if (download.inUse && download.connection == connection) ftFreeDownload(&download);
    for (UploadInfo& upload : kernel.uploads)
        if (upload.inUse && upload.connection == connection) ftFreeUpload(&upload);
}

void ftResetForTests() {
    for (DnloadInfo& download : kernel.downloads) ftFreeDownload(&download);
    for (UploadInfo& upload : kernel.uploads) ftFreeUpload(&upload);
    kernel.transfer.Close();
    kernel.serve.Close();
}
