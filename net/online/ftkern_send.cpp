// The source side: files the server fetches from the serve folder, and their sizes and times.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "net/kernel/net_log.h"
#include "net/online/ftkern.h"
#include "net/online/ftkern_parts.h"

namespace {

// Sizes and times travel as signed 32-bit numbers.
bool FitsTheWire(const platform::ConfinedFolder::FileInfo& info) {
    // A size of 2147483647 still passes; one byte more would turn negative in the casts to
    // int32_t, and the receiving side refuses negative sizes.
    return info.size <= INT32_MAX && info.modified >= INT32_MIN && info.modified <= INT32_MAX;
}

// A file the client serves: a plain name of a regular file in the serve folder, never a link.
bool Served(const std::string& name, platform::ConfinedFolder::FileInfo* info) {
    const platform::ConfinedFolder* folder = ftServeFolder();
    // The order matters: the name is checked before the disk is touched, and FitsTheWire reads
    // what Stat has just filled in.
    return folder && ftIsPlainName(name.c_str()) && folder->Stat(name, info) && FitsTheWire(*info);
}

}  // namespace

// Answers with a status, then time, then size. No slot is taken, since the transfer begins only
// with ftOnStartDnload.
int ftOnDnloadRequest(int connection, NetMsg* message) {
    const int downloadId = int(message->slot[0]);
    platform::ConfinedFolder::FileInfo info;
    if (Served(ftText(*message, 1), &info))
        ftSendDnloadResponse(connection, downloadId, 0, int32_t(info.modified), int32_t(info.size));
    else
        ftSendDnloadResponse(connection, downloadId, kFtMissing, 0, 0);
    return 0;
}

// Size comes before time here, the reverse of the download answer. A file that is not served is
// reported as 0 and 0.
int ftOnSendFileInfoRequest(int connection, NetMsg* message) {
    platform::ConfinedFolder::FileInfo info;
    if (Served(ftText(*message, 0), &info))
        ftSendFileInfoResponse(connection, int32_t(info.size), int32_t(info.modified));
    else
        ftSendFileInfoResponse(connection, 0, 0);
    return 0;
}

int ftOnStartDnload(int connection, NetMsg* message) {
    const int downloadId = int(message->slot[0]);
    const int uploadId = int(message->slot[1]);
    const int32_t blockSize = ftSigned(*message, 3);
    const int64_t firstBlock = ftSigned(*message, 4);
    const std::string name = ftText(*message, 5);
    FT_LOG(NET_INFO, "Starting Upload  FD %d %s", connection, name.c_str());
    // Slot ids start at 1, which leaves 0 free to mean a new upload; another id restarts a slot
    // that exists.
    UploadInfo* upload = uploadId == 0 ? ftAllocUpload() : ftFindUpload(uploadId);
    // A slot held by a different connection counts as not found.
    if (upload && uploadId != 0 && upload->connection != connection) upload = nullptr;
    if (!upload) {
        FT_LOG(NET_ERROR, "Out of uploads");
        return 0;
    }
    upload->file.reset();
    upload->connection = connection;
    upload->remoteId = downloadId;
    upload->interval = int32_t(message->slot[2]);
    upload->blockSize = blockSize;
    name.copy(upload->path, kFtNameBytes - 1);
    // A reused slot may hold a longer name: "ab.txt" copied over "longer.txt" would read
    // "ab.txt.txt" without this terminator.
    upload->path[std::min(name.size(), size_t(kFtNameBytes - 1))] = '\0';
    upload->nextBlock = firstBlock;
    // Checked before the offset is worked out, so that it cannot be negative.
    if (blockSize < 1 || blockSize > kFtMaxBlockBytes || firstBlock < 0) {
        FT_LOG(NET_ERROR, "Refused a fetch with block size %d from block %d", blockSize, int(firstBlock));
        ftFreeUpload(upload);
        return 0;
    }
    platform::ConfinedFolder::FileInfo info;
    // The peer may start without having asked for the file first, so the name goes through the
    // full check here too.
    if (!Served(name, &info)) {
        FT_LOG(NET_DEBUG, "Cannot stat file: %s", upload->path);
        ftFreeUpload(upload);
        return 0;
    }
    // The file may have changed since the check above, so info is taken again from the open and
    // its range tested once more.
    upload->file = ftServeFolder()->OpenFile(name, "rb", &info);
    const int64_t offset = firstBlock * blockSize;
    if (!upload->file || !FitsTheWire(info)) {
        FT_LOG(NET_ERROR, "Could not open file %s", upload->path);
        ftFreeUpload(upload);
        return 0;
    }
    // An offset equal to the size is allowed and sends one empty block: with 1000 bytes in blocks
    // of 500, block 2 passes and block 3 is refused. Comparing first also keeps the offset within
    // 32 bits for the cast to long.
    if (offset > info.size || std::fseek(upload->file.get(), long(offset), SEEK_SET) != 0) {
        FT_LOG(NET_ERROR, "Block %d lies past the end of %s", int(firstBlock), upload->path);
        ftFreeUpload(upload);
        return 0;
    }
    upload->size = info.size;
    upload->sent = offset;
    ftReport(upload->progress, upload->user, kFtStarted, upload->path);
    // Up to kFtWindow blocks go out before any acknowledgement; after that ftOnDataAck sends one
    // for each that comes in. A result of 1 leaves the slot in use until the last block is
    // acknowledged.
    for (int i = 0; i < kFtWindow; ++i) {
        const int sent = ftSendNextBlock(upload);
        if (sent < 0) ftFreeUpload(upload);
        if (sent != 0) break;
    }
    return 0;
}

// Returns 0 when more remains, 1 after the last block and -1 on failure, when the caller must free
// the slot. A file of 1000 bytes in blocks of 400 goes out as 400, 400 and 200; one of 800 bytes
// ends with a full block and no empty one after it.
int ftSendNextBlock(UploadInfo* upload) {
    if (!upload->file) return -1;
    const bool last = upload->sent + upload->blockSize >= upload->size;
    const uint32_t count = uint32_t(last ? upload->size - upload->sent : upload->blockSize);
    NetMsg m = ftMessage(ftFILE_DATA);
    // Reads straight into the message behind its four leading fields. A short read, as when the
    // file shrank after it was opened, ends the upload.
    if (std::fread(&m.slot[4], 1, count, upload->file.get()) != count) {
        FT_LOG(NET_ERROR, "BytesRead does not match BlockSize");
        return -1;
    }
    m.slot[0] = uint32_t(upload->remoteId);
    m.slot[1] = uint32_t(upload->id);
    m.slot[2] = uint32_t(upload->nextBlock);
    m.slot[3] = count;
    SendMsg(upload->connection, &m);
    ++upload->nextBlock;
    upload->sent += count;
    if (!last) return 0;
    // A closed file tells ftOnDataAck that everything was sent and only acknowledgements are
    // outstanding.
    upload->file.reset();
    return 1;
}

int ftOnDataAck(int connection, NetMsg* message) {
    UploadInfo* upload = ftFindUpload(int(message->slot[0]));
    if (!upload || upload->connection != connection) {
        FT_LOG(NET_ERROR, "Upload info Not found for DataAck");
        return 0;
    }
    if (upload->file) {
        // While the file is open, an acknowledgement of whatever block releases the next one; its
        // number is not looked at.
        if (ftSendNextBlock(upload) < 0) {
            ftFreeUpload(upload);
            return 0;
        }
        const int percent = ftPercent(upload->sent, upload->size);
        // The interval is tested first because a remainder by 0 is undefined.
        if (upload->interval > 0 && upload->nextBlock % upload->interval == 0 && percent >= 0)
            ftReport(upload->progress, upload->user, kFtProgress, std::to_string(percent).c_str());
        return 0;
    }
    // The earlier blocks of the window are acknowledged first and are passed over: after blocks 0
    // to 2, nextBlock is 3 and only the answer for block 2 completes the upload.
    if (ftSigned(*message, 1) == upload->nextBlock - 1) {
        FT_LOG(NET_INFO, "Upload Complete FD %d %s", connection, upload->path);
        ftReport(upload->progress, upload->user, kFtFinished, upload->path);
        ftFreeUpload(upload);
    }
    return 0;
}
