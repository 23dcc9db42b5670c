#pragma once
#include <cstdint>
#include <string>

#include "net/kernel/pk_kern.h"
#include "platform/base/confined_folder.h"

// The file-transfer kernel: files move over a packet-kernel connection in numbered blocks of
// message group 6. The client never starts a transfer; it answers what the game server asks:
// a push (upload request) lands in the download folder, a fetch (download request and start)
// and a file-info request are served from the serve folder, and nothing else is read or
// written. A receiver writes "recv<id>.tmp" and a resume header "head<id>.tmp" beside it and
// renames the finished file over its destination; a source keeps five blocks in flight.
//
// Every name from the wire is a plain base name inside one of the two folders, and every
// size, block number and interval is checked before it positions, divides or writes. Each
// failure ends its transfer and frees its slot; a transfer cut off by the close of its
// connection keeps its work files.

inline constexpr uint32_t kFtGroup = 6;

enum FtMsgId : uint32_t {
    ftDNLOAD_REQUEST,
    ftDNLOAD_RESPONCE,
    ftSTART_DNLOAD,
    ftUPLOAD_REQUEST,
    ftUPLOAD_RESPONCE,
    ftFILE_DATA,
    ftDATA_ACK,
    ftDISPLAY_FILE,
    ftVERSION_DOWNLOAD_REQUEST,
    ftVERSION_DOWNLOAD_RESPONSE,
    ftSEND_FILE_INFO_REQUEST,
    ftSEND_FILE_INFO_RESPONSE,
    kFtMessages
};

inline constexpr int kFtSlots = 200;
// The most a ftFILE_DATA block carries.
inline constexpr int32_t kFtMaxBlockBytes = 768;
inline constexpr int kFtWindow = 5;
// A name field holds 79 characters and a terminator.
inline constexpr int kFtNameBytes = 80;
// ftUPLOAD_RESPONCE's status of a refused push.
inline constexpr int kFtRefused = 21;
// ftDNLOAD_RESPONCE's status of a file the client does not serve.
inline constexpr int kFtMissing = 1;
// Blocks between two rewrites of a resume header.
inline constexpr int kFtHeaderEvery = 10;
// The work files of download slot n: the data received so far and its resume header.
inline constexpr const char* kFtDataPattern = "recv%d.tmp";
inline constexpr const char* kFtHeaderPattern = "head%d.tmp";
// The folder of PlayerData that pushed files and work files go to.
inline constexpr const char* kFtDownloadFolder = "downloads";
inline constexpr const char* kFtVersionsMissing = "Could not open the versions file.\nYour game has not been updated.";

// A slot's progress report: code, text (the file, or the percent done), the slot's user value.
enum FtProgressCode {
    kFtFinished = 0,
    kFtProgress = 1,
    kFtSourceMissing = 2,
    kFtSourceChanged = 4,
    kFtTempFileFailed = 5,
    kFtStarted = 6,
};
using FtProgress = void (*)(int code, const char* text, void* user);

// A download slot: this client receives. Ids are 1..200, the slot index + 1.
struct DnloadInfo {
    bool inUse = false;
    int id = 0;
    int remoteId = 0;
    int connection = 0;
    int32_t interval = 0;   // blocks between progress reports of the source
    int32_t blockSize = 0;  // bytes, 1..768
    char sourceName[kFtNameBytes] = {};
    char destName[kFtNameBytes] = {};
    platform::ConfinedFolder::File file;
    bool announced = false;  // the source has answered with a time and size
    int32_t fileTime = 0;    // seconds since 1970, as the source announced it
    int32_t fileSize = 0;    // bytes
    int64_t received = 0;
    int64_t nextBlock = 0;
    FtProgress progress = nullptr;
    void* user = nullptr;
};

// An upload slot: this client is the source of a fetch.
struct UploadInfo {
    bool inUse = false;
    int remoteId = 0;
    int id = 0;
    int connection = 0;
    int32_t interval = 0;
    int32_t blockSize = 0;
    char path[kFtNameBytes] = {};  // the name inside the serve folder
    platform::ConfinedFolder::File file;
    int64_t nextBlock = 0;
    int64_t size = 0;
    int64_t sent = 0;
    FtProgress progress = nullptr;
    void* user = nullptr;
};

// Registers group 6 with its handlers: 0, or -1 when the packet kernel refuses the table.
int ftInit();

int ftOnDnloadRequest(int connection, NetMsg* message);
int ftOnDnloadResponse(int connection, NetMsg* message);
int ftOnStartDnload(int connection, NetMsg* message);
int ftOnUploadRequest(int connection, NetMsg* message);
int ftOnFileData(int connection, NetMsg* message);
int ftOnDataAck(int connection, NetMsg* message);
int ftOnVersionDownloadRequest(int connection, NetMsg* message);
int ftOnVersionDownloadResponse(int connection, NetMsg* message);
int ftOnSendFileInfoRequest(int connection, NetMsg* message);
int ftOnSendFileInfoResponse(int connection, NetMsg* message);

// The senders: the frame's length, or 0 when nothing was sent.
int ftSendDnloadRequest(int connection, int downloadId, const char* name);
int ftSendDnloadResponse(int connection, int downloadId, int status, int32_t time, int32_t size);
int ftSendStartDnload(int connection, int downloadId, int uploadId, int32_t interval, int32_t blockSize,
                      int64_t firstBlock, const char* name);
int ftSendUploadResponse(int connection, int status, int uploadId);
int ftSendDataAck(int connection, int uploadId, int64_t block);
int ftSendVersionDownloadResponse(int connection, int status, const char* file, const char* text);
int ftSendFileInfoResponse(int connection, int32_t size, int32_t time);
// Sends the slot's next block: 1 when it was the last (the file is then closed), 0 when more
// remain, -1 when the file could not be read (nothing was sent; the caller ends the upload).
int ftSendNextBlock(UploadInfo* upload);

// The first free slot, fresh and in use with its id; null when all 200 are taken.
DnloadInfo* ftAllocDownload();
UploadInfo* ftAllocUpload();
// The slot of an id in use; null for any other id.
DnloadInfo* ftFindDownload(int id);
UploadInfo* ftFindUpload(int id);
// Closes the slot's file and makes it free.
void ftFreeDownload(DnloadInfo* download);
void ftFreeUpload(UploadInfo* upload);
// Deletes the slot's work files.
void ftDeleteTempFiles(const DnloadInfo* download);
// Writes the six lines of the slot's resume header: true when they were written whole.
bool ftWriteResumeHeader(const DnloadInfo* download);
// Renames the received file over its destination and deletes the header: true when it did.
bool ftFinishDownload(DnloadInfo* download);
// The name of a work file of a download slot, from "recv%d.tmp" or "head%d.tmp".
std::string ftMakeTempPath(const char* pattern, int id);

// Frees the slots of a connection that closed; the downloads' work files stay on disk.
void ftConnectionClosed(int connection);

// True for a name the kernel takes from the wire: a plain base name of 1 to 78 characters
// without '/', '\', "..", a drive prefix, a leading '.' or control characters, and not one
// of the kernel's own work files. A name of 79 fills its field and may have been cut there.
bool ftIsPlainName(const char* name);

// Tests: free every slot and forget the folders, so the settings are read again.
void ftResetForTests();
