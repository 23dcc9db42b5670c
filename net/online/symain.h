#pragma once
#include <cstdint>
#include <string>

#include "platform/dialog/dialog.h"

struct ArenaRow;
struct Ticket;

// The online login: from a login name and password to a connected, identified player in a
// game server's arena. BeginSession logs in at the ticket server, lets the player pick an
// arena (dialog 134), takes its ticket, connects to the game server with the version check
// and, when the server knows no call sign for the login yet, asks for one (dialog 135). The
// dialogs are modal over the world's window with the frame paused; every failure ends in a
// message box and leaves no connection open. Single-threaded, module state.

inline constexpr int32_t kArenaDialogId = 134;
inline constexpr int32_t kArenaListId = 1093;
inline constexpr int32_t kJoinButtonId = 1094;
inline constexpr int32_t kCallsignDialogId = 135;
inline constexpr int32_t kCallsignEditId = 1098;
inline constexpr int32_t kCallsignOkId = 1096;
inline constexpr int32_t kCallsignExitId = 1097;
// The most arenas the list shows.
inline constexpr int kMaxArenaRows = 33;

inline constexpr const char* kGameTitle = "Vavezurodu";
inline constexpr const char* kLoginTitle = "Pyrewing";
inline constexpr const char* kVersionTitle = "Version Check";

// A caller's ticket server, used when its host is not empty.
struct ServerInfo {
    const char* host = nullptr;
    const char* port = nullptr;
};

// 0 when the player is connected and identified (the game connection stays open), -1
// otherwise. `output` is not used. The copies of name and password are wiped on return.
int BeginSession(const char* loginName, const char* password, void* output, const ServerInfo* server);
// 0 when an arena was chosen and its ticket is in `ticket`, -1 otherwise; the ticket server's
// connection is closed either way.
int ConnectTicketServer(const char* hostOverride, const char* portOverride, char* loginName, const char* password,
                        Ticket* ticket);
// 0 to go on after ConnectToGame's result, -1 to stop (the game connection then closed).
int VersionCheckPrompt(int result, const std::string& callsign, const std::string& message, const std::string& failure);
// 0 when a call sign was accepted, 1 when the player left.
int AskCallsign(int gameConnection, const char* loginName);
// Registers the dialogs 134 and 135; once at start (again changes nothing).
void SymainKeepInstance();

// The dialogs' procedures and the arena list's steps.
int64_t wnuiarsl(platform::Dialog& dialog, uint32_t message, uint64_t wParam, int64_t lParam);
int64_t CallsignDlgProc(platform::Dialog& dialog, uint32_t message, uint64_t wParam, int64_t lParam);
void SetupArenaColumns(platform::Dialog& dialog);
void AddArenaRow(const ArenaRow* row, intptr_t dialog, intptr_t unused);
int64_t OnArenaListNotify(platform::Dialog& dialog, int64_t notify);
int SelectArena(platform::Dialog& dialog);

// A text from the server (code page 1251) for the screen: UTF-8, control characters as blanks.
std::string ServerTextForDisplay(const std::string& bytes);
