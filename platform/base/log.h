#pragma once

namespace platform {

// The debug log: off by default; the "debug_log" setting sends it to stderr or a file.
void DebugOutput(const char* text);
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Messages for the user and the developer that go to standard error whatever the setting.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
