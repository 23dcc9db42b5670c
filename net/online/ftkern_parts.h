#pragma once
#include <cstdint>
#include <string>

#include "net/online/ftkern.h"

// What the file-transfer kernel's files share: its two folders and the fields of a message.

// The download folder, made (mode 0700) on first use; null when it cannot be made, logged.
const platform::ConfinedFolder* ftTransferFolder();
// The serve folder of the online_serve_dir setting; null when none is set or it cannot be
// opened.
const platform::ConfinedFolder* ftServeFolder();

// Reports to a slot's progress callback, if it has one.
void ftReport(FtProgress progress, void* user, int code, const char* text);
// Percent of `done` out of `total`, truncated; -1 for a total that cannot divide.
int ftPercent(int64_t done, int64_t total);

// A message of group 6 with its fields in slots.
NetMsg ftMessage(uint32_t id);
// A text field at slot `at`, of the field's `bytes` (80 for "s50"), always terminated.
std::string ftText(const NetMsg& message, int at, int bytes = kFtNameBytes);
void ftPutText(NetMsg& message, int at, const char* text, int bytes = kFtNameBytes);
inline int32_t ftSigned(const NetMsg& message, int at) { return int32_t(message.slot[at]); }
