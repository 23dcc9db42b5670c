#pragma once
#include <cstdint>
#include <cstdio>

// The online modules' diagnostic log: one line per statement on standard error, as
// "seconds:Vexal:LEVEL(module,line)-message", copied to the debug log while DEBUG is on.

enum NetLogLevel {
    NET_INFO,
    NET_WARN,
    NET_ERROR,
    NET_DEBUG,
    NET_TRACE,
    NET_FIXED,
    NET_TALK,
    NET_GUN,
    NET_HACK,
    NET_MSG,
    NET_COM,
    NET_LOG_LEVELS
};

// The modules' names as their lines carry them.
inline constexpr const char* kNetModulePacket = "pkkern";
inline constexpr const char* kNetModuleSocket = "Skkern";
inline constexpr const char* kNetModuleTicket = "tkkern";
inline constexpr const char* kNetModulePlayerId = "idkern";
inline constexpr const char* kNetModuleFileTransfer = "ftkern";
inline constexpr const char* kNetModuleLogin = "symain";

const char* NetLogLevelName(int level);
bool NetLogOn(int level);
// Records the place the next line comes from.
void NetLogPlace(const char* module, int line, int level);
// Writes one line at the recorded place; the result of flushing the stream.
int NetLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The bytes of a frame as "%02x " each and a newline on the log stream, for the COM traces.
void NetLogDump(const uint8_t* bytes, int length);

// Tests: switch a level, and put every switch back as a run starts.
void NetLogSetSwitch(int level, bool on);
void NetLogResetForTests();

// Reads one line of at most size - 1 characters, its newline replaced by the terminator:
// the buffer, or null at the end of the stream or on a read error.
char* ReadLineStripped(char* buffer, int size, FILE* stream);

// A module's logging statement: the arguments are not evaluated while the level is off.
#define NET_LOG_AT(module, level, ...)                \
    do {                                              \
        if (NetLogOn(level)) {                        \
            NetLogPlace((module), __LINE__, (level)); \
            NetLog(__VA_ARGS__);                      \
        }                                             \
    } while (0)

// The modules' own statements.
#define PK_LOG(level, ...) NET_LOG_AT(kNetModulePacket, level, __VA_ARGS__)
#define SK_LOG(level, ...) NET_LOG_AT(kNetModuleSocket, level, __VA_ARGS__)
#define TK_LOG(level, ...) NET_LOG_AT(kNetModuleTicket, level, __VA_ARGS__)
#define ID_LOG(level, ...) NET_LOG_AT(kNetModulePlayerId, level, __VA_ARGS__)
#define FT_LOG(level, ...) NET_LOG_AT(kNetModuleFileTransfer, level, __VA_ARGS__)
#define SY_LOG(level, ...) NET_LOG_AT(kNetModuleLogin, level, __VA_ARGS__)
