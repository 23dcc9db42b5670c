// The receiving side: a file the server pushes into the download folder.
#include <string>

#include "net/kernel/net_log.h"
#include "net/online/ftkern.h"
#include "net/online/ftkern_parts.h"

namespace {

// Ends a download that failed: its work files go with it.
void Discard(DnloadInfo* download) {
    // The work file names are built from the slot's id, which ftFreeDownload wipes, so the files
    // have to go first.
    ftDeleteTempFiles(download);
    ftFreeDownload(download);
}

void Refuse(int connection, int uploadId) { ftSendUploadResponse(connection, kFtRefused, uploadId); }

// Opens the slot's data file: new at the first answer, else for appending after the bytes
// already received, which must be all it holds.
bool OpenData(DnloadInfo* download, bool fresh) {
    const platform::ConfinedFolder* folder = ftTransferFolder();
    // An earlier answer may have left the stream open; it is closed before the same file is opened
    // again.
    download->file.reset();
    if (!folder) return false;
    platform::ConfinedFolder::FileInfo info;
    // "wb" empties whatever an earlier download left under this slot's name, while "ab" keeps the
    // blocks already written.
    download->file = folder->OpenFile(ftMakeTempPath(kFtDataPattern, download->id), fresh ? "wb" : "ab", &info);
    // On a fresh open received is still 0, so the reported size has to be 0 as well.
    if (download->file && info.size != download->received) download->file.reset();
    return download->file != nullptr;
}

}  // namespace

// Takes the offer of a push and answers it by asking for the file, which then arrives through
// ftOnDnloadResponse and ftOnFileData. A name takes 80 bytes, or 20 slots, so the source starts at
// slot 1, the destination at 21 and the interval at 41. Nothing is opened on disk yet.
int ftOnUploadRequest(int connection, NetMsg* message) {
    const int uploadId = int(message->slot[0]);
    const std::string source = ftText(*message, 1);
    const std::string destination = ftText(*message, 21);
    const int32_t interval = ftSigned(*message, 41);
    const int32_t blockSize = ftSigned(*message, 42);
    // Only the destination is checked: it becomes a file name in the download folder, while the
    // source name is just sent back to the peer.
    if (!ftIsPlainName(destination.c_str())) {
        FT_LOG(NET_ERROR, "Refused a push to an unusable file name");
        Refuse(connection, uploadId);
        return 0;
    }
    // ftOnFileData takes no more than kFtMaxBlockBytes in one message, so a larger block size
    // could not be carried through.
    if (blockSize < 1 || blockSize > kFtMaxBlockBytes) {
        FT_LOG(NET_ERROR, "Refused a push with block size %d", blockSize);
        Refuse(connection, uploadId);
        return 0;
    }
    DnloadInfo* download = ftAllocDownload();
    // The slot is taken before the folder is tried, so it must be given back when the folder
    // fails.
    if (!download || !ftTransferFolder()) {
        if (download) ftFreeDownload(download);
        Refuse(connection, uploadId);
        return 0;
    }
    download->connection = connection;
    download->remoteId = uploadId;
    // string::copy writes no terminator; the last byte of the array stays as the fresh slot has
    // it.
    source.copy(download->sourceName, kFtNameBytes - 1);
    destination.copy(download->destName, kFtNameBytes - 1);
    download->interval = interval;
    download->blockSize = blockSize;
    download->received = 0;
    ftSendDnloadRequest(connection, download->id, download->sourceName);
    return 0;
}

int ftOnDnloadResponse(int connection, NetMsg* message) {
    DnloadInfo* download = ftFindDownload(int(message->slot[0]));
    // Slot ids are small numbers shared by all connections, so the id counts only together with
    // the connection it belongs to.
    if (!download || download->connection != connection) {
        FT_LOG(NET_ERROR, "DnloadInfo Not found");
        return 0;
    }
    const int32_t time = ftSigned(*message, 2);
    const int32_t size = ftSigned(*message, 3);
    if (message->slot[1] != 0) {
        FT_LOG(NET_ERROR, "Download file doesn't exist for download");
        // The report comes before Discard, which wipes the callback and the name it passes.
        ftReport(download->progress, download->user, kFtSourceMissing, download->sourceName);
        Discard(download);
        return 0;
    }
    // A size of 0 is allowed: one block with a count of 0 makes received equal fileSize and
    // finishes the file.
    if (size < 0) {
        FT_LOG(NET_ERROR, "Refused the file size %d of %s", size, download->sourceName);
        Discard(download);
        return 0;
    }
    // The first answer fixes time and size. A later one must repeat both, because the bytes
    // already on disk belong to that state of the file.
    const bool fresh = !download->announced;
    if (fresh) {
        download->announced = true;
        download->fileTime = time;
        download->fileSize = size;
    } else if (time != download->fileTime || size != download->fileSize) {
        ftReport(download->progress, download->user, kFtSourceChanged, download->sourceName);
        Discard(download);
        return 0;
    }
    if (!OpenData(download, fresh)) {
        FT_LOG(NET_ERROR, "Could not open file %s", ftMakeTempPath(kFtDataPattern, download->id).c_str());
        ftReport(download->progress, download->user, kFtTempFileFailed, download->destName);
        Discard(download);
        return 0;
    }
    // Starting at nextBlock lets a repeated answer carry on after the blocks already written.
    ftSendStartDnload(connection, download->id, download->remoteId, download->interval, download->blockSize,
                      download->nextBlock, download->sourceName);
    ftReport(download->progress, download->user, kFtStarted, download->destName);
    return 0;
}

// Writes blocks strictly in order. A block already seen is only acknowledged, and any other block
// than the next one ends the download.
int ftOnFileData(int connection, NetMsg* message) {
    DnloadInfo* download = ftFindDownload(int(message->slot[0]));
    if (!download || download->connection != connection) {
        FT_LOG(NET_ERROR, "Could not find DnloadInfo");
        return 0;
    }
    const int64_t block = ftSigned(*message, 2);
    const uint32_t count = message->slot[3];
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&message->slot[4]);
    // A block seen before is acknowledged again: its acknowledgement may have been lost.
    if (download->file && block >= 0 && block < download->nextBlock) {
        ftSendDataAck(connection, download->remoteId, block);
        return 0;
    }
    // With 900 of 1000 bytes received, a block of 200 would reach 1100 and is refused before
    // anything is written.
    if (!download->file || block != download->nextBlock || count > uint32_t(kFtMaxBlockBytes) ||
        download->received + count > download->fileSize) {
        FT_LOG(NET_ERROR, "Block %d of %s out of order or past its size, download ended", int(block),
               download->destName);
        Discard(download);
        return 0;
    }
    if (std::fwrite(bytes, 1, count, download->file.get()) != count) {
        FT_LOG(NET_ERROR, "Could not write %s", ftMakeTempPath(kFtDataPattern, download->id).c_str());
        Discard(download);
        return 0;
    }
    download->received += count;
    ++download->nextBlock;
    // Block 0 meets this too, so the resume header exists from the first block on. A header that
    // cannot be written does not stop the download.
    if (block % kFtHeaderEvery == 0) {
        ftWriteResumeHeader(download);
        const int percent = ftPercent(download->received, download->fileSize);
        if (percent >= 0) ftReport(download->progress, download->user, kFtProgress, std::to_string(percent).c_str());
    }
    // Sent only after the write succeeded, as it makes the sender go on, and before the slot that
    // holds remoteId is freed.
    ftSendDataAck(connection, download->remoteId, block);
    if (download->received == download->fileSize) {
        if (ftFinishDownload(download))
            ftReport(download->progress, download->user, kFtFinished, download->destName);
        // Freeing is enough here: ftFinishDownload has already renamed or deleted the data file.
        ftFreeDownload(download);
    }
    return 0;
}
