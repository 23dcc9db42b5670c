#include "app/report/message_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "platform/base/log.h"
#include "platform/base/runtime.h"

namespace {

constexpr const char* kTitle = "Vavezurodu Message";
constexpr size_t kTextBuffer = 256;

MessageTranslationHook& TranslationHook() {
    static MessageTranslationHook hook;
    return hook;
}

MessageBoxHook& BoxHook() {
    static MessageBoxHook hook;
    return hook;
}

MessageReportPauseHook& PauseHook() {
    static MessageReportPauseHook hook;
    return hook;
}

MessageReportCapture* currentCapture = nullptr;

// The latest texts with their numbers (the first report is 1), so that the end of a failed run
// can name what failed first.
constexpr uint64_t kKeptTexts = 16;
std::mutex recentMutex;
uint64_t reportCount = 0;
std::string recentTexts[kKeptTexts];

void KeepText(const char* text, size_t length) {
    std::lock_guard lock(recentMutex);
    recentTexts[++reportCount % kKeptTexts].assign(text, length);
}
// Above 0 while a translation is looked up: a report from there is shown untranslated.
int lookupDepth = 0;

// The conversions of a format as the formatter consumes its arguments: one entry (size
// prefix and letter, %i as %d) per argument taken; flags, widths and %% consume none.
std::string Conversions(const char* format) {
    std::string out;
    for (const char* f = format; *f; ++f) {
        if (*f != '%') continue;
        ++f;
        while (*f == '-' || *f == '0' || *f == '+' || *f == ' ') ++f;
        while (*f >= '0' && *f <= '9') ++f;
        bool isLong = *f == 'l';
        if (isLong) ++f;
        char c = *f;
        if (c == '\0') break;
        if (std::strchr("diuxXcs", c)) {
            if (isLong) out += 'l';
            out += c == 'i' ? 'd' : c;
            out += ',';
        }
    }
    return out;
}

// The format to use: the translation of `format` when there is one that takes the same
// arguments in the same way, else `format` itself.
const char* TranslatedFormat(const char* format, std::string& translation) {
    MessageTranslationHook& hook = TranslationHook();
    if (!hook || lookupDepth > 0) return format;
    ++lookupDepth;
    const bool found = hook(format, translation);
    --lookupDepth;
    return found && Conversions(translation.c_str()) == Conversions(format) ? translation.c_str() : format;
}

}  // namespace

namespace {
thread_local ReportedFile* innermostFile = nullptr;
}  // namespace

ReportedFile::ReportedFile(std::string file) : file_(std::move(file)), outer_(innermostFile) { innermostFile = this; }

ReportedFile::~ReportedFile() { innermostFile = outer_; }

std::string WithReportedFile(std::string text) {
    if (!innermostFile || innermostFile->file_.empty() || text.find(innermostFile->file_) != std::string::npos)
        return text;
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text + "  File: " + innermostFile->file_;
}

void RecordReportedText(const std::string& text) {
    if (currentCapture) currentCapture->texts_.push_back(text);
}

MessageReportCapture::MessageReportCapture() : previous_(currentCapture) { currentCapture = this; }

MessageReportCapture::~MessageReportCapture() { currentCapture = previous_; }

void SetMessageBoxHook(MessageBoxHook hook) { BoxHook() = std::move(hook); }

void SetMessageReportPauseHook(MessageReportPauseHook hook) { PauseHook() = std::move(hook); }

void SetMessageTranslationHook(MessageTranslationHook hook) { TranslationHook() = std::move(hook); }

void MessageReport(const char* format, ...) {
    if (!format) format = "";
    std::string translation;
    const char* used = TranslatedFormat(format, translation);
    char text[kTextBuffer];
    va_list args;
    va_start(args, format);
    // Room for the line break and the terminating NUL.
    int length = platform::FormatV(text, kTextBuffer - 2, used, args);
    va_end(args);
    const std::string named = WithReportedFile(std::string(text, static_cast<size_t>(length)));
    length = static_cast<int>(std::min(named.size(), kTextBuffer - 3));
    std::memcpy(text, named.data(), static_cast<size_t>(length));
    std::memcpy(text + length, "\r\n", 3);

    platform::LogLine("%s", std::string(text, static_cast<size_t>(length)).c_str());
    KeepText(text, static_cast<size_t>(length));
    RecordReportedText(text);
    if (MessageBoxHook& box = BoxHook()) box(text, kTitle, PauseHook());
}

uint64_t MessageReportCount() {
    std::lock_guard lock(recentMutex);
    return reportCount;
}

std::string FirstReportSince(uint64_t count) {
    std::lock_guard lock(recentMutex);
    if (count >= reportCount) return "";
    const uint64_t first = std::max(count + 1, reportCount > kKeptTexts ? reportCount - kKeptTexts + 1 : 1);
    return recentTexts[first % kKeptTexts];
}
