/*
 * Formats diagnostic lines for standard error from one shared state: the level switches and the
 * place of the next line. A logging statement tests the switch, records its place and then writes,
 * in that order, because NetLog takes the level and place from the state and does not test the
 * line's own level.
 */
#include "net/kernel/net_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <ctime>

#include "platform/base/log.h"

namespace {

struct LevelInfo {
    const char* name;
    bool onAtStart;
};

// Indexed by NetLogLevel, so the rows must keep the order of the enum.
const LevelInfo kLevels[NET_LOG_LEVELS] = {
    {"INFO", true}, {"WARN", false},  {"ERROR", true}, {"DEBUG", false}, {"TRACE", false}, {"FIXED", true},
    {"TALK", false}, {"GUN", false}, {"HACK", false}, {"MSG", false},    {"COM", false},
};

constexpr const char* kGameIdentifier = "Vexal";
constexpr size_t kLineBytes = 1000;
constexpr size_t kDebugCopyBytes = 256;

struct NetLogState {
    bool on[NET_LOG_LEVELS];
    const char* module = "";
    int line = 0;
    int level = NET_INFO;

    NetLogState() {
        for (int i = 0; i < NET_LOG_LEVELS; ++i) on[i] = kLevels[i].onAtStart;
    }
};

NetLogState state;

}  // namespace

const char* NetLogLevelName(int level) { return level >= 0 && level < NET_LOG_LEVELS ? kLevels[level].name : ""; }

bool NetLogOn(int level) { return level >= 0 && level < NET_LOG_LEVELS && state.on[level]; }

void NetLogPlace(const char* module, int line, int level) {
    // Only the pointer is kept, so the module name must outlive the lines logged with it.
    state.module = module;
    state.line = line;
    state.level = level;
}

void NetLogSetSwitch(int level, bool on) {
    if (level >= 0 && level < NET_LOG_LEVELS) state.on[level] = on;
}

void NetLogResetForTests() { state = NetLogState(); }

// The caller's text is expanded on its own first, so that a text from outside that is
// logged as the format's argument can never be read as conversions; the line, cut to its
// buffer, always ends with the newline.
int NetLog(const char* format, ...) {
    char line[kLineBytes];
    int prefix = std::snprintf(line, sizeof line, "%ld:%s:%s(%s,%d)-", long(std::time(nullptr)), kGameIdentifier,
                               NetLogLevelName(state.level), state.module, state.line);
    // The result of snprintf is the untruncated length, so it is capped at 998 of the 1000 bytes,
    // which leaves room for the newline and the terminator.
    size_t used = prefix < 0 ? 0 : std::min(size_t(prefix), sizeof line - 2);
    va_list args;
    va_start(args, format);
    int text = std::vsnprintf(line + used, sizeof line - 1 - used, format, args);
    va_end(args);
    if (text > 0) used = std::min(used + size_t(text), sizeof line - 2);
    line[used] = '\n';
    line[used + 1] = '\0';
    if (state.on[NET_DEBUG]) {
        char copy[kDebugCopyBytes];
        // The debug copy holds at most 255 characters, so a longer line loses its tail and its
        // newline there.
        const size_t n = std::min(used + 1, sizeof copy - 1);
        std::memcpy(copy, line, n);
        copy[n] = '\0';
        platform::DebugOutput(copy);
    }
    std::fputs(line, stderr);
    return std::fflush(stderr);
}

void NetLogDump(const uint8_t* bytes, int length) {
    for (int i = 0; i < length; ++i) std::fprintf(stderr, "%02x ", bytes[i]);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

char* ReadLineStripped(char* buffer, int size, FILE* stream) {
    if (!buffer || size < 1 || !std::fgets(buffer, size, stream)) return nullptr;
    size_t n = std::strlen(buffer);
    // A line longer than the buffer has no newline to strip: with size 5, "abcdef" comes back as
    // "abcd" and then "ef".
    if (n > 0 && buffer[n - 1] == '\n') buffer[n - 1] = '\0';
    return buffer;
}
