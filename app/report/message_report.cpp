#include "app/report/message_report.h"

#include <cstdarg>
#include <string>

#include "platform/base/log.h"
#include "platform/base/runtime.h"

void MessageReport(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = platform::FormatStringV(format, args);
    va_end(args);
    platform::LogLine("%s", text.c_str());
}
