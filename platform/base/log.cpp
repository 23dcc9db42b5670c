/*
 * Debug text goes to a stream chosen once from the setting, while LogLine writes to standard error
 * regardless. Both can end up on standard error, so they share one mutex, held only for the write
 * and not while formatting.
 */
#include "platform/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/base/runtime.h"
#include "platform/base/settings.h"

namespace platform {
namespace {

std::mutex logMutex;

FILE* DebugStream() {
    // The first call fixes the choice for the life of the process; later changes to the setting
    // have no effect. A file that cannot be opened falls back to standard error.
    static FILE* stream = [] {
        const std::string& target = Settings::Get().Value(kSettingDebugLog);
        if (target.empty() || target == "off") return static_cast<FILE*>(nullptr);
        if (target == "stderr") return stderr;
        FILE* f = std::fopen(target.c_str(), "a");
        return f ? f : stderr;
    }();
    return stream;
}

}  // namespace

void DebugOutput(const char* text) {
    FILE* stream = DebugStream();
    if (!stream) return;
    std::lock_guard lock(logMutex);
    std::fputs(text, stream);
    std::fflush(stream);
}

void DebugPrintf(const char* format, ...) {
    if (!DebugStream()) return;
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    DebugOutput(text.c_str());
}

void LogLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "vavezurodu: %s\n", text.c_str());
}

}  // namespace platform
