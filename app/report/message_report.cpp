#include "app/report/message_report.h"

#include <cstdarg>
#include <cstring>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/base/runtime.h"

namespace {

constexpr const char* kTitle = "Vavezurodu Message";
constexpr const char* kTableArchive = "SkyrendData\\MessageTrans.hrk";
constexpr const char* kTableMember = "SkyrendData\\StringTables\\MessageTrans.txt";
constexpr const char* kEndToken = "EndOfTranslationFile";
constexpr size_t kTextBuffer = 256;

MessageBoxHook& BoxHook() {
    static MessageBoxHook hook;
    return hook;
}

MessageReportPauseHook& PauseHook() {
    static MessageReportPauseHook hook;
    return hook;
}

MessageReportCapture* currentCapture = nullptr;
// Above 0 while the table is being read: a report from there is shown untranslated.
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

// The translation of `format`, or null. Reads the table from its start for every report.
bool Translate(const char* format, char (&translation)[kTextBuffer]) {
    // Without a table every text stands as it is; that is no failure worth a line of the log.
    if (!platform::FileExists(platform::ResolveGamePath(kTableArchive))) return false;
    HarrikFile archive;
    if (!archive.Open(kTableArchive, 1)) return false;
    CHarrikIFStream stream;
    stream.SetQuiet(true);
    if (!stream.Open(kTableMember, &archive)) return false;
    char token[kTextBuffer];
    for (;;) {
        token[0] = '\0';
        stream.ReadString(token);
        if (stream.AtEnd()) return false;
        if (std::strcmp(token, kEndToken) == 0) return false;
        if (!MatchTranslationLine(format, token)) continue;
        translation[0] = '\0';
        stream.ReadString(translation);
        if (stream.AtEnd() && translation[0] == '\0') return false;
        // Data text becomes a format only when it takes the same arguments in the same way.
        return Conversions(translation) == Conversions(format);
    }
}

}  // namespace

void RecordReportedText(const std::string& text) {
    if (currentCapture) currentCapture->texts_.push_back(text);
}

MessageReportCapture::MessageReportCapture() : previous_(currentCapture) { currentCapture = this; }

MessageReportCapture::~MessageReportCapture() { currentCapture = previous_; }

void SetMessageBoxHook(MessageBoxHook hook) { BoxHook() = std::move(hook); }

void SetMessageReportPauseHook(MessageReportPauseHook hook) { PauseHook() = std::move(hook); }

int MatchTranslationLine(const char* text, const char* pattern) {
    const char* t = text;
    const char* p = pattern;
    while (*p) {
        if (*p == '\\') {
            // Any one character, but never past the end of the text or of the pattern.
            if (*t == '\0') return 0;
            ++t;
            ++p;
            if (*p) ++p;
            continue;
        }
        if (*p != *t) return 0;
        ++p;
        ++t;
    }
    return *t == '\0' ? 1 : 0;
}

void MessageReport(const char* format, ...) {
    if (!format) format = "";
    char translation[kTextBuffer];
    const char* used = format;
    if (lookupDepth == 0) {
        ++lookupDepth;
        if (Translate(format, translation)) used = translation;
        --lookupDepth;
    }
    char text[kTextBuffer];
    va_list args;
    va_start(args, format);
    // Room for the line break and the terminating NUL.
    int length = platform::FormatV(text, kTextBuffer - 2, used, args);
    va_end(args);
    std::memcpy(text + length, "\r\n", 3);

    platform::LogLine("%s", std::string(text, static_cast<size_t>(length)).c_str());
    RecordReportedText(text);
    if (MessageBoxHook& box = BoxHook()) box(text, kTitle, PauseHook());
}
