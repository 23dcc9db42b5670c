/*
 * Builds and sends the file-transfer messages and ties each message id to its layout, size and
 * handler. ftInit gives that table to the packet kernel under group 6. A sender starts from
 * ftMessage, fills the slots in the order of the layout string and returns what SendMsg returns.
 * Slot order therefore has to change together with the table row and the code that reads the
 * message. The handlers defined here touch no files.
 */
#include "net/online/ftkern.h"

#include <cstring>

#include "net/kernel/net_log.h"
#include "net/online/ftkern_parts.h"

namespace {

// The size is that of the message in slots of 4 bytes, and the number after s is hexadecimal:
// "bs50" is one slot plus 80 bytes, 84 in all. A new FtMsgId needs its row here, since kFtMessages
// sizes the array and a gap would be left as an empty row.
MsgDef ftMsgTable[kFtMessages] = {
    {ftDNLOAD_REQUEST, "bs50", "ftDNLOAD_REQUEST", 84, ftOnDnloadRequest},
    {ftDNLOAD_RESPONCE, "bbll", "ftDNLOAD_RESPONCE", 16, ftOnDnloadResponse},
    {ftSTART_DNLOAD, "bbblls50", "ftSTART_DNLOAD", 100, ftOnStartDnload},
    {ftUPLOAD_REQUEST, "bs50s50ll", "ftUPLOAD_REQUEST", 172, ftOnUploadRequest},
    {ftUPLOAD_RESPONCE, "bb", "ftUPLOAD_RESPONCE", 8, nullptr},
    {ftFILE_DATA, "bblm300", "ftFILE_DATA", 784, ftOnFileData},
    {ftDATA_ACK, "bl", "ftDATA_ACK", 8, ftOnDataAck},
    {ftDISPLAY_FILE, "ws40", "ftDISPLAY_FILE", 68, nullptr},
    {ftVERSION_DOWNLOAD_REQUEST, "wls40", "ftVERSION_DOWNLOAD_REQUEST", 72, ftOnVersionDownloadRequest},
    {ftVERSION_DOWNLOAD_RESPONSE, "ws50s50", "ftVERSION_DOWNLOAD_RESPONSE", 164, ftOnVersionDownloadResponse},
    {ftSEND_FILE_INFO_REQUEST, "s50", "ftSEND_FILE_INFO_REQUEST", 80, ftOnSendFileInfoRequest},
    {ftSEND_FILE_INFO_RESPONSE, "ll", "ftSEND_FILE_INFO_RESPONSE", 8, ftOnSendFileInfoResponse},
};

}  // namespace

int ftInit() { return RegisterMsgGroup(kFtGroup, ftMsgTable, kFtMessages); }

NetMsg ftMessage(uint32_t id) {
    NetMsg message;
    message.group = kFtGroup;
    message.id = id;
    return message;
}

// The length is bounded by the field, so text that fills it without a terminator does not run on
// into the next slots.
std::string ftText(const NetMsg& message, int at, int bytes) {
    const char* text = reinterpret_cast<const char*>(&message.slot[at]);
    return std::string(text, strnlen(text, size_t(bytes)));
}

// Clears the whole field first, so nothing old is sent after the text, and copies at most bytes -
// 1 characters to keep a terminator: a field of 80 takes 79, and longer text is cut.
void ftPutText(NetMsg& message, int at, const char* text, int bytes) {
    char* field = reinterpret_cast<char*>(&message.slot[at]);
    std::memset(field, 0, size_t(bytes));
    std::memcpy(field, text, strnlen(text, size_t(bytes - 1)));
}

// Reporting is optional: a slot without a progress function is passed over.
void ftReport(FtProgress progress, void* user, int code, const char* text) {
    if (progress) progress(code, text, user);
}

// The product is formed in 64 bits, as a large file's size times 100 would not fit in 32. 768 of
// 2000 bytes gives 38, rounded down; an empty or unknown total gives -1.
int ftPercent(int64_t done, int64_t total) { return total > 0 ? int(done * 100 / total) : -1; }

int ftSendDnloadRequest(int connection, int downloadId, const char* name) {
    NetMsg m = ftMessage(ftDNLOAD_REQUEST);
    m.slot[0] = uint32_t(downloadId);
    ftPutText(m, 1, name);
    return SendMsg(connection, &m);
}

int ftSendDnloadResponse(int connection, int downloadId, int status, int32_t time, int32_t size) {
    NetMsg m = ftMessage(ftDNLOAD_RESPONCE);
    m.slot[0] = uint32_t(downloadId);
    m.slot[1] = uint32_t(status);
    m.slot[2] = uint32_t(time);
    m.slot[3] = uint32_t(size);
    return SendMsg(connection, &m);
}

int ftSendStartDnload(int connection, int downloadId, int uploadId, int32_t interval, int32_t blockSize,
                      int64_t firstBlock, const char* name) {
    NetMsg m = ftMessage(ftSTART_DNLOAD);
    m.slot[0] = uint32_t(downloadId);
    m.slot[1] = uint32_t(uploadId);
    m.slot[2] = uint32_t(interval);
    m.slot[3] = uint32_t(blockSize);
    // The block number travels in a single slot, so only its low 32 bits are sent.
    m.slot[4] = uint32_t(firstBlock);
    ftPutText(m, 5, name);
    return SendMsg(connection, &m);
}

// The status goes first and the id second, the reverse of ftSendDnloadResponse.
int ftSendUploadResponse(int connection, int status, int uploadId) {
    NetMsg m = ftMessage(ftUPLOAD_RESPONCE);
    m.slot[0] = uint32_t(status);
    m.slot[1] = uint32_t(uploadId);
    return SendMsg(connection, &m);
}

int ftSendDataAck(int connection, int uploadId, int64_t block) {
    NetMsg m = ftMessage(ftDATA_ACK);
    m.slot[0] = uint32_t(uploadId);
    m.slot[1] = uint32_t(block);
    return SendMsg(connection, &m);
}

int ftSendVersionDownloadResponse(int connection, int status, const char* file, const char* text) {
    NetMsg m = ftMessage(ftVERSION_DOWNLOAD_RESPONSE);
    m.slot[0] = uint32_t(status);
    ftPutText(m, 1, file);
    // The file name starts at slot 1 and its 80 bytes fill 20 slots, so the text begins at slot
    // 21.
    ftPutText(m, 21, text);
    return SendMsg(connection, &m);
}

int ftSendFileInfoResponse(int connection, int32_t size, int32_t time) {
    NetMsg m = ftMessage(ftSEND_FILE_INFO_RESPONSE);
    m.slot[0] = uint32_t(size);
    m.slot[1] = uint32_t(time);
    return SendMsg(connection, &m);
}

// A client has no versions file: it says so without opening one.
int ftOnVersionDownloadRequest(int connection, NetMsg*) {
    ftSendVersionDownloadResponse(connection, -1, "", kFtVersionsMissing);
    return 0;
}

// The reply is accepted and dropped, as is the file-info reply below; 0 is returned without
// reading the message.
int ftOnVersionDownloadResponse(int, NetMsg*) { return 0; }

int ftOnSendFileInfoResponse(int, NetMsg*) { return 0; }
